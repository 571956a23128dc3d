#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class InboxSetupStore;
class TextBlock;
class VtoButton;

// The strip above the project grid while projects are selected: how many, "Delete" (after a
// question) and "Clear".
class ProjectsSelectionBar final : public QWidget {
  Q_OBJECT

public:
  static constexpr int barHeight = 44;

  explicit ProjectsSelectionBar(InboxSetupStore *store, QWidget *parent = nullptr);

  // "1 project selected", "2 projects selected".
  static QString countText(qsizetype count);
  QString countText() const;
  // "Delete 3 projects?", "Delete 1 project?".
  static QString questionTitle(qsizetype count);
  // The count as shown; a cleared selection keeps the last one while the bar leaves.
  TextBlock *countLabel() const { return count_; }
  VtoButton *deleteButton() const { return delete_; }
  VtoButton *clearButton() const { return clear_; }

  // Asks, then deletes the selection as the store's own work.
  void confirmDelete();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void showCount();

  QPointer<InboxSetupStore> store_;
  TextBlock *count_ = nullptr;
  VtoButton *delete_ = nullptr;
  VtoButton *clear_ = nullptr;
};

} // namespace vto
