#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class InboxSetupStore;
class TextBlock;
class VtoButton;

// The strip above the project grid while projects are selected: how many, and "Clear".
class ProjectsSelectionBar final : public QWidget {
  Q_OBJECT

public:
  explicit ProjectsSelectionBar(InboxSetupStore *store, QWidget *parent = nullptr);

  // "1 project selected", "2 projects selected".
  static QString countText(qsizetype count);
  QString countText() const;
  VtoButton *clearButton() const { return clear_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void showCount();

  QPointer<InboxSetupStore> store_;
  TextBlock *count_ = nullptr;
  VtoButton *clear_ = nullptr;
};

} // namespace vto
