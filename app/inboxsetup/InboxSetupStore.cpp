/*
 * Holds the state behind the inbox setup page and keeps its lists, runs and selection in step as
 * answers arrive. refreshProjects loads the active list and prunes the selection; loadLatestRun
 * fetches a run, storeRun accepts it by its ticket, and replaceProject carries its summary into
 * the lists. The setters compare first and signal only a difference. A coroutine may resume after
 * the store has gone, so each checks a guarded pointer after waiting, before it touches a member.
 */
#include "inboxsetup/InboxSetupStore.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "models/inboxsetup/RequestsInboxSetup.h"

#include <algorithm>

namespace vto {

namespace {

// Constructing this object is its whole purpose: it registers the maker of the store for the page.
// The maker sets the session before it hands the store over.
const PageStore::Registration
    inboxSetupPageRegistration(Page::inboxSetup,
                               [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                                 auto store = std::make_unique<InboxSetupStore>();
                                 store->setSession(&session);
                                 return store;
                               });

bool inboxSetupStorePageIsEmpty(const SetupProjectPage &page) {
  return page.items.isEmpty();
}

qsizetype inboxSetupStoreIndexOf(const SetupProjectPage &page, const QString &id) {
  const auto found = std::find_if(page.items.cbegin(), page.items.cend(),
                                  [&id](const SetupProject &item) { return item.id == id; });
  return found == page.items.cend() ? -1 : found - page.items.cbegin();
}

} // namespace

// The task in lifetime_ ends at once; it is there for the token that lifetime() gives out.
InboxSetupStore::InboxSetupStore(QObject *parent)
    : QObject(parent), projects_(new Resource<SetupProjectPage>(inboxSetupStorePageIsEmpty, this)),
      archived_(new Resource<SetupProjectPage>(inboxSetupStorePageIsEmpty, this)),
      lifetime_(TaskHandle::start([]() -> QCoro::Task<> { co_return; })),
      turns_([this](const QString &id, bool active) { setBusyFromTurns(id, active); }) {
  // Every change of the list passes through its state; connected first, so that nothing which
  // follows the list can select all from the ids of the list before.
  connect(projects_, &ResourceBase::stateChanged, this, [this] { allIds_.reset(); });
}

// The handles cancel the pollers and the store's work; each ends at its next resumption.
InboxSetupStore::~InboxSetupStore() = default;

InboxSetupStore *InboxSetupStore::of(const WorkspaceSession &session) {
  return dynamic_cast<InboxSetupStore *>(session.store(Page::inboxSetup));
}

WorkspaceSession *InboxSetupStore::session() const {
  return session_;
}

void InboxSetupStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

WorkspaceSession *InboxSetupStore::liveSession() const {
  // The session object can still exist after it has ended, so a non-null pointer alone is not
  // enough.
  return session_ && !session_->hasEnded() ? session_.data() : nullptr;
}

void InboxSetupStore::startWork(std::function<QCoro::Task<>(CancelToken)> work) {
  // Nothing removes a handle when its work ends, so the finished ones are swept out here, before
  // the next is added.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

bool InboxSetupStore::hasData() const {
  return !projects_->isLoading();
}

void InboxSetupStore::refresh() {
  if (liveSession() == nullptr) {
    return;
  }
  startWork([this](CancelToken cancel) -> QCoro::Task<> {
    // The members are used through this only up to the first wait; after it, self tells whether
    // the store is still there.
    QPointer<InboxSetupStore> self(this);
    auto refreshing = refreshProjects(cancel);
    co_await refreshing;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    // Asked again, because the session may have ended while the list was loading.
    WorkspaceSession *session = self->liveSession();
    const AppModel *app = session != nullptr ? session->app() : nullptr;
    if (app == nullptr) {
      co_return;
    }
    // Read after the list has loaded, so the run fetched is that of the project open now, not of
    // one left meanwhile.
    const std::optional<QString> open = app->router()->inboxSetupProject();
    if (!open) {
      co_return;
    }
    auto loading = self->loadLatestRun(*open, false, cancel);
    co_await loading;
  });
}

// Notifying fields

void InboxSetupStore::setRuns(QHash<QString, std::optional<SetupRun>> runs) {
  if (runs_ != runs) {
    runs_ = std::move(runs);
    emit runsChanged();
  }
}

void InboxSetupStore::setRunLoading(const QString &projectId, bool loading) {
  // Equal means the project is already in the wanted state: held and loading, or not held and not
  // loading. No signal is sent then.
  if (runLoading_.contains(projectId) == loading) {
    return;
  }
  if (loading) {
    runLoading_.insert(projectId);
  } else {
    runLoading_.remove(projectId);
  }
  emit runLoadingChanged();
}

void InboxSetupStore::setBusy(const QString &projectId, bool busy) {
  if (busy_.contains(projectId) == busy) {
    return;
  }
  if (busy) {
    busy_.insert(projectId);
  } else {
    busy_.remove(projectId);
  }
  emit busyChanged();
}

void InboxSetupStore::setSelected(QSet<QString> selected) {
  if (selected_ != selected) {
    selected_ = std::move(selected);
    emit selectedChanged();
  }
}

void InboxSetupStore::setPhoto(const QString &projectId, const QByteArray &bytes, qint64 version) {
  // The version is noted even when the bytes are the same, and without a signal, since
  // photosChanged tells of the bytes alone.
  photoVersions_.insert(projectId, version);
  const auto held = photos_.constFind(projectId);
  if (held == photos_.cend() || *held != bytes) {
    photos_.insert(projectId, bytes);
    emit photosChanged();
  }
}

// Lookups

const SetupRun *InboxSetupStore::runOf(const QString &projectId) const {
  const auto held = runs_.constFind(projectId);
  // A missing key and a key without a run both give null. The pointer leads into runs_, so don't
  // keep it across a wait or a change of the runs.
  return held != runs_.cend() && held->has_value() ? &**held : nullptr;
}

std::optional<SetupProject> InboxSetupStore::project(const QString &id) const {
  for (const Resource<SetupProjectPage> *holder : {projects_, archived_}) {
    if (const SetupProjectPage *page = holder->value()) {
      if (const qsizetype at = inboxSetupStoreIndexOf(*page, id); at >= 0) {
        return page->items.at(at);
      }
    }
  }
  return std::nullopt;
}

bool InboxSetupStore::anyProjectRunning() const {
  const SetupProjectPage *page = projects_->value();
  return page != nullptr &&
         std::any_of(page->items.cbegin(), page->items.cend(), [](const SetupProject &item) {
           return item.lastRun && item.lastRun->running > 0;
         });
}

QList<SetupProject> InboxSetupStore::selectedProjects() const {
  QList<SetupProject> chosen;
  if (const SetupProjectPage *page = projects_->value()) {
    // Walking the list and not the set gives list order, and leaves out a selected id that is not
    // listed.
    for (const SetupProject &item : page->items) {
      if (selected_.contains(item.id)) {
        chosen.append(item);
      }
    }
  }
  return chosen;
}

// Loading

QCoro::Task<> InboxSetupStore::refreshProjects(CancelToken cancel) {
  if (liveSession() == nullptr) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  auto loading = projects_->load(
      [session, cancel]() -> QCoro::Task<std::expected<SetupProjectPage, APIError>> {
        if (!session) {
          // With the session gone nothing can be sent, so the load ends as a cancelled one.
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::setupProjects(false), cancel);
        co_return co_await sending;
      },
      // The toast says only what went wrong: the list is what the page shows.
      [session](const APIError &error) {
        if (session) {
          session->report(error);
        }
      });
  co_await loading;
  if (!self) {
    co_return;
  }
  // With a, b and c selected and a list that now holds a, c and d, a and c stay selected. This
  // also runs after a failed load, against whatever page is held; with none held the selection
  // becomes empty.
  QSet<QString> kept;
  if (const SetupProjectPage *page = self->projects_->value()) {
    for (const SetupProject &item : page->items) {
      if (self->selected_.contains(item.id)) {
        kept.insert(item.id);
      }
    }
  }
  self->setSelected(std::move(kept));
}

QCoro::Task<> InboxSetupStore::loadLatestRun(QString projectId, bool quiet, CancelToken cancel) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  if (!quiet) {
    setRunLoading(projectId, true);
  }
  // Taken right before sending, so that the numbers follow the order in which the requests go out.
  const RunTicket ticket = nextRunTicket();
  auto sending = session->send(Requests::latestSetupRun(projectId), std::move(cancel));
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    self->storeRun(projectId, *answer, ticket);
  } else if (!quiet && self->session_) {
    self->session_->report(answer.error(), QStringLiteral("Couldn\u2019t load the run."));
  }
  // Reached after success and failure alike, and also when storeRun turned the answer down, so the
  // loading mark is taken off in each case.
  if (!quiet) {
    self->setRunLoading(projectId, false);
  }
}

bool InboxSetupStore::storeRun(const QString &projectId, const std::optional<SetupRun> &run,
                               RunTicket ticket) {
  // Answers may come back in any order: one sent before the stored run is older than it.
  if (const auto stored = storedTickets_.constFind(projectId);
      stored != storedTickets_.cend() && ticket < *stored) {
    return false;
  }
  // Noted even if the run itself is unchanged, so that an older answer still loses. If 5 and 6 are
  // sent and 6 arrives first, 5 is dropped when it comes.
  storedTickets_.insert(projectId, ticket);
  const auto held = runs_.constFind(projectId);
  if (held == runs_.cend() || *held != run) {
    QHash<QString, std::optional<SetupRun>> runs = runs_;
    runs.insert(projectId, run);
    setRuns(std::move(runs));
  }
  if (run) {
    // This is a copy; the edit reaches the lists only through replaceProject. An answer without a
    // run leaves the project's last run as it was.
    if (std::optional<SetupProject> held = project(projectId)) {
      held->lastRun = SetupLastRun::of(*run);
      replaceProject(*held);
    }
  }
  return true;
}

void InboxSetupStore::replaceProject(const SetupProject &project) {
  // An id that neither list holds gives no value, which never equals a project. The loop below
  // then skips both lists, so nothing is inserted here.
  if (const std::optional<SetupProject> held = this->project(project.id); held == project) {
    return;
  }
  for (Resource<SetupProjectPage> *holder : {projects_, archived_}) {
    const SetupProjectPage *page = holder->value();
    // Checked before the update, so a list without the project is not touched and the index used
    // in the edit is never -1.
    if (page == nullptr || inboxSetupStoreIndexOf(*page, project.id) < 0) {
      continue;
    }
    holder->update([&project](SetupProjectPage &edited) {
      edited.items[inboxSetupStoreIndexOf(edited, project.id)] = project;
    });
  }
}

// Memory pressure

void InboxSetupStore::trimCaches() {
  clearChecks();
  QHash<QString, std::optional<SetupRun>> runs = runs_;
  for (const QString &id : std::as_const(closedRuns_)) {
    runs.remove(id);
    // The ticket leaves with its run, so that the next answer for the project is stored as a first
    // one.
    storedTickets_.remove(id);
  }
  closedRuns_.clear();
  setRuns(std::move(runs));
}

// Selection

void InboxSetupStore::toggleSelection(const QString &projectId, bool range) {
  const SetupProjectPage *page = projects_->value();
  // The index stays -1 without Shift, without an anchor, without a held list, or when the anchor
  // has left the list. The click then toggles its one project.
  const qsizetype from =
      range && anchor_ && page != nullptr ? inboxSetupStoreIndexOf(*page, *anchor_) : qsizetype(-1);
  const qsizetype to =
      from >= 0 && page != nullptr ? inboxSetupStoreIndexOf(*page, projectId) : qsizetype(-1);
  QSet<QString> selected = selected_;
  if (from >= 0 && to >= 0) {
    // The span follows the clicked project: it was selected, so the span is cleared.
    const bool clear = selected.contains(projectId);
    // With the anchor at index 1 and a click on an unselected project at 3, items 1, 2 and 3 are
    // added. Taking the smaller index first makes a click above the anchor work the same way.
    for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
      if (clear) {
        selected.remove(page->items.at(i).id);
      } else {
        selected.insert(page->items.at(i).id);
      }
    }
    // The anchor is left alone, so a further Shift-click spans from the same starting point.
    setSelected(std::move(selected));
    return;
  }
  if (!selected.remove(projectId)) {
    selected.insert(projectId);
  }
  // Set before the selection, so that a slot on selectedChanged already reads the new anchor. A
  // click that deselects moves it too.
  anchor_ = projectId;
  setSelected(std::move(selected));
}

void InboxSetupStore::selectAll() {
  // Rebuilt only after the list's state has changed. While no page is held the set is empty, so
  // selecting all then empties the selection.
  if (!allIds_) {
    QSet<QString> all;
    if (const SetupProjectPage *page = projects_->value()) {
      all.reserve(page->items.size());
      for (const SetupProject &item : page->items) {
        all.insert(item.id);
      }
    }
    allIds_ = std::move(all);
  }
  setSelected(*allIds_);
}

void InboxSetupStore::clearSelection() {
  // The anchor stays, so a later Shift-click can still start its range there.
  setSelected({});
}

} // namespace vto
