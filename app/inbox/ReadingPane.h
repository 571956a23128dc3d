#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace vto {

class AppModel;
class InboxStore;
class ThreadView;

// The right of the inbox: the open conversation, made anew for each opened thread, or with
// nothing open the product mark, "Select an item to read" and the main keys.
class ReadingPane final : public QWidget {
  Q_OBJECT

public:
  ReadingPane(InboxStore *store, AppModel *model, QWidget *parent = nullptr);

  // Null while nothing is open.
  ThreadView *threadView() const { return view_; }
  QWidget *placeholder() const { return placeholder_; }
  // Whether the placeholder has room for all four key hints, else only "move" and "open".
  bool showsFullHints() const;

private:
  void follow();

  QPointer<InboxStore> store_;
  QPointer<AppModel> model_;
  QStackedLayout *stack_ = nullptr;
  QWidget *placeholder_ = nullptr;
  QPointer<ThreadView> view_;
};

} // namespace vto
