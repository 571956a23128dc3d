/*
 * Keeps the state of a thread list and its open conversation, and fills it through coroutines that
 * send requests over the session. Coroutines that touch the store or the session after a wait
 * first check a `QPointer`, since either may be gone by then. Each refresh raises
 * `listGeneration_`, so a next page requested before it is dropped, and `heldFilter_` keeps the
 * filter that the held cursor came from. Work the store starts itself goes through `start`, which
 * ties it to the session's lifetime, so the session must be set before anything is loaded.
 */
#include "inbox/InboxStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "core/ports/NotifierPort.h"

#include "api/Clock.h"
#include "models/inbox/RequestsInbox.h"
#include "models/workspace/Role.h"
#include "overlays/widgets/ListEnd.h"

#include <QSet>

#include <algorithm>

namespace vto {

namespace {

bool pageIsEmpty(const ThreadPage &page) {
  return page.items.isEmpty();
}

bool neverEmpty(const ThreadDetail &) {
  return false;
}

// A handle that runs nothing of its own, only cancelled.
TaskHandle cancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

} // namespace

InboxStore::InboxStore(QObject *parent)
    : QObject(parent), threads_(new Resource<ThreadPage>(pageIsEmpty, this)),
      detail_(new Resource<ThreadDetail>(neverEmpty, this)) {}

InboxStore::~InboxStore() = default;

WorkspaceSession *InboxStore::session() const {
  return session_;
}

void InboxStore::setSession(WorkspaceSession *session) {
  if (session_ == session) {
    return;
  }
  if (session_) {
    // Without this, the session being replaced could still raise the new-mail flag here.
    disconnect(session_, nullptr, this, nullptr);
  }
  session_ = session;
  if (session != nullptr) {
    connect(session, &WorkspaceSession::newMailNoted, this, [this] { setNewMail(true); });
  }
  emit sessionChanged();
}

// A session can still exist after it has ended. Both cases come back as null, so callers need a
// single check before they send anything.
WorkspaceSession *InboxStore::liveSession() const {
  return session_ && !session_->hasEnded() ? session_.data() : nullptr;
}

void InboxStore::setSection(InboxSection section) {
  if (section_ != section) {
    section_ = section;
    emit sectionChanged();
  }
}

void InboxStore::setFilter(const ThreadFilter &filter) {
  if (filter_ == filter) {
    return;
  }
  // Stored before the reload starts, because `refresh` takes its own copy of `filter_` when it
  // begins.
  filter_ = filter;
  emit filterChanged();
  // No refresh is cancelled: the list applies only the answer of its newest load.
  run([this](CancelToken cancel) { return refresh(std::move(cancel)); });
}

void InboxStore::setOpenId(const std::optional<QString> &id) {
  if (openId_ != id) {
    openId_ = id;
    emit openIdChanged();
  }
}

void InboxStore::setLoadingMore(bool loadingMore) {
  if (loadingMore_ != loadingMore) {
    loadingMore_ = loadingMore;
    emit loadingMoreChanged();
  }
}

void InboxStore::setPolling(bool polling) {
  if (polling_ != polling) {
    polling_ = polling;
    emit pollingChanged();
  }
}

void InboxStore::setSending(bool sending) {
  if (sending_ != sending) {
    sending_ = sending;
    emit sendingChanged();
  }
}

void InboxStore::setLabels(const QList<ReplyLabel> &labels) {
  if (labels_ == labels) {
    return;
  }
  labels_ = labels;
  // The index holds positions in `labels_`, so it is rebuilt whenever the list changes and before
  // the signal lets anyone look a label up. Keys a, b, a give a the index 0 and b the index 1.
  labelIndex_.clear();
  labelIndex_.reserve(labels_.size());
  for (qsizetype i = 0; i < labels_.size(); ++i) {
    // The first entry of a key wins, as a scan from the front would find it.
    if (!labelIndex_.contains(labels_[i].key)) {
      labelIndex_.insert(labels_[i].key, i);
    }
  }
  emit labelsChanged();
}

void InboxStore::setNewMail(bool newMail) {
  if (newMail_ != newMail) {
    newMail_ = newMail;
    emit newMailChanged();
  }
}

void InboxStore::setSyncedAt(const QDateTime &at) {
  if (syncedAt_ != at) {
    syncedAt_ = at;
    emit syncedAtChanged();
  }
}

// The pointer leads into `labels_`, so it must not be kept across a call to `setLabels`.
const ReplyLabel *InboxStore::workspaceLabel(const ThreadLabel &label) const {
  const auto found = labelIndex_.constFind(label.rawValue);
  return found == labelIndex_.cend() ? nullptr : &labels_[*found];
}

std::optional<QString> InboxStore::labelText(const std::optional<ThreadLabel> &label) const {
  if (!label) {
    return std::nullopt;
  }
  if (const ReplyLabel *own = workspaceLabel(*label)) {
    return own->name;
  }
  return label->text();
}

BadgeTone InboxStore::labelTone(const std::optional<ThreadLabel> &label) const {
  if (!label) {
    return BadgeTone::neutral;
  }
  const ReplyLabel *own = workspaceLabel(*label);
  // An entry that does not say whether it is built in counts as the workspace's own. Its sentiment
  // then decides: "positive" gives `success`, "negative" gives `warning`, anything else `neutral`.
  // A built-in entry keeps the built-in tone, although `labelText` still uses the workspace's name
  // for it.
  if (own != nullptr && !own->builtIn.value_or(false)) {
    if (own->sentiment == QLatin1String("positive")) {
      return BadgeTone::success;
    }
    if (own->sentiment == QLatin1String("negative")) {
      return BadgeTone::warning;
    }
    return BadgeTone::neutral;
  }
  return label->tone();
}

std::optional<InboxThread> InboxStore::openThread() const {
  if (!openId_) {
    return std::nullopt;
  }
  // The list row wins when there is one. The conversation covers an open thread that is not in the
  // loaded pages, and its id is compared because it can still belong to the thread opened before.
  if (const ThreadPage *page = threads_->value()) {
    for (const InboxThread &item : page->items) {
      if (item.id == *openId_) {
        return item;
      }
    }
  }
  if (const ThreadDetail *shown = detail_->value(); shown && shown->thread.id == *openId_) {
    return shown->thread;
  }
  return std::nullopt;
}

TaskHandle InboxStore::start(std::function<QCoro::Task<>(CancelToken)> work) const {
  // Taken when the work starts, so the work stays bound to this session even if the store is given
  // another. Without a session, only the handle can stop it.
  const CancelToken lifetime = session_ ? session_->lifetime() : CancelToken();
  return TaskHandle::start([work = std::move(work), lifetime](CancelToken cancel) -> QCoro::Task<> {
    // Stops when the store goes (its handle is dropped) or when the session ends.
    TaskHandle stopping = cancelSource();
    // Both registrations stay in the coroutine until the work has ended. `stopping` is declared
    // before them and so destroyed after them, as their callbacks refer to it.
    const auto ownerGone = cancel.onCancel([&stopping] { stopping.cancel(); });
    const auto sessionGone = lifetime.onCancel([&stopping] { stopping.cancel(); });
    auto working = work(stopping.token());
    co_await working;
  });
}

void InboxStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are cleared on each new run so the vector does not keep growing. Running ones
  // must stay, because dropping a handle stops its work.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(start(std::move(work)));
}

QCoro::Task<> InboxStore::loadIfNeeded(CancelToken cancel) {
  if (loaded_) {
    co_return;
  }
  // Set before the first wait, so a second call made meanwhile returns at once instead of loading
  // twice. That caller does not wait for the data.
  loaded_ = true;
  QPointer<InboxStore> self(this);
  // Both start before either is awaited: they run side by side.
  auto refreshing = refresh(cancel);
  auto labelling = loadLabels(cancel);
  co_await refreshing;
  co_await labelling;
  // Only cancellation resets the flag. A load that failed with an error still counts as the first
  // one, and a later reload has to come from `refresh`.
  if (self && cancel.isCancelled()) {
    loaded_ = false;
  }
}

QCoro::Task<> InboxStore::refresh(CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  const ThreadFilter filter = filter_;
  // Of two overlapping refreshes numbered 1 and 2, the first finds the counter at 2 when it
  // resumes and leaves `heldFilter_` alone, as the list belongs to the second.
  const qint64 generation = ++listGeneration_;
  const auto answered = std::make_shared<bool>(false);
  auto loading = threads_->load(
      [self, filter, cancel, answered]() -> QCoro::Task<std::expected<ThreadPage, APIError>> {
        if (!self) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto fetching = self->loadThreads(filter, cancel);
        auto page = co_await fetching;
        *answered = page.has_value();
        co_return page;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  // After a failed load the list may still hold an earlier page, whose cursor needs the earlier
  // filter, so `heldFilter_` moves only with a page that arrived.
  if (*answered && generation == listGeneration_) {
    heldFilter_ = filter;
  }
  setSyncedAt(session->clock().now());
  setNewMail(false);
}

QCoro::Task<std::expected<ThreadPage, APIError>> InboxStore::loadThreads(ThreadFilter filter,
                                                                         CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto sending = session->send(Requests::threads(filter, std::nullopt), std::move(cancel));
  auto page = co_await sending;
  // A page that arrives after the session has ended is turned into a cancellation, so it never
  // reaches the list.
  if (!session || session->hasEnded()) {
    co_return std::unexpected(APIError::cancelled());
  }
  co_return page;
}

QCoro::Task<> InboxStore::loadLabels(CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  auto sending = session->send(Requests::replyLabels(), std::move(cancel));
  auto answer = co_await sending;
  if (!self || !session || session->hasEnded() || !answer) {
    co_return;
  }
  setLabels(answer->items);
}

QCoro::Task<> InboxStore::loadMore(bool hold, CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  // `loadingMore_` also serves as the lock against a second next page. Each exit below must
  // therefore clear it as long as the store exists, or no further page could load.
  if (!session || loadingMore_) {
    co_return;
  }
  const ThreadPage *held = threads_->value();
  // An empty cursor would ask for the first page again.
  if (held == nullptr || !held->nextCursor || held->nextCursor->isEmpty()) {
    co_return;
  }
  // A next page of a list being replaced would join the new list.
  if (threads_->refreshing()) {
    co_return;
  }
  QPointer<InboxStore> self(this);
  // Copied before the wait, because a reload meanwhile may replace the page that `held` points to.
  const QString cursor = *held->nextCursor;
  Clock &clock = session->clock();
  // Measured from before the request, so the time spent waiting for the answer counts towards the
  // hold.
  const Clock::Duration startedAt = clock.uptime();
  const qint64 generation = listGeneration_;
  setLoadingMore(true);
  // The cursor belongs to the filter its page was loaded with.
  auto sending = session->send(Requests::threads(heldFilter_, cursor), cancel);
  auto next = co_await sending;
  if (!self) {
    co_return;
  }
  if (!session || session->hasEnded()) {
    setLoadingMore(false);
    co_return;
  }
  if (!next) {
    session->report(next.error());
    setLoadingMore(false);
    co_return;
  }
  if (hold) {
    // A cancelled hold only ends early.
    co_await ListEnd::afterHold(clock, startedAt, cancel);
    if (!self) {
      co_return;
    }
    if (!session || session->hasEnded()) {
      setLoadingMore(false);
      co_return;
    }
  }
  // The generation catches a refresh that both began and ended during the waits, which
  // `refreshing()` alone would miss. The page is then dropped, and the new list keeps its own
  // cursor.
  if (generation == listGeneration_ && !threads_->refreshing()) {
    threads_->update([&next](ThreadPage &page) { mergePage(page, *next); });
  }
  setLoadingMore(false);
}

// Rows can shift between two requests, so a page may repeat threads already held. With a, b, c
// held and c, d arriving, only c is repeated and the result is a, b, c, d. The held copy of c
// stays, and the cursor comes from the new page.
void InboxStore::mergePage(ThreadPage &held, const ThreadPage &next) {
  // Hashing the few new ids and walking the held ones once keeps a long list cheap.
  QSet<QString> repeated;
  {
    QSet<QString> incoming;
    incoming.reserve(next.items.size());
    for (const InboxThread &item : next.items) {
      incoming.insert(item.id);
    }
    for (const InboxThread &item : std::as_const(held.items)) {
      if (incoming.contains(item.id)) {
        repeated.insert(item.id);
      }
    }
  }
  // No reserve of exactly the rows needed: it would leave no room for the following page, so
  // every page would move the whole list; the list's own growth spreads that over many pages.
  for (const InboxThread &item : next.items) {
    if (!repeated.contains(item.id)) {
      held.items.append(item);
    }
  }
  held.nextCursor = next.nextCursor;
}

void InboxStore::open(const std::optional<QString> &threadId) {
  if (threadId == openId_) {
    return;
  }
  // The id has to be set before the task starts, since `loadDetail` reads it from `openId_`.
  // Cancelling the old task spares loading a conversation that is no longer shown.
  setOpenId(threadId);
  detailTask_.cancel();
  if (threadId) {
    detailTask_ = start([this](CancelToken cancel) { return loadDetail(std::move(cancel)); });
  }
}

void InboxStore::move(int by) {
  const ThreadPage *page = threads_->value();
  if (page == nullptr || page->items.isEmpty()) {
    return;
  }
  const qsizetype count = page->items.size();
  qsizetype index = -1;
  if (openId_) {
    const auto found =
        std::find_if(page->items.cbegin(), page->items.cend(),
                     [this](const InboxThread &item) { return item.id == *openId_; });
    if (found != page->items.cend()) {
      index = found - page->items.cbegin();
    }
  }
  // With no open row, the start lies just outside the list. Among 5 rows, a step of 1 goes from -1
  // to 0, the first row, and a step of -1 from 5 to 4, the last. The clamp keeps larger steps in
  // range, and at either end `open` receives the id already open and does nothing.
  if (index < 0) {
    index = by > 0 ? -1 : count;
  }
  const qsizetype target = std::clamp<qsizetype>(index + by, 0, count - 1);
  const QString id = page->items[target].id;
  open(id);
}

QCoro::Task<> InboxStore::loadDetail(CancelToken cancel) {
  QPointer<WorkspaceSession> session = liveSession();
  if (!session || !openId_) {
    co_return;
  }
  const QString requested = *openId_;
  QPointer<InboxStore> self(this);
  const ThreadDetail *shown = detail_->value();
  // Skipped when this thread is already shown, so a reload does not replace its conversation with
  // a bare row.
  if (shown == nullptr || shown->thread.id != requested) {
    // The pane shows the row at once; the conversation follows.
    ThreadDetail provisional;
    provisional.thread = InboxThread::placeholder(requested);
    if (const ThreadPage *page = threads_->value()) {
      for (const InboxThread &item : page->items) {
        if (item.id == requested) {
          provisional.thread = item;
          break;
        }
      }
    }
    detail_->set(std::move(provisional));
  }

  auto loading = session->send(Requests::thread(requested), cancel);
  auto answer = co_await loading;
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  if (!answer) {
    // An empty `openId_` never equals the requested id, so a closed pane stays as quiet as one
    // that moved to another thread.
    if (openId_ == requested) {
      session->report(answer.error(), QStringLiteral("Couldn\u2019t load this conversation."));
    }
    co_return;
  }
  if (openId_ != requested) {
    co_return; // another thread was opened, or the pane closed
  }
  // Read before the answer is moved into the resource. It is the service's state from before this
  // visit and decides whether a mark-as-read request is needed.
  const bool unread = answer->thread.unread;
  detail_->set(std::move(*answer));
  // Below the member role the conversation is shown but the thread stays unread, as no change is
  // sent.
  if (!unread || !session->workspace().role.atLeast(Role::member)) {
    co_return;
  }

  ThreadPatch patch;
  patch.unread = false;
  auto marking = session->send(Requests::updateThread(requested, patch), cancel);
  // Answer or error, the thread was read: the row shows what the user did.
  co_await marking;
  if (!self || !session || session->hasEnded()) {
    co_return;
  }
  mutateThread(requested, [](InboxThread &thread) { thread.unread = false; });
  pokeNotifier();
}

void InboxStore::mutateThread(const QString &id, const std::function<void(InboxThread &)> &change) {
  if (const ThreadPage *page = threads_->value()) {
    const auto found = std::find_if(page->items.cbegin(), page->items.cend(),
                                    [&id](const InboxThread &item) { return item.id == id; });
    if (found != page->items.cend()) {
      // An index rather than the iterator, because writing to the list may detach its shared data
      // and leave the iterator pointing at the old copy.
      const qsizetype index = found - page->items.cbegin();
      threads_->update([&](ThreadPage &held) { change(held.items[index]); });
    }
  }
  // The conversation holds its own copy of the thread, so it is changed separately. The change
  // therefore runs up to twice and should give the same result on each copy.
  if (const ThreadDetail *shown = detail_->value(); shown && shown->thread.id == id) {
    detail_->update([&](ThreadDetail &held) { change(held.thread); });
  }
}

void InboxStore::pokeNotifier() {
  WorkspaceSession *session = liveSession();
  AppModel *app = session != nullptr ? session->app() : nullptr;
  NotifierPort *port = app != nullptr ? app->notifier() : nullptr;
  if (port == nullptr) {
    return;
  }
  // Run as the store's own work, so `loadDetail` finishes without waiting for the poll.
  run([port](CancelToken) -> QCoro::Task<> {
    auto polling = port->poll(true);
    co_await polling;
  });
}

} // namespace vto
