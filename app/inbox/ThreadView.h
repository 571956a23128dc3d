#pragma once

#include "models/inbox/InboxThread.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace vto {

class AppModel;
class DraftBox;
class InboxStore;
class MessageCard;
class TextBlock;
class VtoIconButton;

// The open conversation: a header with the contact, the subject and the thread's actions, and
// under it the scrolling column of its messages with the AI drafts that wait in it. It reads
// the inbox store and starts the store's operations; it sends no request of its own and keeps
// no state of its own beyond its widgets. A detail that belongs to another thread is never
// shown: skeleton cards stand in until this thread's detail arrives. Made for one thread.
class ThreadView final : public QWidget {
  Q_OBJECT

public:
  ThreadView(InboxStore *store, InboxThread thread, AppModel *model, QWidget *parent = nullptr);

  const QString &threadId() const { return thread_.id; }
  // The detail's thread once it is this thread's, else the one the view was made with.
  InboxThread currentThread() const;
  // A session whose role is at least member.
  bool mayAct() const;

  QString titleText() const;
  QString subtitleText() const;
  // Null for those who may not act.
  VtoIconButton *replyButton() const { return reply_; }
  VtoIconButton *unreadButton() const { return unread_; }
  VtoIconButton *archiveButton() const { return archive_; }
  VtoIconButton *closeButton() const { return close_; }
  // The cards and boxes shown, in order.
  QList<MessageCard *> cards() const;
  QList<DraftBox *> boxes() const;
  bool showsSkeleton() const { return skeleton_ != nullptr; }
  QScrollArea *scrollArea() const { return scroll_; }

  // The header's actions, also reached by the page's keys.
  void closeConversation();
  void markUnread();
  void toggleArchive();
  // Asks for the reply's focus.
  void requestReply();

signals:
  void replyRequested();

private:
  void setupHeader(QVBoxLayout *column);
  void setupMessages(QVBoxLayout *column);
  void refresh();
  void refreshHeader();
  void refreshMessages();

  QPointer<InboxStore> store_;
  InboxThread thread_;
  QPointer<AppModel> model_;

  TextBlock *title_ = nullptr;
  TextBlock *subtitle_ = nullptr;
  VtoIconButton *reply_ = nullptr;
  VtoIconButton *unread_ = nullptr;
  VtoIconButton *archive_ = nullptr;
  VtoIconButton *close_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  QVBoxLayout *messages_ = nullptr;
  QWidget *skeleton_ = nullptr;
  // Cards by message id and boxes by draft id, kept while what they show stays the same.
  QHash<QString, MessageCard *> cardsById_;
  QHash<QString, DraftBox *> boxesById_;
};

} // namespace vto
