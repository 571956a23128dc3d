// The drafts store's reviews: approve, skip and its reason, going back, the undo ticker, and
// following what the agent learns from a review.
#include "inbox/drafts/DraftsStore.h"

#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "models/agent/RequestsAgent.h"
#include "models/agent/SetterLesson.h"
#include "models/inbox/RequestsInbox.h"
#include "models/inbox/ThreadPatch.h"

#include <chrono>

namespace vto {

namespace {

using namespace std::chrono_literals;

// Period at which `tick` looks for expired approvals, so an entry can outlast the undo window by
// roughly one second.
constexpr Clock::Duration draftsReviewTick = 1s;
// Pause before `listen` asks again, used after a failed answer as well as after an unfinished one.
constexpr Clock::Duration draftsReviewRetry = 1s;

} // namespace

// Reviews optimistically: the draft leaves the screen and becomes undoable at once, while
// `sendApproval` talks to the service later. If that fails, `putBack` reverses what was done here.
// Without a live session, a member's role, a draft on show or some text besides spaces, nothing
// happens.
void DraftsStore::approve() {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || !isMember()) {
    return;
  }
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return;
  }
  const QString text = this->text().trimmed();
  if (text.isEmpty()) {
    return;
  }
  // Copied because the steps below move the store on from this draft, while the undo entry and the
  // queued request still need it.
  const ReviewDraft item = *shown;
  const QString body = item.draft.body.trimmed();
  const QString chosen = style();
  const std::optional<QString> sentStyle =
      chosen == QLatin1String("original") ? std::nullopt : std::optional(chosen);

  advance();
  insertGone(item.draft.id);
  // The entry takes its time from `now_`, so refreshing that first makes the undo countdown begin
  // at an age of zero rather than at the ticker's last reading.
  setNow(session->clock().now());
  done_.append(Undoable{item, true, now_});
  emit doneChanged();
  setTeach(std::nullopt);
  setAskWhy(std::nullopt);
  // Has to follow the append: `tick` ends as soon as `lastApproved()` finds nothing.
  startTicker();
  prefetch();

  // Shared record of the outcome. `sendApproval` writes `failed`; `reject` and `sendUndo` read it
  // to avoid acting on a review the service refused.
  auto review = std::make_shared<Review>();
  reviews_.insert(item.draft.id, review);
  enqueue([this, item, text, body, sentStyle, review] {
    return sendApproval(item, text, body, sentStyle, review);
  });
}

// The parameters are taken by value because the coroutine outlives the call that made it.
QCoro::Task<> DraftsStore::sendApproval(ReviewDraft item, QString text, QString body,
                                        std::optional<QString> style,
                                        std::shared_ptr<Review> review) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<DraftsStore> self(this);
  ApproveDraftBody approval;
  // The body is sent just when the trimmed texts differ, so adding a trailing space to a draft
  // still counts as approving it unchanged. The same comparison goes into the `Teach` below.
  if (text != body) {
    approval.body = text;
  }
  approval.undo = true;
  approval.style = style;
  auto sending = session->send(Requests::approveDraft(item.draft.id, approval), lifetime());
  auto answer = co_await sending;
  // Recorded before the checks that may return early. `review` is shared, so this write is valid
  // even if the store was destroyed during the wait.
  review->failed = !answer.has_value();
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  if (answer) {
    startTeaching(Teach{item.draft.id, session->clock().now(), text == body});
  } else {
    putBack(item, answer.error());
  }
  afterReview();
}

// Follows the same optimistic path as `approve`, but asks for a reason and starts no ticker. Its
// entry is marked as not approved, so `tick` leaves it in `done_` and it stays undoable past the
// approval window.
void DraftsStore::skip() {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || !isMember()) {
    return;
  }
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return;
  }
  const ReviewDraft item = *shown;
  advance();
  insertGone(item.draft.id);
  done_.append(Undoable{item, false, session->clock().now()});
  emit doneChanged();
  setTeach(std::nullopt);
  setAskWhy(item);
  prefetch();

  auto review = std::make_shared<Review>();
  reviews_.insert(item.draft.id, review);
  enqueue([this, item, review] { return sendSkip(item, review); });
}

QCoro::Task<> DraftsStore::sendSkip(ReviewDraft item, std::shared_ptr<Review> review) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<DraftsStore> self(this);
  // Sent without a reason so that the skip does not wait for one; `reject` sends the reason in a
  // second request for the same draft.
  auto sending = session->send(Requests::rejectDraft(item.draft.id, std::nullopt), lifetime());
  auto answer = co_await sending;
  review->failed = !answer.has_value();
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  if (!answer) {
    setAskWhy(std::nullopt);
    putBack(item, answer.error());
  }
  afterReview();
}

// Adds the reason to a skip already made. A failure is reported but does not bring the draft back,
// since the skip itself went out separately.
QCoro::Task<> DraftsStore::reject(ReviewDraft item, QString reason,
                                  QPointer<WorkspaceSession> session) {
  if (!session || session->hasEnded()) {
    co_return;
  }
  // A reason for a skip the service refused would skip a draft that is waiting again here.
  if (const auto review = reviews_.value(item.draft.id); review && review->failed) {
    co_return;
  }
  QPointer<DraftsStore> self(this);
  auto sending = session->send(Requests::rejectDraft(item.draft.id, reason), lifetime());
  auto answer = co_await sending;
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  if (!answer) {
    session->report(answer.error());
    co_return;
  }
  startTeaching(Teach{item.draft.id, session->clock().now(), false});
}

// Undoes the latest review or, when there is none, steps to the previous waiting draft: at index 2
// it picks `visible()[1]`, and at index 0 it stays put.
void DraftsStore::back() {
  if (!liveSession()) {
    return;
  }
  if (done_.isEmpty()) {
    const qsizetype at = index();
    if (at > 0) {
      setForward(false);
      setPicked(visible()[at - 1].draft.id);
      prefetch();
    }
    return;
  }
  // Copied, since `removeDone` below changes the list this comes from and `sendUndo` needs the
  // entry later.
  const Undoable entry = done_.constLast();
  const QString id = entry.id();
  queue_->update([&entry, &id](ReviewDraftPage &page) {
    const bool listed = std::any_of(page.items.cbegin(), page.items.cend(),
                                    [&id](const ReviewDraft &item) { return item.draft.id == id; });
    if (listed) {
      return;
    }
    // A reload dropped it meanwhile: it goes back in the queue's order.
    page.items.append(entry.item);
    std::stable_sort(
        page.items.begin(), page.items.end(),
        [](const ReviewDraft &a, const ReviewDraft &b) { return a.draft.id < b.draft.id; });
  });
  removeGone(id);
  removeDone(id);
  setAskWhy(std::nullopt);
  setTeach(std::nullopt);
  setForward(false);
  setPicked(id);
  prefetch();

  // Fetched now but examined in `sendUndo`, because the review's own request may still be running
  // and its outcome unknown.
  const std::shared_ptr<Review> review = reviews_.value(id);
  enqueue([this, entry, review] { return sendUndo(entry, review); });
}

// Takes back an approval or a skip, which need different requests. `back` has already shown the
// draft again, so a refusal hides it once more and clears the pick.
QCoro::Task<> DraftsStore::sendUndo(Undoable entry, std::shared_ptr<Review> review) {
  // The review never happened on the service: there is nothing to undo, and `putBack` has
  // already shown the draft again.
  if (review && review->failed) {
    co_return;
  }
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<DraftsStore> self(this);
  const QString id = entry.id();
  auto sending = entry.approved ? session->send(Requests::undoApproveDraft(id), lifetime())
                                : session->send(Requests::restoreDraft(id), lifetime());
  auto answer = co_await sending;
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  if (!answer) {
    insertGone(id);
    setPicked(std::nullopt);
    session->report(answer.error());
  }
  afterReview();
}

// Keeps to one running ticker, which serves the approvals added while it runs.
void DraftsStore::startTicker() {
  if (ticker_.isRunning()) {
    return;
  }
  ticker_ = TaskHandle::start([this](CancelToken cancel) { return tick(std::move(cancel)); });
}

// Refreshes `now_` and drops approvals whose undo window has passed, until no approved entry is
// left. An entry goes when its age reaches the window exactly.
QCoro::Task<> DraftsStore::tick(CancelToken cancel) {
  QPointer<DraftsStore> self(this);
  for (;;) {
    if (!self || !session_ || lastApproved() == nullptr) {
      co_return;
    }
    // Awaited in place: a sleep cannot be moved into a variable.
    const bool slept = co_await session_->clock().sleep(draftsReviewTick, cancel);
    if (!slept || !self || !session_) {
      co_return;
    }
    setNow(session_->clock().now());
    const qsizetype before = done_.size();
    done_.removeIf([this](const Undoable &entry) {
      return entry.approved && entry.at.msecsTo(now_) >= undoWindowSeconds * 1000;
    });
    if (done_.size() != before) {
      emit doneChanged();
    }
  }
}

void DraftsStore::startTeaching(const Teach &teach) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    return;
  }
  // Set before the task starts, because `listen` compares `teach_` with its own copy and gives up
  // when they differ.
  setTeach(teach);
  setTaught(std::nullopt);
  setUndone(false);
  listening_ = TaskHandle::start([this, teach, session](CancelToken cancel) {
    return listen(teach, session, std::move(cancel));
  });
  setTrainingEnded(false);
}

// Polls until the lesson is settled or the training window, counted from the review, runs out;
// both ways lead to the reloads below. Failed questions are retried quietly instead of being
// reported.
QCoro::Task<> DraftsStore::listen(Teach teach, QPointer<WorkspaceSession> session,
                                  CancelToken cancel) {
  QPointer<DraftsStore> self(this);
  // Repeated after the awaits, since the store, the session or the task itself may have ended in
  // the meantime.
  const auto stopped = [&] {
    return !self || cancel.isCancelled() || !session || session->hasEnded();
  };
  for (;;) {
    if (stopped()) {
      co_return;
    }
    if (teach.at.msecsTo(session->clock().now()) > trainingWindowSeconds * 1000) {
      break;
    }
    auto asking = session->send(Requests::draftTraining(teach.id), cancel);
    auto answer = co_await asking;
    if (stopped()) {
      co_return;
    }
    if (answer) {
      if (teach_ != teach) {
        co_return;
      }
      setTaught(*answer);
      // A new rule is followed until the service says how many waiting drafts it rewrote.
      const bool waitOn =
          !answer->done || (answer->kind == QLatin1String("new") && !answer->refreshed);
      if (!waitOn) {
        break;
      }
    }
    const bool slept = co_await session->clock().sleep(draftsReviewRetry, cancel);
    if (!slept) {
      co_return;
    }
  }

  if (stopped() || teach_ != teach) {
    co_return;
  }
  // Rewritten drafts make the queue held here stale, so it is fetched again before the banner is
  // told that training has ended.
  if (taught_ && taught_->refreshed && *taught_->refreshed > 0) {
    auto reloading = reloadQueue(false);
    co_await reloading;
    if (stopped()) {
      co_return;
    }
  }
  auto reloading = reloadTraining();
  co_await reloading;
  // A review made during the reloads owns the banner now.
  if (stopped() || teach_ != teach) {
    co_return;
  }
  setTrainingEnded(true);
}

// Shows the lesson as undone straight away, then switches it off on the service. An error takes
// the mark back and is reported; success needs no further step.
void DraftsStore::undoLesson(const QString &lessonId) {
  if (!liveSession()) {
    return;
  }
  setUndone(true);
  run([this, lessonId](CancelToken cancel) -> QCoro::Task<> {
    QPointer<WorkspaceSession> session = liveSession();
    if (!session) {
      co_return;
    }
    QPointer<DraftsStore> self(this);
    SetterLessonPatch patch;
    patch.status = QStringLiteral("off");
    auto sending = session->send(Requests::updateSetterLesson(lessonId, patch), cancel);
    auto answer = co_await sending;
    if (!self || !session || session->hasEnded() || answer) {
      co_return;
    }
    setUndone(false);
    session->report(answer.error());
  });
}

} // namespace vto
