#pragma once

#include "inbox/InboxSection.h"

#include "api/APIError.h"
#include "api/BadgeTone.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadFilter.h"
#include "models/inbox/ThreadPage.h"
#include "models/inbox/ThreadPatch.h"
#include "models/workspace/ReplyLabel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;

// The unified inbox of one workspace session: the thread list, 50 at a time under a filter;
// the open conversation; the reply labels; the page's flags; and every change the inbox makes
// on the service (thread updates, replies, the agent's drafts, the mailbox check). It shows
// nothing itself: failures go to the session's `report`, results to its toasts. Every setter
// stores an equal value without notifying. Main thread only.
class InboxStore final : public QObject {
  Q_OBJECT

public:
  explicit InboxStore(QObject *parent = nullptr);
  ~InboxStore() override;

  WorkspaceSession *session() const;
  // The owning session; set once by the session's page store after construction.
  void setSession(WorkspaceSession *session);

  InboxSection section() const { return section_; }
  void setSection(InboxSection section);
  // The list: the first page with the later pages appended; empty without items.
  Resource<ThreadPage> &threads() const { return *threads_; }
  // The open conversation; never empty.
  Resource<ThreadDetail> &detail() const { return *detail_; }
  const ThreadFilter &filter() const { return filter_; }
  // A different filter reloads the list.
  void setFilter(const ThreadFilter &filter);
  const std::optional<QString> &openId() const { return openId_; }
  bool loadingMore() const { return loadingMore_; }
  bool polling() const { return polling_; }
  bool sending() const { return sending_; }
  // In the service's order.
  const QList<ReplyLabel> &labels() const { return labels_; }
  void setLabels(const QList<ReplyLabel> &labels);
  // Replies arrived since the list was last loaded.
  bool newMail() const { return newMail_; }
  void setNewMail(bool newMail);
  // When the last refresh ended.
  const std::optional<QDateTime> &syncedAt() const { return syncedAt_; }
  // The first load has been started.
  bool loaded() const { return loaded_; }

  // The workspace's name of the label, else its built-in words; none without a label.
  std::optional<QString> labelText(const std::optional<ThreadLabel> &label) const;
  // The workspace's own label by its sentiment, else the built-in tone.
  BadgeTone labelTone(const std::optional<ThreadLabel> &label) const;
  // The open thread as the list, else the conversation, knows it.
  std::optional<InboxThread> openThread() const;

  // The list and the labels the first time; a cancelled first load lets the next one run.
  QCoro::Task<> loadIfNeeded(CancelToken cancel = {});
  // Reloads the first page under the current filter.
  QCoro::Task<> refresh(CancelToken cancel = {});
  QCoro::Task<std::expected<ThreadPage, APIError>> loadThreads(ThreadFilter filter,
                                                               CancelToken cancel = {});
  // Failures are silent: the lookups fall back to the built-in words.
  QCoro::Task<> loadLabels(CancelToken cancel = {});
  // Appends the next page; with `hold` the list-end loader stays up for at least one beat.
  QCoro::Task<> loadMore(bool hold, CancelToken cancel = {});
  // Appends the items of `next` that `held` lacks, and takes its cursor.
  static void mergePage(ThreadPage &held, const ThreadPage &next);
  // Opens a thread (none closes the open one) and loads its conversation.
  void open(const std::optional<QString> &threadId);
  // Opens the neighbour `by` rows away from the open thread.
  void move(int by);
  // Loads the open thread's conversation, shown at once from its row, and marks it read.
  QCoro::Task<> loadDetail(CancelToken cancel = {});
  // Changes that thread in the list and in the conversation.
  void mutateThread(const QString &id, const std::function<void(InboxThread &)> &change);

  // Sends `patch`; the answer replaces the thread, and a status change reloads the list.
  QCoro::Task<> updateThread(QString threadId, ThreadPatch patch, std::optional<QString> toastText,
                             CancelToken cancel = {});
  // Closes the open thread, then archives `thread` or moves it back to the inbox.
  QCoro::Task<> toggleArchive(InboxThread thread, CancelToken cancel = {});
  // Whether the service accepted the reply; its send job is followed as the store's own work.
  QCoro::Task<bool> sendReply(InboxThread thread, QString body, QStringList cc, QStringList bcc,
                              CancelToken cancel = {});
  QCoro::Task<> watchReply(std::shared_ptr<WorkspaceSession> session, ReplyAccepted accepted,
                           InboxThread thread, CancelToken cancel = {});
  // Asks the agent for a new draft and reloads the conversation 4 s later.
  QCoro::Task<> askNewDraft(InboxThread thread, CancelToken cancel = {});
  // `body` in place of the draft's when edited. Whether the service accepted it.
  QCoro::Task<bool> approveDraft(Draft draft, std::optional<QString> body, CancelToken cancel = {});
  QCoro::Task<> watchApproved(std::shared_ptr<WorkspaceSession> session, ReplyAccepted accepted,
                              CancelToken cancel = {});
  static void replaceDraft(ThreadDetail &detail, const Draft &approved,
                           const ReplyAccepted &accepted);
  QCoro::Task<> rejectDraft(Draft draft, CancelToken cancel = {});
  static void updateDraftInDetail(ThreadDetail &detail, const Draft &rejected, const Draft &answer);
  // Asks the service to check every mailbox, waits for its job and reloads.
  QCoro::Task<> checkAllMailboxes(CancelToken cancel = {});

  // Runs `work` as the store's own: it is cancelled when the store goes or its session ends.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

signals:
  void sessionChanged();
  void sectionChanged();
  void filterChanged();
  void openIdChanged();
  void loadingMoreChanged();
  void pollingChanged();
  void sendingChanged();
  void labelsChanged();
  void newMailChanged();
  void syncedAtChanged();

private:
  TaskHandle start(std::function<QCoro::Task<>(CancelToken)> work) const;
  void setOpenId(const std::optional<QString> &id);
  void setLoadingMore(bool loadingMore);
  void setPolling(bool polling);
  void setSending(bool sending);
  void setSyncedAt(const QDateTime &at);
  // Asks the notifier for a quiet pass, without waiting for it.
  void pokeNotifier();
  // The session while it is there and has not ended.
  WorkspaceSession *liveSession() const;
  // The workspace's own entry for the label: the first with its key.
  const ReplyLabel *workspaceLabel(const ThreadLabel &label) const;

  QPointer<WorkspaceSession> session_;
  InboxSection section_ = InboxSection::inbox;
  Resource<ThreadPage> *threads_;
  Resource<ThreadDetail> *detail_;
  ThreadFilter filter_;
  std::optional<QString> openId_;
  bool loadingMore_ = false;
  bool polling_ = false;
  bool sending_ = false;
  QList<ReplyLabel> labels_;
  // Key to the index of its first entry in `labels_`.
  QHash<QString, qsizetype> labelIndex_;
  bool newMail_ = false;
  std::optional<QDateTime> syncedAt_;
  bool loaded_ = false;
  TaskHandle detailTask_;

  // Refreshes started; a next page applies only while it has not moved.
  qint64 listGeneration_ = 0;
  // The filter of the page held, which its cursor belongs to.
  ThreadFilter heldFilter_;

  std::vector<TaskHandle> work_;
};

} // namespace vto
