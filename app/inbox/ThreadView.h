#pragma once

#include "models/inbox/InboxThread.h"
#include "models/inbox/ThreadDetail.h"

#include "design/foundation/AnimatedValue.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace vto {

class AppModel;
class Composer;
class ContactPane;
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
  // The padding around the header's row, the message column and the cards standing in for it.
  static constexpr int padding = 16;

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
  // The cards and boxes shown, in order. A message's card is made once it comes near the view
  // (and, while nothing else happens, for the rest of the conversation in turn); until then a
  // blank card of about its height holds its place.
  QList<MessageCard *> cards() const;
  // Messages whose card is not made yet.
  qsizetype pendingCards() const { return placeholdersById_.size(); }
  QList<DraftBox *> boxes() const;
  bool showsSkeleton() const { return skeleton_ != nullptr; }
  QScrollArea *scrollArea() const { return scroll_; }
  // Null for those who may not act; kept while the conversation reloads.
  Composer *composer() const { return composer_; }
  ContactPane *contactPane() const { return contact_; }
  // Where the message column is heading: the composer's bottom at the view's bottom once
  // asked for, else where it stands.
  int scrollTarget() const { return int(scrollValue_.target()); }

  // The header's actions, also reached by the page's keys; the keys carry no role gate, the
  // buttons show only for those who may act.
  void closeConversation();
  void markUnread();
  void toggleArchive();
  // Moves the keyboard focus into the composer and brings it into view.
  void requestReply();
  // Scrolls the column until the composer's bottom edge shows at the bottom.
  void scrollToComposer();

signals:
  void replyRequested();
  // The thread is being archived or moved back, and leaves the list it is in.
  void archiving(const QString &threadId);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader(QVBoxLayout *column);
  void setupMessages(QVBoxLayout *column);
  void fitScrollBar();
  void followMessageCount();
  void scrollNow();
  void applyScroll();
  // The scroll that puts the composer's bottom at the view's bottom.
  double composerScrollTarget() const;
  void refresh();
  void refreshHeader();

  // The column of cards, in ThreadViewCards.cpp.
  void refreshMessages();
  void placeNewCards(const QList<QWidget *> &order, const QList<QWidget *> &made);
  // The height a card is likely to take at the column's width, its text not laid out.
  int estimatedCardHeight(const InboxMessage &message) const;
  // Makes the cards of the messages in or near the view; the view keeps showing what it showed.
  void makeCardsNearView();
  // Makes a few more cards, those nearest the view first, while the app has nothing else to do.
  void makeMoreCards();
  // False when the detail held is no longer this thread's.
  bool makeCards(const QList<QWidget *> &placeholders);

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
  Composer *composer_ = nullptr;
  ContactPane *contact_ = nullptr;
  // The store's message count last seen: a change scrolls to the composer.
  std::optional<qsizetype> messageCount_;
  AnimatedValue scrollValue_;
  // While the column follows `scrollValue_`; the user's own scrolling is left alone otherwise.
  bool scrolling_ = false;
  // Cards by message id and boxes by draft id, kept while what they show stays the same.
  QHash<QString, MessageCard *> cardsById_;
  QHash<QString, DraftBox *> boxesById_;
  // The blank cards of messages whose card is not made yet, by message id.
  QHash<QString, QWidget *> placeholdersById_;
  QTimer *makeMore_ = nullptr;
  bool makingCards_ = false;
  bool nearing_ = false;
  // A card's height beyond its text, learnt from the first card made.
  std::optional<int> cardChrome_;
};

} // namespace vto
