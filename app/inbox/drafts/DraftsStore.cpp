/*
 * Keeps the state behind reviewing drafts: a queue page as the service sent it, plus local
 * overlays for what is hidden, picked, edited and restyled. The queue page is not altered on a
 * review; what is shown is worked out from page and overlays at each call. Requests start only
 * with a live session and carry the token of one shared handle, so the end of the session stops
 * them together. A load leads to a prefetch, whose answers land in the version and thread caches
 * and are announced by signals. Background work either runs side by side through `run` or strictly
 * in order through `enqueue`.
 */
#include "inbox/drafts/DraftsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "core/ports/NotifierPort.h"

#include "api/Clock.h"
#include "models/agent/RequestsAgent.h"
#include "models/inbox/RequestsInbox.h"
#include "models/workspace/Role.h"

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

const QString draftsStoreOriginal = QStringLiteral("original");

// Passed to both resources as their emptiness test, so a page without items still counts as a
// value. The page cannot tell by itself: three items that are all in `gone_` leave nothing to
// show, which only `visible` sees.
template <typename T> bool draftsStoreNeverEmpty(const T &) {
  return false;
}

// A handle that runs nothing of its own, only cancelled.
TaskHandle draftsStoreCancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

} // namespace

// The clock reading here is a placeholder until `setSession` takes the session's own clock.
// `alive_` runs no work; its token is what `lifetime()` hands to requests.
DraftsStore::DraftsStore(QObject *parent)
    : QObject(parent),
      queue_(new Resource<ReviewDraftPage>(draftsStoreNeverEmpty<ReviewDraftPage>, this)),
      training_(new Resource<SetterTraining>(draftsStoreNeverEmpty<SetterTraining>, this)),
      now_(QDateTime::currentDateTimeUtc()), alive_(draftsStoreCancelSource()) {}

DraftsStore::~DraftsStore() = default;

WorkspaceSession *DraftsStore::session() const {
  return session_;
}

void DraftsStore::setSession(WorkspaceSession *session) {
  if (session_ == session) {
    return;
  }
  session_ = session;
  // Drops the registration on the previous session first, so that session's end can no longer
  // cancel work started for the new one.
  sessionEnd_.reset();
  if (session != nullptr) {
    // Written directly rather than through `setNow`, so `nowChanged` stays silent and listeners
    // learn of it from `sessionChanged`.
    now_ = session->clock().now();
    // Nothing of an ended session's review may reach the service any more.
    sessionEnd_ = session->lifetime().onCancel([this] { alive_.cancel(); });
  }
  emit sessionChanged();
}

// Null in two cases: the session object is gone, which the QPointer notices, or it still exists
// but has ended. `session()` returns an ended one as well, so code about to send something asks
// here.
WorkspaceSession *DraftsStore::liveSession() const {
  return session_ && !session_->hasEnded() ? session_.data() : nullptr;
}

bool DraftsStore::isMember() const {
  const WorkspaceSession *session = liveSession();
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

void DraftsStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are cleared at the next call rather than when they end, which keeps the list
  // from growing with every request made.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  const CancelToken cancel = lifetime();
  work_.push_back(TaskHandle::start([work = std::move(work), cancel]() -> QCoro::Task<> {
    auto working = work(cancel);
    co_await working;
  }));
}

// Observed fields

void DraftsStore::setPicked(const std::optional<QString> &picked) {
  if (picked_ != picked) {
    picked_ = picked;
    emit pickedChanged();
  }
}

void DraftsStore::setForward(bool forward) {
  if (forward_ != forward) {
    forward_ = forward;
    emit forwardChanged();
  }
}

void DraftsStore::setNow(const QDateTime &now) {
  if (now_ != now) {
    now_ = now;
    emit nowChanged();
  }
}

void DraftsStore::setAskWhy(const std::optional<ReviewDraft> &askWhy) {
  if (askWhy_ != askWhy) {
    askWhy_ = askWhy;
    emit askWhyChanged();
  }
}

void DraftsStore::setTeach(const std::optional<Teach> &teach) {
  if (teach_ != teach) {
    teach_ = teach;
    emit teachChanged();
  }
}

void DraftsStore::setTaught(const std::optional<DraftTraining> &taught) {
  if (taught_ != taught) {
    taught_ = taught;
    emit taughtChanged();
  }
}

void DraftsStore::setUndone(bool undone) {
  if (undone_ != undone) {
    undone_ = undone;
    emit undoneChanged();
  }
}

void DraftsStore::setTrainingEnded(bool ended) {
  if (trainingEnded_ != ended) {
    trainingEnded_ = ended;
    emit trainingEndedChanged();
  }
}

void DraftsStore::setThreads(const QHash<QString, ThreadDetail> &threads) {
  if (threads_ == threads) {
    return;
  }
  threads_ = threads;
  threadOrder_ = threads_.keys();
  emit threadsChanged();
}

void DraftsStore::insertGone(const QString &id) {
  gone_.insert(id);
  emit goneChanged();
}

void DraftsStore::removeGone(const QString &id) {
  gone_.remove(id);
  emit goneChanged();
}

void DraftsStore::removeDone(const QString &id) {
  done_.removeIf([&id](const Undoable &entry) { return entry.id() == id; });
  emit doneChanged();
}

// Both removals notify unconditionally, so each is guarded by a lookup; an id unknown to the store
// causes no signal.
void DraftsStore::forgetReview(const QString &id) {
  if (gone_.contains(id)) {
    removeGone(id);
  }
  if (std::ranges::any_of(done_, [&id](const Undoable &entry) { return entry.id() == id; })) {
    removeDone(id);
  }
}

// Derived values: plain scans of one page, nothing cached.

QList<ReviewDraft> DraftsStore::visible() const {
  QList<ReviewDraft> shown;
  if (const ReviewDraftPage *page = queue_->value()) {
    shown.reserve(page->items.size());
    for (const ReviewDraft &item : page->items) {
      if (!gone_.contains(item.draft.id)) {
        shown.append(item);
      }
    }
  }
  return shown;
}

// Same filter as `visible`, without copying the drafts just to count them.
qsizetype DraftsStore::visibleCount() const {
  const ReviewDraftPage *page = queue_->value();
  if (page == nullptr) {
    return 0;
  }
  return std::count_if(page->items.cbegin(), page->items.cend(),
                       [this](const ReviewDraft &item) { return !gone_.contains(item.draft.id); });
}

// The result points into the queue's page, so it must not be kept across a reload. With items A,
// B, C, where A is gone and C is picked, the scan remembers B and returns C; were C gone too, or
// missing from the page, B would be returned.
const ReviewDraft *DraftsStore::current() const {
  const ReviewDraftPage *page = queue_->value();
  if (page == nullptr) {
    return nullptr;
  }
  const ReviewDraft *first = nullptr;
  for (const ReviewDraft &item : page->items) {
    if (gone_.contains(item.draft.id)) {
      continue;
    }
    if (picked_ && item.draft.id == *picked_) {
      return &item;
    }
    if (first == nullptr) {
      first = &item;
      // Without a pick the first visible draft is the answer, so the rest of the page need not be
      // scanned.
      if (!picked_) {
        return first;
      }
    }
  }
  return first;
}

qsizetype DraftsStore::index() const {
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return -1;
  }
  qsizetype position = 0;
  for (const ReviewDraft &item : queue_->value()->items) {
    // Comparing addresses works because `current()` points into this same page. With A gone and C
    // shown out of A, B, C, only B is counted before the match, giving 1.
    if (&item == shown) {
      return position;
    }
    if (!gone_.contains(item.draft.id)) {
      ++position;
    }
  }
  return -1;
}

QString DraftsStore::style() const {
  const ReviewDraft *shown = current();
  return shown == nullptr ? draftsStoreOriginal
                          : styleOf_.value(shown->draft.id, draftsStoreOriginal);
}

// An empty list has several meanings: no current draft, versions not yet fetched, or a request
// that failed.
QList<DraftVersion> DraftsStore::currentVersions() const {
  const ReviewDraft *shown = current();
  return shown == nullptr ? QList<DraftVersion>() : versions_.value(shown->draft.id);
}

QString DraftsStore::text() const {
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return {};
  }
  const QString &id = shown->draft.id;
  const QString chosen = styleOf_.value(id, draftsStoreOriginal);
  // Looked up by presence, not by content: a text the user cleared to nothing is still an edit and
  // must not fall back to the draft's body. The key has the form "d1:original".
  const auto edit = edits_.constFind(id + QLatin1Char(':') + chosen);
  if (edit != edits_.cend()) {
    return *edit;
  }
  if (chosen == draftsStoreOriginal) {
    return shown->draft.body;
  }
  const auto held = versions_.constFind(id);
  if (held != versions_.cend()) {
    for (const DraftVersion &version : *held) {
      if (version.style == chosen) {
        return version.body;
      }
    }
  }
  // The chosen style has no version here, for instance because its request has not been answered
  // yet.
  return {};
}

// Skips are passed over: after approving A, approving B and skipping C this gives B. The pointer
// refers into `done_` and is valid only until that list changes.
const DraftsStore::Undoable *DraftsStore::lastApproved() const {
  for (auto it = done_.crbegin(); it != done_.crend(); ++it) {
    if (it->approved) {
      return &*it;
    }
  }
  return nullptr;
}

int DraftsStore::secondsLeft() const {
  const Undoable *approval = lastApproved();
  return approval == nullptr ? 0 : secondsLeft(approval->at, now_);
}

int DraftsStore::secondsLeft(const QDateTime &at, const QDateTime &now) {
  const double elapsed = double(at.msecsTo(now)) / 1000.0;
  // Rounding up makes 12.3 seconds elapsed show as 48, from 47.7. The clamp turns 75 elapsed
  // seconds into 1 and a review time ahead of `now` into 60, so a result of 1 does not prove that
  // the window is still open.
  const double left = std::ceil(double(undoWindowSeconds) - elapsed);
  return int(std::clamp(left, 1.0, double(undoWindowSeconds)));
}

std::optional<InboxMessage> DraftsStore::lastInbound(const ReviewDraft &item) const {
  const auto cached = threads_.constFind(item.draft.threadId);
  if (cached == threads_.cend() || cached->messages.isEmpty()) {
    return std::nullopt;
  }
  const QList<InboxMessage> &messages = cached->messages;
  for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
    // Anything not marked "out" counts as received. If all messages were sent ones, the last of
    // the list is returned below.
    if (it->direction != QLatin1String("out")) {
      return *it;
    }
  }
  return messages.constLast();
}

// Loading

QCoro::Task<> DraftsStore::load() {
  if (!liveSession()) {
    co_return;
  }
  QPointer<DraftsStore> self(this);
  // Both start before either is awaited: they run side by side.
  auto queueing = reloadQueue(true);
  auto training = reloadTraining();
  co_await queueing;
  co_await training;
  // The store may have been destroyed during either wait, so members are touched only after this
  // check.
  if (self) {
    prefetch();
  }
}

void DraftsStore::reload() {
  run([this](CancelToken) { return load(); });
}

// `reported` decides whether a failure reaches the session's `report`; otherwise the callback
// stays empty.
QCoro::Task<> DraftsStore::reloadQueue(bool reported) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  const CancelToken cancel = lifetime();
  Resource<ReviewDraftPage>::Report report;
  if (reported) {
    report = [session](const APIError &error) {
      if (session) {
        session->report(error);
      }
    };
  }
  auto loading = queue_->load(
      [session, cancel]() -> QCoro::Task<std::expected<ReviewDraftPage, APIError>> {
        // Checked again here because the session is held only weakly and may have ended by the
        // time this loader runs. Answering with a cancelled error keeps the request from being
        // sent.
        if (!session || session->hasEnded()) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::drafts(QStringLiteral("review")), cancel);
        auto page = co_await sending;
        co_return page;
      },
      std::move(report));
  co_await loading;
}

QCoro::Task<> DraftsStore::reloadTraining() {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  const CancelToken cancel = lifetime();
  auto loading =
      training_->load([session, cancel]() -> QCoro::Task<std::expected<SetterTraining, APIError>> {
        if (!session || session->hasEnded()) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::setterTraining(), cancel);
        auto numbers = co_await sending;
        co_return numbers;
      });
  co_await loading;
}

void DraftsStore::prefetch() {
  if (!liveSession()) {
    return;
  }
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return;
  }
  // Copied out because `current()` points into the queue's page, while the ids are needed by
  // requests that outlast this call.
  const QString id = shown->draft.id;
  const QString threadId = shown->draft.threadId;
  const QList<ReviewDraft> all = visible();
  const qsizetype at = index();
  loadThread(threadId);
  if (!all.isEmpty() && at >= 0) {
    // Wraps from the last draft to the first: with three visible and the current at 2, (2 + 1) % 3
    // gives 0. With a single draft it names the same conversation again, which `loadThread`
    // ignores as cached or in flight.
    loadThread(all[(at + 1) % all.size()].draft.threadId);
  }
  // `versions_` covers answered requests and `asked_` those already started, so repeated calls for
  // one draft do not send a second request.
  if (!isMember() || versions_.contains(id) || asked_.contains(id)) {
    return;
  }
  asked_.insert(id);
  run([this, id](CancelToken cancel) { return fetchVersions(id, std::move(cancel)); });
}

// The id is taken by value because the coroutine continues after its caller's variables are gone.
QCoro::Task<> DraftsStore::fetchVersions(QString draftId, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<DraftsStore> self(this);
  auto sending = session->send(Requests::draftVersions(draftId), cancel);
  auto answer = co_await sending;
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  if (!answer) {
    // A cancelled request is neither reported nor recorded, unlike a real failure, which stores an
    // empty list below.
    if (answer.error().isCancelled()) {
      co_return;
    }
    session->report(answer.error());
  }
  versions_.insert(draftId, answer ? answer->versions : QList<DraftVersion>());
  emit versionsChanged();
}

void DraftsStore::loadThread(const QString &threadId) {
  if (!liveSession() || threads_.contains(threadId) || fetchingThreads_.contains(threadId)) {
    return;
  }
  fetchingThreads_.insert(threadId);
  run([this, threadId](CancelToken cancel) { return fetchThread(threadId, std::move(cancel)); });
}

QCoro::Task<> DraftsStore::fetchThread(QString threadId, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  QPointer<DraftsStore> self(this);
  if (!session) {
    fetchingThreads_.remove(threadId);
    co_return;
  }
  auto sending = session->send(Requests::thread(threadId), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  // Cleared before the answer is judged, so success and failure both release the id; left in
  // place, it would make `loadThread` refuse this conversation from then on.
  fetchingThreads_.remove(threadId);
  // A failure leaves no mark: the next `prefetch()` asks again.
  if (answer && session && !session->hasEnded()) {
    storeThread(threadId, std::move(*answer));
  }
}

void DraftsStore::storeThread(const QString &threadId, ThreadDetail detail) {
  threads_.insert(threadId, std::move(detail));
  // A conversation stored again moves to the end and counts as the newest, and its id stays in the
  // order list only once.
  threadOrder_.removeOne(threadId);
  threadOrder_.append(threadId);
  if (threads_.size() > threadCacheLimit) {
    // Conversations run to hundreds of messages and memory pressure may never be reported:
    // the oldest go, never the ones on screen or next.
    QSet<QString> kept;
    if (const ReviewDraft *shown = current()) {
      kept.insert(shown->draft.threadId);
      const QList<ReviewDraft> all = visible();
      // The same wrap as in `prefetch`. The modulo cannot divide by zero, since a non-null
      // `current()` means at least one draft is visible.
      kept.insert(all[(index() + 1) % all.size()].draft.threadId);
    }
    // Goes from the oldest on, stepping over kept ids. The index advances only past a kept one,
    // because a removal moves the following id into its place. At most two are kept, so a 51st
    // conversation pushes out one of the three oldest.
    for (qsizetype i = 0; i < threadOrder_.size() && threads_.size() > threadCacheLimit;) {
      if (kept.contains(threadOrder_[i])) {
        ++i;
        continue;
      }
      threads_.remove(threadOrder_[i]);
      threadOrder_.removeAt(i);
    }
  }
  emit threadsChanged();
}

void DraftsStore::setText(const QString &text) {
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return;
  }
  // Edits are stored per style, so switching styles and returning brings the user's text back.
  edits_.insert(shown->draft.id + QLatin1Char(':') + style(), text);
  emit editsChanged();
}

void DraftsStore::setStyle(const QString &style) {
  const ReviewDraft *shown = current();
  if (shown == nullptr) {
    return;
  }
  styleOf_.insert(shown->draft.id, style);
  emit styleOfChanged();
}

// Positions are taken from the visible list, so the draft to leave must still be visible when this
// is called. Of three drafts, 0 moves to 1 and 2 moves back to 1; a lone draft or an empty list
// clears the pick.
void DraftsStore::advance() {
  setForward(true);
  const qsizetype at = index();
  const QList<ReviewDraft> all = visible();
  if (at + 1 < all.size()) {
    setPicked(all[at + 1].draft.id);
  } else if (at < 1) {
    setPicked(std::nullopt);
  } else {
    setPicked(all[at - 1].draft.id);
  }
}

void DraftsStore::putBack(const ReviewDraft &item, const APIError &error) {
  // Copied first, since `item` could refer to an entry of `done_` that `removeDone` is about to
  // delete.
  const QString id = item.draft.id;
  removeGone(id);
  removeDone(id);
  // Takes effect only because the id has left `gone_` above: `current()` passes over hidden drafts
  // even when picked. The prefetch comes last so that it works for the restored draft.
  setPicked(id);
  if (WorkspaceSession *session = liveSession()) {
    session->report(error);
  }
  prefetch();
}

void DraftsStore::afterReview() {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    return;
  }
  AppModel *app = session->app();
  // A session may have no app and an app no notifier; the poll is then left out while the training
  // numbers are still reloaded.
  if (NotifierPort *port = app != nullptr ? app->notifier() : nullptr) {
    run([port](CancelToken) -> QCoro::Task<> {
      auto polling = port->poll(true);
      co_await polling;
    });
  }
  run([this](CancelToken) { return reloadTraining(); });
}

void DraftsStore::enqueue(std::function<QCoro::Task<>()> operation) {
  chain_.push_back(std::move(operation));
  // A single runner works through the chain. While it runs, adding to the queue is enough, as its
  // loop picks the operation up; once it has ended, a new one is started.
  if (!chainRunner_.isRunning()) {
    chainRunner_ = TaskHandle::start([this](CancelToken cancel) { return drainChain(cancel); });
  }
}

QCoro::Task<> DraftsStore::drainChain(CancelToken cancel) {
  QPointer<DraftsStore> self(this);
  // `self` is tested first because the other conditions follow a wait during which the store may
  // have gone, and `chain_` is its member. Awaiting each operation before taking the next is what
  // keeps the requests in order.
  while (self && !cancel.isCancelled() && !chain_.empty()) {
    // Held in this frame: the operation's task may outlive its place in the queue.
    const std::function<QCoro::Task<>()> operation = std::move(chain_.front());
    chain_.pop_front();
    auto running = operation();
    co_await running;
  }
}

} // namespace vto
