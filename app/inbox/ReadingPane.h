#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;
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
  ThreadView *threadView() const;
  QWidget *placeholder() const { return placeholder_; }
  // Whether the placeholder has room for all four key hints, else only "move" and "open".
  bool showsFullHints() const;

  // The inbox's keys, taken from the application while the pane shows: the arrows, "j" and
  // "k" walk the list, Return opens the first row, "r" asks for the reply, "u" marks the open
  // thread unread, "e" archives it or moves it back, Escape closes it. None acts under an
  // open menu, and the letters wait under a modal or the palette; letters, Return and Escape
  // wait while text is being edited, and a multi-line editor or the palette keeps the arrows.
  // Whether the key was taken.
  bool handleKey(const QKeyEvent &event);
  bool keysInstalled() const { return keysInstalled_; }

signals:
  // The open thread is being archived or moved back.
  void archiving(const QString &threadId);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void follow();
  bool menuUp() const;
  bool lettersWait() const;

  QPointer<InboxStore> store_;
  QPointer<AppModel> model_;
  QStackedLayout *stack_ = nullptr;
  QWidget *placeholder_ = nullptr;
  QPointer<ThreadView> view_;
  bool keysInstalled_ = false;
};

} // namespace vto
