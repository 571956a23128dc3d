#pragma once

#include "api/APIError.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/agent/SetterTraining.h"
#include "models/inbox/ReviewDraft.h"
#include "models/inbox/ThreadDetail.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;

// The review of the agent's drafts for one workspace session: the waiting drafts and the
// agent's training numbers, the conversations and the rewrites in other styles fetched ahead,
// the user's edits per draft and style, and the reviews themselves. A review changes the queue
// at once; its request follows through one chain, in the user's order, and a refused request
// reverses the change. It shows nothing itself: failures go to the session's `report`. Every
// setter stores an equal value without notifying; changes in place always notify. Main thread
// only.
class DraftsStore final : public QObject {
  Q_OBJECT

public:
  // A training check in progress: what the agent learns from one accepted review.
  struct Teach {
    QString id;
    // When the service accepted the review.
    QDateTime at;
    // Approved with the agent's own text, up to white space at the ends.
    bool asWritten = false;

    friend bool operator==(const Teach &, const Teach &) = default;
  };

  // One review that Back can still undo.
  struct Undoable {
    // The queue entry as it was shown when the review was made.
    ReviewDraft item;
    bool approved = false;
    QDateTime at;

    const QString &id() const { return item.draft.id; }
  };

  // Approvals stay undoable this long.
  static constexpr qint64 undoWindowSeconds = 60;
  // What the agent learned is followed this long after the review was accepted.
  static constexpr qint64 trainingWindowSeconds = 20;
  // Conversations kept at most; the oldest fetched go first.
  static constexpr qsizetype threadCacheLimit = 50;

  explicit DraftsStore(QObject *parent = nullptr);
  ~DraftsStore() override;

  WorkspaceSession *session() const;
  // The owning session; set once by the session's page store after construction.
  void setSession(WorkspaceSession *session);

  // The waiting drafts as the service sent them; never empty, `visible` decides that.
  Resource<ReviewDraftPage> &queue() const { return *queue_; }
  Resource<SetterTraining> &training() const { return *training_; }

  const QSet<QString> &gone() const { return gone_; }
  const std::optional<QString> &picked() const { return picked_; }
  bool forward() const { return forward_; }
  // Key: draft id, ":", style.
  const QHash<QString, QString> &edits() const { return edits_; }
  const QHash<QString, QString> &styleOf() const { return styleOf_; }
  // An empty list records a request that failed.
  const QHash<QString, QList<DraftVersion>> &versions() const { return versions_; }
  // Oldest first.
  const QList<Undoable> &done() const { return done_; }
  const QDateTime &now() const { return now_; }
  const std::optional<ReviewDraft> &askWhy() const { return askWhy_; }
  void setAskWhy(const std::optional<ReviewDraft> &askWhy);
  const std::optional<Teach> &teach() const { return teach_; }
  const std::optional<DraftTraining> &taught() const { return taught_; }
  bool undone() const { return undone_; }
  // Thread details by thread id.
  const QHash<QString, ThreadDetail> &threads() const { return threads_; }
  // Replaces the cache; `setThreads({})` is the memory-pressure trim.
  void setThreads(const QHash<QString, ThreadDetail> &threads);
  bool trainingEnded() const { return trainingEnded_; }
  // The drafts page's first load has started; only the page writes it.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }
  // A reviewed draft put back into the queue elsewhere: it leaves `gone` and `done`, so that
  // the next load shows it again and no undo entry brings it back twice.
  void forgetReview(const QString &id);
  // Runs work that belongs to the store rather than to a view: it outlives the view that
  // started it and ends with the store.
  void runOwned(std::function<QCoro::Task<>(CancelToken)> work) { run(std::move(work)); }

  // The queue's drafts less those reviewed, in the queue's order.
  QList<ReviewDraft> visible() const;
  qsizetype visibleCount() const;
  // The picked draft while visible, else the first visible one; null when none is. Valid until
  // the queue changes.
  const ReviewDraft *current() const;
  // The position of `current` in `visible`; -1 without one.
  qsizetype index() const;
  // The current draft's chosen style, "original" by default.
  QString style() const;
  QList<DraftVersion> currentVersions() const;
  // The current draft's text in its style: the user's edit, the draft, or the version.
  QString text() const;
  // The newest approval still undoable.
  const Undoable *lastApproved() const;
  // Whole seconds left to undo `lastApproved`, 1 to 60; 0 without one.
  int secondsLeft() const;
  // 60 − the seconds from `at` to `now`, rounded up and kept in 1…60.
  static int secondsLeft(const QDateTime &at, const QDateTime &now);
  // The message the draft answers: the newest received one, else the newest; none while its
  // conversation is not cached or has no messages.
  std::optional<InboxMessage> lastInbound(const ReviewDraft &item) const;

  // Loads the queue and the training numbers side by side, then fetches ahead.
  QCoro::Task<> load();
  // `load()` in the background, as the Refresh command asks.
  void reload();
  // The current and the next draft's conversations, and the current draft's versions.
  void prefetch();
  void loadThread(const QString &threadId);
  void setText(const QString &text);
  void setStyle(const QString &style);
  // Moves off the current draft, to the next one (the previous one from the last).
  void advance();
  // Reverses the review of `item` after its request failed.
  void putBack(const ReviewDraft &item, const APIError &error);
  // A quiet notifier pass and a silent training reload, neither awaited.
  void afterReview();
  // Runs `operation` once every operation enqueued before it has ended.
  void enqueue(std::function<QCoro::Task<>()> operation);

  // The reviews; members only, except Back.
  void approve();
  void skip();
  // Sends the reason of a skip; goes through the chain after the skip's own request.
  QCoro::Task<> reject(ReviewDraft item, QString reason, QPointer<WorkspaceSession> session);
  void back();
  // Switches the rule just learned off.
  void undoLesson(const QString &lessonId);
  void startTicker();
  void startTeaching(const Teach &teach);

signals:
  void sessionChanged();
  void goneChanged();
  void pickedChanged();
  void forwardChanged();
  void editsChanged();
  void styleOfChanged();
  void versionsChanged();
  void doneChanged();
  void nowChanged();
  void askWhyChanged();
  void teachChanged();
  void taughtChanged();
  void undoneChanged();
  void threadsChanged();
  void trainingEndedChanged();

private:
  // The outcome of one review request, which an undo of that review waits on.
  struct Review {
    bool failed = false;
  };

  WorkspaceSession *liveSession() const;
  bool isMember() const;
  CancelToken lifetime() const { return alive_.token(); }
  void run(std::function<QCoro::Task<>(CancelToken)> work);
  void setPicked(const std::optional<QString> &picked);
  void setForward(bool forward);
  void setNow(const QDateTime &now);
  void setTeach(const std::optional<Teach> &teach);
  void setTaught(const std::optional<DraftTraining> &taught);
  void setUndone(bool undone);
  void setTrainingEnded(bool ended);
  void insertGone(const QString &id);
  void removeGone(const QString &id);
  void removeDone(const QString &id);
  void storeThread(const QString &threadId, ThreadDetail detail);
  QCoro::Task<> reloadQueue(bool reported);
  QCoro::Task<> reloadTraining();
  QCoro::Task<> fetchVersions(QString draftId, CancelToken cancel);
  QCoro::Task<> fetchThread(QString threadId, CancelToken cancel);
  QCoro::Task<> sendApproval(ReviewDraft item, QString text, QString body,
                             std::optional<QString> style, std::shared_ptr<Review> review);
  QCoro::Task<> sendSkip(ReviewDraft item, std::shared_ptr<Review> review);
  QCoro::Task<> sendUndo(Undoable entry, std::shared_ptr<Review> review);
  QCoro::Task<> tick(CancelToken cancel);
  QCoro::Task<> listen(Teach teach, QPointer<WorkspaceSession> session, CancelToken cancel);
  QCoro::Task<> drainChain(CancelToken cancel);

  QPointer<WorkspaceSession> session_;
  Resource<ReviewDraftPage> *queue_;
  Resource<SetterTraining> *training_;
  QSet<QString> gone_;
  std::optional<QString> picked_;
  bool forward_ = true;
  QHash<QString, QString> edits_;
  QHash<QString, QString> styleOf_;
  QHash<QString, QList<DraftVersion>> versions_;
  QList<Undoable> done_;
  QDateTime now_;
  std::optional<ReviewDraft> askWhy_;
  std::optional<Teach> teach_;
  std::optional<DraftTraining> taught_;
  bool undone_ = false;
  QHash<QString, ThreadDetail> threads_;
  // Thread ids of `threads_`, oldest fetched first.
  QStringList threadOrder_;
  // Thread fetches in flight: a second ask joins the first.
  QSet<QString> fetchingThreads_;
  QSet<QString> asked_;
  bool loaded_ = false;
  bool trainingEnded_ = false;
  // Per draft, the newest review's request, which an undo of it follows.
  QHash<QString, std::shared_ptr<Review>> reviews_;

  // Cancelled when the store goes or its session ends: every request and wait stops then.
  TaskHandle alive_;
  CancelToken::Registration sessionEnd_;
  std::deque<std::function<QCoro::Task<>()>> chain_;
  TaskHandle chainRunner_;
  TaskHandle ticker_;
  TaskHandle listening_;
  std::vector<TaskHandle> work_;
};

} // namespace vto
