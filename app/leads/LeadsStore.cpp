/*
 * Keeps the leads page's state for one workspace session and starts the loads that fill it. A
 * registration builds the store when a session asks for one, attaches the session and queues a
 * delayed preload, which ends in the same once-only load the page can call itself. Background work
 * is held in task handles, so that a session's end or replacement can cancel it in one place.
 * Coroutines here may outlive the store, so after an await they check a guarded pointer before
 * touching members. View choices pass through setters that signal only real changes, two of them
 * also writing to the settings.
 */
#include "leads/LeadsStore.h"

#include "leads/LeadResults.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "platform/StandardDefaults.h"

#include <QVariant>

#include <algorithm>

namespace vto {

using namespace std::chrono_literals;

namespace {

// The session must be set before the preload is asked for: preload() returns at once while the
// store has no live session.
const PageStore::Registration
    leadsPageRegistration(Page::leads, [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
      auto store = std::make_unique<LeadsStore>();
      store->setSession(&session);
      store->preload();
      return store;
    });

// A new session's leads load waits this long, so that a workspace passed through quickly
// costs nothing.
constexpr Clock::Duration preloadDelay = 1s;

template <typename T> bool neverEmpty(const T &) {
  return false;
}

// The stored column choice: a map of lists of texts. One value of another kind makes the
// whole choice unreadable.
QMap<QString, QStringList> readColumnChoice() {
  // A key never stored gives an invalid variant, which fails the map check and so reads as no
  // choice: shownColumns() then falls back to the defaults.
  const QVariant stored = StandardDefaults::value(QLatin1String(LeadsStore::columnsKey));
  if (stored.typeId() != QMetaType::QVariantMap) {
    return {};
  }
  QMap<QString, QStringList> choice;
  const QVariantMap map = stored.toMap();
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    const QVariant &value = it.value();
    // Both a text list and a list of variants are accepted as a database's columns; only the
    // second form needs its items checked one by one.
    if (value.typeId() == QMetaType::QStringList) {
      choice.insert(it.key(), value.toStringList());
      continue;
    }
    if (value.typeId() != QMetaType::QVariantList) {
      return {};
    }
    QStringList columns;
    for (const QVariant &column : value.toList()) {
      if (column.typeId() != QMetaType::QString) {
        // Returning here also drops the databases already read, so a single bad item puts every
        // database back on its default columns.
        return {};
      }
      columns.append(column.toString());
    }
    choice.insert(it.key(), columns);
  }
  return choice;
}

// Each list goes out as a list of values inside the map, never as a bare text list: an INI
// file gives a one-item text list back as plain text, and an empty one as nothing.
void writeColumnChoice(const QMap<QString, QStringList> &choice) {
  QVariantMap map;
  for (auto it = choice.cbegin(); it != choice.cend(); ++it) {
    QVariantList columns;
    columns.reserve(it.value().size());
    for (const QString &column : it.value()) {
      columns.append(column);
    }
    map.insert(it.key(), columns);
  }
  StandardDefaults::setValue(QLatin1String(LeadsStore::columnsKey), map);
}

} // namespace

QString LeadsStore::rawValue(Tab tab) {
  switch (tab) {
  case Tab::search:
    return QStringLiteral("search");
  case Tab::lists:
    return QStringLiteral("lists");
  }
  return {};
}

std::optional<LeadsStore::Tab> LeadsStore::tabFromRaw(const QString &raw) {
  // Searching through rawValue() keeps the two directions in step, but a new tab must be added to
  // this list as well as to the switch. The match is exact and case-sensitive: "lists" gives
  // Tab::lists, "Lists" gives nothing.
  for (const Tab tab : {Tab::search, Tab::lists}) {
    if (rawValue(tab) == raw) {
      return tab;
    }
  }
  return std::nullopt;
}

LeadsStore::LeadsStore(QObject *parent)
    : QObject(parent), results_(new LeadResults(LeadSearch{}, this)),
      lists_(new Resource<LeadListPage>(neverEmpty<LeadListPage>, this)),
      archivedLists_(new Resource<LeadListPage>(neverEmpty<LeadListPage>, this)),
      imports_(new Resource<LeadImportPage>(neverEmpty<LeadImportPage>, this)),
      campaignList_(new Resource<CampaignList>(neverEmpty<CampaignList>, this)),
      railed_(StandardDefaults::value(QLatin1String(railKey), false).toBool()),
      columnChoice_(readColumnChoice()) {
  logoCache_.setMaxCost(logoCacheSize);
}

LeadsStore::~LeadsStore() = default;

// Gives null both when the session holds no store for the page and when the one it holds is of
// another type.
LeadsStore *LeadsStore::of(const WorkspaceSession &session) {
  return dynamic_cast<LeadsStore *>(session.store(Page::leads));
}

WorkspaceSession *LeadsStore::session() const {
  return session_;
}

void LeadsStore::setSession(WorkspaceSession *session) {
  // The old session's work is cancelled before the pointer changes, so that it does not carry on
  // under the new session. Directly connected listeners of sessionChanged run before the Search
  // results have been given the new session.
  stopWork();
  session_ = session;
  sessionEnd_ = session != nullptr ? session->lifetime().onCancel([this] { stopWork(); })
                                   : CancelToken::Registration();
  emit sessionChanged();
  results_->setSession(session);
}

// The guarded pointer covers a session already destroyed, hasEnded() one that still exists but is
// over.
bool LeadsStore::alive() const {
  return session_ && !session_->hasEnded();
}

void LeadsStore::stopWork() {
  preload_.cancel();
  poolsTask_.cancel();
  importPoll_.cancel();
  for (TaskHandle &work : work_) {
    work.cancel();
  }
}

void LeadsStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are swept only here, when new work arrives, which keeps the vector from
  // growing: with two finished and one running, the next call leaves two handles.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

void LeadsStore::preload() {
  if (!alive()) {
    return;
  }
  preload_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    const QPointer<LeadsStore> self(this);
    const QPointer<WorkspaceSession> session = session_;
    if (!co_await session->clock().sleep(preloadDelay, cancel)) {
      co_return;
    }
    // Store and session may both have gone during the sleep, so the guarded copies are checked
    // before either is used again.
    if (!self || !session || session->hasEnded()) {
      co_return;
    }
    // Only the session shown then: one passed through within the second is not loaded.
    const AppModel *app = session->app();
    if (app == nullptr || app->session().get() != session.data()) {
      co_return;
    }
    // The preload's token is passed on, so cancelling the preload also cancels a load it has
    // begun, and load() then allows another try. If the page has loaded meanwhile, this call
    // returns at once.
    auto loading = self->load(cancel);
    co_await loading;
  });
}

void LeadsStore::setTab(Tab tab) {
  if (tab_ != tab) {
    tab_ = tab;
    emit tabChanged();
  }
}

void LeadsStore::setShowArchived(bool show) {
  if (showArchived_ != show) {
    showArchived_ = show;
    emit showArchivedChanged();
  }
}

void LeadsStore::setOpenGroups(const QSet<QString> &keys) {
  if (openGroups_ != keys) {
    openGroups_ = keys;
    emit openGroupsChanged();
  }
}

void LeadsStore::setShownExcludes(const QSet<QString> &keys) {
  if (shownExcludes_ != keys) {
    shownExcludes_ = keys;
    emit shownExcludesChanged();
  }
}

void LeadsStore::setRailed(bool railed) {
  // The write comes before the comparison, so an equal value is stored again but not signalled.
  StandardDefaults::setValue(QLatin1String(railKey), railed);
  if (railed_ != railed) {
    railed_ = railed;
    emit railedChanged();
  }
}

void LeadsStore::setColumnChoice(const QMap<QString, QStringList> &choice) {
  writeColumnChoice(choice);
  if (columnChoice_ != choice) {
    columnChoice_ = choice;
    emit columnChoiceChanged();
  }
}

// Any key other than the two named, an empty one included, gets the last set.
QSet<QString> LeadsStore::defaultColumns(const QString &database) {
  if (database == QLatin1String("linkedin")) {
    return {QStringLiteral("title"), QStringLiteral("company"), QStringLiteral("email"),
            QStringLiteral("location"), QStringLiteral("linkedin")};
  }
  if (database == QLatin1String("instagram")) {
    return {QStringLiteral("instagram"), QStringLiteral("industry"), QStringLiteral("followers"),
            QStringLiteral("email"), QStringLiteral("location")};
  }
  return {QStringLiteral("title"), QStringLiteral("company"), QStringLiteral("email"),
          QStringLiteral("location")};
}

QSet<QString> LeadsStore::shownColumns(const QString &database) const {
  // A stored empty list counts as a choice and shows no columns; only a missing entry brings the
  // defaults.
  const auto found = columnChoice_.constFind(database);
  if (found == columnChoice_.constEnd()) {
    return defaultColumns(database);
  }
  return QSet<QString>(found->cbegin(), found->cend());
}

// The first toggle turns the defaults into a stored choice. With nothing stored for "linkedin",
// toggling "email" removes it from the five defaults and stores company, linkedin, location,
// title. Toggling it back stores all five, which still counts as a choice until resetColumns().
void LeadsStore::toggleColumn(const QString &column, const QString &database) {
  QSet<QString> shown = shownColumns(database);
  if (!shown.remove(column)) {
    shown.insert(column);
  }
  // A set has no fixed order; sorting makes equal choices equal lists, so setColumnChoice() does
  // not signal a change that is only one of order.
  QStringList sorted(shown.cbegin(), shown.cend());
  // Plain string order: UTF-16 code units, as QString compares.
  std::sort(sorted.begin(), sorted.end());
  QMap<QString, QStringList> choice = columnChoice_;
  choice.insert(database, sorted);
  setColumnChoice(choice);
}

void LeadsStore::resetColumns(const QString &database) {
  QMap<QString, QStringList> choice = columnChoice_;
  // Removing the entry, rather than storing the defaults, lets the database follow
  // defaultColumns() if that set changes later.
  choice.remove(database);
  setColumnChoice(choice);
}

// The pointer returned stays owned by the map. A new result set takes the session held at that
// moment and is narrowed to its list by the "list" search value.
LeadResults *LeadsStore::listResults(const QString &listId) {
  auto found = listPages_.find(listId);
  if (found == listPages_.end()) {
    LeadSearch search;
    search.setValue(QStringLiteral("list"), listId);
    auto made = std::make_unique<LeadResults>(search);
    made->setSession(session_);
    found = listPages_.emplace(listId, std::move(made)).first;
  }
  return found->second.get();
}

QCoro::Task<> LeadsStore::loadAll(CancelToken cancel) {
  // All six are under way before the first is awaited; each applies its own answer.
  auto page = results_->refresh(cancel);
  auto pools = loadPools(cancel);
  auto totals = loadTotals(cancel);
  auto saved = loadSaved(cancel);
  auto lists = loadListsInto(false, cancel);
  auto usage = loadUnlockUsage(cancel);
  // From here only the local tasks are used, no members, so the store may go while they are
  // awaited. The whole ends when the slowest has ended.
  co_await page;
  co_await pools;
  co_await totals;
  co_await saved;
  co_await lists;
  co_await usage;
}

QCoro::Task<> LeadsStore::load(CancelToken cancel) {
  if (loaded_) {
    co_return;
  }
  // Set before the first await, so a second call made during the load returns at once instead of
  // sending everything twice. That caller does not wait for the running load.
  loaded_ = true;
  const QPointer<LeadsStore> self(this);
  auto loading = loadAll(cancel);
  co_await loading;
  // Only cancellation reopens the first load; one that ran to its end without being cancelled
  // counts as done whatever its answers were.
  if (self && cancel.isCancelled()) {
    self->loaded_ = false;
  }
}

QCoro::Task<> LeadsStore::refresh(CancelToken cancel) {
  facetCache_.clear();
  const QPointer<LeadsStore> self(this);
  auto loading = loadAll(cancel);
  co_await loading;
  // The archived lists are reloaded only if they are shown once the other loads have ended, so a
  // switch made meanwhile counts.
  if (!self || !self->alive() || !self->showArchived_) {
    co_return;
  }
  auto archived = self->loadListsInto(true, cancel);
  co_await archived;
}

bool LeadsStore::hasData() const {
  return !results_->page().isLoading();
}

void LeadsStore::refresh() {
  const AppModel *app = session_ ? session_->app() : nullptr;
  // Without a session or an app there is no route to read, and the refresh of everything is taken.
  const std::optional<QString> open = app != nullptr ? app->router()->leadList() : std::nullopt;
  if (open) {
    LeadResults *list = listResults(*open);
    run([list = QPointer<LeadResults>(list)](CancelToken cancel) -> QCoro::Task<> {
      if (list) {
        auto refreshing = list->refresh(cancel);
        co_await refreshing;
      }
    });
  } else {
    run([this](CancelToken cancel) { return refresh(std::move(cancel)); });
  }
}

// Only what can be fetched again is dropped. Result sets, lists and view choices stay, and so does
// the record of hosts without a logo.
void LeadsStore::trim() {
  facetCache_.clear();
  details_.clear();
  logoCache_.clear();
}

} // namespace vto
