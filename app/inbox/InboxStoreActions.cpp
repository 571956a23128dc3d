// The inbox store's changes on the service: thread updates, replies, the agent's drafts and
// the check of every mailbox.
#include "inbox/InboxStore.h"

#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "models/inbox/RequestsInbox.h"
#include "models/jobs/Job.h"

#include <chrono>

namespace vto {

namespace {

using namespace std::chrono_literals;

// How long the agent gets to write a draft before the conversation is read again.
constexpr Clock::Duration draftWait = 4s;

// ": " and the job's error, else a full stop.
QString failureEnding(const Job &job) {
  // With an error text of "mailbox full" a toast ends "didn’t send: mailbox full"; the full stop
  // is used only when the job gives no error.
  return job.lastError ? QStringLiteral(": ") + *job.lastError : QStringLiteral(".");
}

// A QPointer turns null when its object is deleted, so this covers a session destroyed during a
// suspension as well as one that still exists but has ended. The coroutines ask it after a
// co_await, before they touch the session again.
bool gone(const QPointer<WorkspaceSession> &session) {
  return !session || session->hasEnded();
}

} // namespace

// The parameters are taken by value because the coroutine still needs them after it suspends, when
// a caller's originals may be gone. A failed request is reported and changes nothing in the list.
QCoro::Task<> InboxStore::updateThread(QString threadId, ThreadPatch patch,
                                       std::optional<QString> toastText, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  // The coroutine does not keep the store alive, so `self` is tested after each wait before a
  // member is used.
  QPointer<InboxStore> self(this);
  auto sending = session->send(Requests::updateThread(threadId, patch), cancel);
  auto answer = co_await sending;
  if (!self || gone(session)) {
    co_return;
  }
  if (!answer) {
    session->report(answer.error());
    co_return;
  }
  // Answers apply as they arrive: the service's latest word on the thread is the one shown.
  mutateThread(threadId, [&answer](InboxThread &thread) { thread = *answer; });
  // Shown only once the service has accepted the change, so a failure never shows both this text
  // and the error.
  if (toastText) {
    session->toast(*toastText, Toasts::Tone::standard);
  }
  // A new status can take the thread out of the filtered list or bring it in, which changing the
  // row in place can't do. Other changes need no second read.
  if (patch.status) {
    // The list agrees with its filter again.
    auto refreshing = refresh(cancel);
    co_await refreshing;
    if (!self || gone(session)) {
      co_return;
    }
  }
  pokeNotifier();
}

// Any status but "open" counts as put away: "open" is patched to "archived", and "archived" goes
// back to "open".
QCoro::Task<> InboxStore::toggleArchive(InboxThread thread, CancelToken cancel) {
  if (!liveSession()) {
    co_return;
  }
  // The conversation is closed and its detail task cancelled at once, without waiting for the
  // service's answer.
  setOpenId(std::nullopt);
  detailTask_.cancel();
  ThreadPatch patch;
  QString text;
  if (thread.status == QLatin1String("open")) {
    patch.status = QStringLiteral("archived");
    text = QStringLiteral("Archived");
  } else {
    patch.status = QStringLiteral("open");
    text = QStringLiteral("Moved back to the inbox");
  }
  auto updating = updateThread(thread.id, std::move(patch), text, std::move(cancel));
  co_await updating;
}

// True means that the service has accepted the reply, not that the mail has gone out; watchReply()
// follows the job for that.
QCoro::Task<bool> InboxStore::sendReply(InboxThread thread, QString body, QStringList cc,
                                        QStringList bcc, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  // The flag is shared with approveDraft(), so a reply and an approval can't be in flight
  // together.
  if (!session || sending_) {
    co_return false;
  }
  setSending(true);
  QPointer<InboxStore> self(this);
  ReplyBody reply;
  reply.body = body; // as typed: the store trims nothing
  // Empty lists leave the optional fields unset instead of sending them empty.
  if (!cc.isEmpty()) {
    reply.cc = cc;
  }
  if (!bcc.isEmpty()) {
    reply.bcc = bcc;
  }
  auto sending = session->send(Requests::reply(thread.id, reply), std::move(cancel));
  auto accepted = co_await sending;
  // Only the store is tested here: the flag must be lowered even when the session has ended, or
  // later sends would be refused.
  if (!self) {
    co_return false;
  }
  setSending(false);
  if (gone(session)) {
    co_return false;
  }
  if (!accepted) {
    session->report(accepted.error(), QStringLiteral("Couldn\u2019t send."));
    co_return false;
  }
  session->toast(QStringLiteral("Sending from ") + thread.mailboxAddress + QStringLiteral("\u2026"),
                 Toasts::Tone::success);
  // The watcher goes on after this coroutine returns, so it shares ownership of the session
  // instead of holding a weak pointer.
  std::shared_ptr<WorkspaceSession> held = session->shared_from_this();
  // The wait runs as a task of its own, with the token it is handed. The lambda only passes its
  // captures on to watchReply(), which takes them by value and so has its own copies while it is
  // suspended.
  run([this, held, answer = *accepted, thread](CancelToken watching) {
    return watchReply(held, answer, thread, std::move(watching));
  });
  co_return true;
}

QCoro::Task<> InboxStore::watchReply(std::shared_ptr<WorkspaceSession> session,
                                     ReplyAccepted accepted, InboxThread thread,
                                     CancelToken cancel) {
  if (!session || session->hasEnded()) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  auto waiting = session->waitForJob(accepted.jobId, cancel);
  const std::optional<Job> job = co_await waiting;
  if (!self || session->hasEnded() || cancel.isCancelled()) {
    co_return;
  }
  // Without a job the outcome is not known and no failure is claimed. The conversation is read
  // again in either case.
  if (job && !job->succeeded()) {
    session->toast(QStringLiteral("The reply to ") + thread.displayName() +
                       QStringLiteral(" didn\u2019t send") + failureEnding(*job),
                   Toasts::Tone::error);
  }
  auto reloading = loadDetail(cancel);
  co_await reloading;
}

QCoro::Task<> InboxStore::askNewDraft(InboxThread thread, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  auto sending = session->send(Requests::draftReply(thread.id), cancel);
  auto accepted = co_await sending;
  if (!self || gone(session)) {
    co_return;
  }
  if (!accepted) {
    session->report(accepted.error());
    co_return;
  }
  session->toast(QStringLiteral("Asking the setter for a new draft\u2026"), Toasts::Tone::standard);
  // This is one read after a fixed pause, unlike watchReply(), which waits on the job itself.
  const bool waited = co_await session->clock().sleep(draftWait, cancel);
  if (!waited || !self || gone(session)) {
    co_return; // the store or its session went meanwhile
  }
  auto reloading = loadDetail(cancel);
  co_await reloading;
}

QCoro::Task<bool> InboxStore::approveDraft(Draft draft, std::optional<QString> body,
                                           CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session || sending_) {
    co_return false;
  }
  setSending(true);
  QPointer<InboxStore> self(this);
  ApproveDraftBody approval;
  approval.body = body;
  auto sending = session->send(Requests::approveDraft(draft.id, approval), std::move(cancel));
  auto accepted = co_await sending;
  if (!self) {
    co_return false;
  }
  // As in sendReply(), the flag is lowered before the session is tested.
  setSending(false);
  if (gone(session)) {
    co_return false;
  }
  if (!accepted) {
    session->report(accepted.error(), QStringLiteral("Couldn\u2019t approve the draft."));
    co_return false;
  }
  // The answer's draft is shown at once, before the sending job ends. The match is by id, so if
  // the detail no longer holds this draft, nothing is changed.
  detail_->update([&](ThreadDetail &detail) { replaceDraft(detail, draft, *accepted); });
  session->toast(QStringLiteral("Approved. Sending\u2026"), Toasts::Tone::success);
  std::shared_ptr<WorkspaceSession> held = session->shared_from_this();
  run([this, held, answer = *accepted](CancelToken watching) {
    return watchApproved(held, answer, std::move(watching));
  });
  co_return true;
}

// Works as watchReply() does, but the store and session are tested once more after the reload,
// because the notifier is poked last.
QCoro::Task<> InboxStore::watchApproved(std::shared_ptr<WorkspaceSession> session,
                                        ReplyAccepted accepted, CancelToken cancel) {
  if (!session || session->hasEnded()) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  auto waiting = session->waitForJob(accepted.jobId, cancel);
  const std::optional<Job> job = co_await waiting;
  if (!self || session->hasEnded() || cancel.isCancelled()) {
    co_return;
  }
  if (job && !job->succeeded()) {
    session->toast(QStringLiteral("The approved reply didn\u2019t send") + failureEnding(*job),
                   Toasts::Tone::error);
  }
  auto reloading = loadDetail(cancel);
  co_await reloading;
  if (!self || session->hasEnded()) {
    co_return;
  }
  pokeNotifier();
}

// The entry is found by the id of the draft that was approved and overwritten whole, so the order
// of the drafts stays. Without a match the detail is left alone.
void InboxStore::replaceDraft(ThreadDetail &detail, const Draft &approved,
                              const ReplyAccepted &accepted) {
  for (Draft &draft : detail.drafts) {
    if (draft.id == approved.id) {
      draft = accepted.draft;
      return;
    }
  }
}

QCoro::Task<> InboxStore::rejectDraft(Draft draft, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  auto sending = session->send(Requests::rejectDraft(draft.id, std::nullopt), std::move(cancel));
  auto answer = co_await sending;
  if (!self || gone(session)) {
    co_return;
  }
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t reject the draft."));
    co_return;
  }
  detail_->update([&](ThreadDetail &detail) { updateDraftInDetail(detail, draft, *answer); });
  session->toast(QStringLiteral("Draft rejected"), Toasts::Tone::standard);
  pokeNotifier();
}

// Same search as replaceDraft(), but the service answers a rejection with the draft itself rather
// than with an acceptance around it.
void InboxStore::updateDraftInDetail(ThreadDetail &detail, const Draft &rejected,
                                     const Draft &answer) {
  for (Draft &draft : detail.drafts) {
    if (draft.id == rejected.id) {
      draft = answer;
      return;
    }
  }
}

// polling_ stays raised through the request, the job, the list refresh and the detail reload. Each
// exit on which the store still exists must lower it, or the guard below would refuse every later
// check.
QCoro::Task<> InboxStore::checkAllMailboxes(CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session || polling_) {
    co_return;
  }
  setPolling(true);
  QPointer<InboxStore> self(this);
  auto sending = session->send(Requests::pollInbox(), cancel);
  auto accepted = co_await sending;
  if (!self) {
    co_return;
  }
  if (gone(session)) {
    setPolling(false);
    co_return;
  }
  if (!accepted) {
    session->report(accepted.error());
    setPolling(false);
    co_return;
  }
  session->toast(QStringLiteral("Checking every mailbox now\u2026"), Toasts::Tone::standard);
  auto waiting = session->waitForJob(accepted->jobId, cancel);
  co_await waiting; // its outcome is not shown
  if (!self) {
    co_return;
  }
  if (gone(session) || cancel.isCancelled()) {
    setPolling(false);
    co_return;
  }
  auto refreshing = refresh(cancel);
  co_await refreshing;
  if (!self) {
    co_return;
  }
  // openId_ is read only now, since the user may have opened or closed a conversation during the
  // waits.
  if (!gone(session) && openId_) {
    auto reloading = loadDetail(cancel);
    co_await reloading;
    if (!self) {
      co_return;
    }
  }
  if (!gone(session)) {
    pokeNotifier();
  }
  setPolling(false);
}

} // namespace vto
