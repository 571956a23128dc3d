#include "inboxsetup/InboxSetupStore.h"

#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "models/inboxsetup/RequestsInboxSetup.h"

namespace vto {

namespace {

using namespace std::chrono_literals;

// The list while some project runs, and otherwise.
constexpr Clock::Duration setupListPollBusy = 2s;
constexpr Clock::Duration setupListPollIdle = 10s;
// A run's first wait, and the further wait of a run that is not moving.
constexpr Clock::Duration setupRunPollFirst = 2s;
constexpr Clock::Duration setupRunPollFurther = 8s;
constexpr qsizetype setupClosedRunsKept = 4;

} // namespace

void InboxSetupStore::startListPoller() {
  if (listPoller_) {
    return;
  }
  listPoller_ =
      TaskHandle::start([this](CancelToken cancel) { return pollList(std::move(cancel)); });
}

void InboxSetupStore::stopListPoller() {
  listPoller_.reset();
}

QCoro::Task<> InboxSetupStore::pollList(CancelToken cancel) {
  QPointer<InboxSetupStore> self(this);
  while (!cancel.isCancelled()) {
    WorkspaceSession *session = self ? self->liveSession() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    // Chosen before each sleep, from the list as it is then; a failed fetch changes nothing.
    const Clock::Duration wait = self->anyProjectRunning() ? setupListPollBusy : setupListPollIdle;
    if (!co_await session->clock().sleep(wait, cancel) || !self) {
      co_return;
    }
    session = self->liveSession();
    if (session == nullptr) {
      co_return;
    }
    auto sending = session->send(Requests::setupProjects(false), cancel);
    auto answer = co_await sending;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    if (!answer) {
      // Silent: the held list, the toasts and the selection stay as they are.
      continue;
    }
    const SetupProjectPage *held = self->projects_->value();
    if (held == nullptr || *held != *answer) {
      self->projects_->set(std::move(*answer));
    }
  }
}

void InboxSetupStore::startRunPoller(const QString &projectId) {
  closedRuns_.removeAll(projectId);
  openProjects_.insert(projectId);
  if (runPollers_.contains(projectId)) {
    return;
  }
  runPollers_.emplace(projectId, TaskHandle::start([this, projectId](CancelToken cancel) {
                        return pollRun(projectId, std::move(cancel));
                      }));
}

void InboxSetupStore::stopRunPoller(const QString &projectId) {
  runPollers_.erase(projectId);
  openProjects_.remove(projectId);
  closedRuns_.removeAll(projectId);
  closedRuns_.append(projectId);
  QHash<QString, std::optional<SetupRun>> runs = runs_;
  while (closedRuns_.size() > setupClosedRunsKept) {
    const QString oldest = closedRuns_.takeFirst();
    runs.remove(oldest);
    storedTickets_.remove(oldest);
  }
  setRuns(std::move(runs));
}

QCoro::Task<> InboxSetupStore::pollRun(QString projectId, CancelToken cancel) {
  QPointer<InboxSetupStore> self(this);
  while (!cancel.isCancelled()) {
    WorkspaceSession *session = self ? self->liveSession() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    if (!co_await session->clock().sleep(setupRunPollFirst, cancel) || !self) {
      co_return;
    }
    // A live run that is running or paused is fetched now; anything else waits longer.
    const SetupRun *run = self->runOf(projectId);
    if (run == nullptr || !run->isLive() || run->control == RunControl::terminated) {
      session = self->liveSession();
      if (session == nullptr) {
        co_return;
      }
      if (!co_await session->clock().sleep(setupRunPollFurther, cancel) || !self) {
        co_return;
      }
    }
    if (self->liveSession() == nullptr) {
      co_return;
    }
    // A failed fetch is silent and the next one keeps the usual pace.
    auto fetching = self->loadLatestRun(projectId, true, cancel);
    co_await fetching;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
  }
}

} // namespace vto
