// The figures beside the results (pools, totals, saved searches, unlock usage), the lists'
// fetches, the facet cache, the search edits of the filter panel and the lists' CSV export.
#include "leads/LeadsStore.h"

#include "leads/Assign.h"
#include "leads/EitherCancel.h"
#include "leads/LeadResults.h"

#include "core/WorkspaceSession.h"

#include "models/leads/RequestsLeads.h"

namespace vto {

using namespace std::chrono_literals;

namespace {

// The pools reload after a change made at once.
constexpr Clock::Duration poolsAfterPick = 120ms;
constexpr qint64 facetLimit = 60;

} // namespace

// The assign functions store a value and emit only when assign() reports a change. They leave the
// ticket alone, which lets a loader use them for its own answer; other callers go through the set
// functions.
void LeadsStore::assignPools(const std::optional<LeadPools> &pools) {
  if (assign(pools_, pools)) {
    emit poolsChanged();
  }
}

void LeadsStore::assignTotals(const std::optional<LeadTotals> &totals) {
  if (assign(totals_, totals)) {
    emit totalsChanged();
  }
}

void LeadsStore::assignSaved(const QList<SavedSearch> &saved) {
  if (assign(saved_, saved)) {
    emit savedChanged();
  }
}

void LeadsStore::assignArchivedSaved(const QList<SavedSearch> &saved) {
  if (assign(archivedSaved_, saved)) {
    emit archivedSavedChanged();
  }
}

void LeadsStore::assignUnlockUsage(const std::optional<UnlockUsage> &usage) {
  if (assign(unlockUsage_, usage)) {
    emit unlockUsageChanged();
  }
}

// Raising the ticket voids loads still out. If a load took ticket 4, this makes it 5, and the late
// answer fails the comparison instead of overwriting the newer value. The other set functions work
// the same way with their own tickets.
void LeadsStore::setPools(const std::optional<LeadPools> &pools) {
  ++poolsTicket_;
  assignPools(pools);
}

void LeadsStore::setTotals(const std::optional<LeadTotals> &totals) {
  ++totalsTicket_;
  assignTotals(totals);
}

void LeadsStore::setSaved(const QList<SavedSearch> &saved) {
  ++savedTicket_;
  assignSaved(saved);
}

void LeadsStore::setArchivedSaved(const QList<SavedSearch> &saved) {
  ++archivedSavedTicket_;
  assignArchivedSaved(saved);
}

// applyUnlock comes through here, so a usage load sent before the unlock cannot put the old
// figures back.
void LeadsStore::setUnlockUsage(const std::optional<UnlockUsage> &usage) {
  ++usageTicket_;
  assignUnlockUsage(usage);
}

// Fetches the counts for the current search. A failure is dropped silently and the counts held so
// far stay; of overlapping loads only the latest may store its answer.
QCoro::Task<> LeadsStore::loadPools(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const qint64 ticket = ++poolsTicket_;
  // Kept to compare after the wait. Only values matter here: a change of only, as use() makes,
  // does not make the answer stale.
  const QMap<QString, QString> values = results_->search().values;
  const QPointer<LeadsStore> self(this);
  // Joins the caller's token with the session's lifetime, so either one stops the request. It is a
  // local of the coroutine and so lives until the answer is in.
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::leadPools(results_->search()), stop.token());
  auto answer = co_await sending;
  if (!self || !self->alive() || !answer || ticket != self->poolsTicket_) {
    co_return;
  }
  // The search moved on while the request was out; the reload that change scheduled brings
  // its counts.
  if (self->results_->search().values != values) {
    co_return;
  }
  self->assignPools(*answer);
}

// Waits on the session's clock, then loads. The new task takes the place of the previous one in
// poolsTask_, and the search is read when the load begins, so edits made during the wait are
// included.
void LeadsStore::schedulePoolsReload(Clock::Duration after) {
  poolsTask_ = TaskHandle::start([this, after](CancelToken cancel) -> QCoro::Task<> {
    const QPointer<LeadsStore> self(this);
    const QPointer<WorkspaceSession> session = session_;
    if (!alive()) {
      co_return;
    }
    // The store may be destroyed during the sleep, so self is tested before any member is touched.
    if (!co_await session->clock().sleep(after, cancel) || !self || !self->alive()) {
      co_return;
    }
    auto loading = self->loadPools(cancel);
    co_await loading;
  });
}

// Same pattern as loadPools without the search comparison, since the totals request takes no
// search.
QCoro::Task<> LeadsStore::loadTotals(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const qint64 ticket = ++totalsTicket_;
  const QPointer<LeadsStore> self(this);
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::leadTotals(), stop.token());
  auto answer = co_await sending;
  if (self && self->alive() && answer && ticket == self->totalsTicket_) {
    self->assignTotals(*answer);
  }
}

QCoro::Task<> LeadsStore::loadSaved(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const qint64 ticket = ++savedTicket_;
  const QPointer<LeadsStore> self(this);
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::savedSearches(false), stop.token());
  auto answer = co_await sending;
  if (self && self->alive() && answer && ticket == self->savedTicket_) {
    self->assignSaved(answer->items);
  }
}

// Has a ticket separate from loadSaved, so loading the archived searches does not void a load of
// the active ones, or the other way round.
QCoro::Task<> LeadsStore::loadArchivedSaved(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const qint64 ticket = ++archivedSavedTicket_;
  const QPointer<LeadsStore> self(this);
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::savedSearches(true), stop.token());
  auto answer = co_await sending;
  if (self && self->alive() && answer && ticket == self->archivedSavedTicket_) {
    self->assignArchivedSaved(answer->items);
  }
}

QCoro::Task<> LeadsStore::loadUnlockUsage(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const qint64 ticket = ++usageTicket_;
  const QPointer<LeadsStore> self(this);
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::leadUnlocks(), stop.token());
  auto answer = co_await sending;
  if (self && self->alive() && answer && ticket == self->usageTicket_) {
    self->assignUnlockUsage(*answer);
  }
}

// Only fetches and returns the page or the error; storing it is the work of loadListsInto, which
// calls this from inside the resource's load.
QCoro::Task<std::expected<LeadListPage, APIError>> LeadsStore::loadLists(CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::leadLists(false), stop.token());
  co_return co_await sending;
}

QCoro::Task<std::expected<LeadListPage, APIError>>
LeadsStore::loadArchivedLists(CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::leadLists(true), stop.token());
  co_return co_await sending;
}

// Loads into the resource of either the active or the archived lists. The callbacks hold guarded
// pointers because they can run after the store or the session has gone.
QCoro::Task<> LeadsStore::loadListsInto(bool archived, CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  const QPointer<WorkspaceSession> session = session_;
  Resource<LeadListPage> *target = archived ? archivedLists_ : lists_;
  auto loading = target->load(
      [self, archived, cancel]() -> QCoro::Task<std::expected<LeadListPage, APIError>> {
        if (!self) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto fetching = archived ? self->loadArchivedLists(cancel) : self->loadLists(cancel);
        auto answer = co_await fetching;
        // A store that ended during the fetch turns even a good answer into a cancellation, so the
        // resource does not take it as a fresh page.
        if (!self || !self->alive()) {
          co_return std::unexpected(APIError::cancelled());
        }
        co_return answer;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

// Answers from the cache when it can, even after the store has stopped being alive. A failed
// request gives an empty list, which looks the same as no values, but it is not cached, so the
// next call asks again.
QCoro::Task<QList<FacetPage::Item>> LeadsStore::facets(QString key, std::optional<QString> q,
                                                       CancelToken cancel) {
  // Read once before the request, so the answer is filed under the database it was asked for even
  // if the search moves to another one meanwhile.
  const QString database = results_->search().database();
  const QString cacheKey = FacetCache::key(key, database, q);
  if (const QList<FacetPage::Item> *held = facetCache_.find(cacheKey)) {
    co_return *held;
  }
  if (!alive()) {
    co_return {};
  }
  const QPointer<LeadsStore> self(this);
  const EitherCancel stop(cancel, session_->lifetime());
  auto sending = session_->send(Requests::leadFacets(key, database, q, facetLimit), stop.token());
  auto answer = co_await sending;
  if (!self || !self->alive() || !answer) {
    co_return {};
  }
  self->facetCache_.insert(cacheKey, answer->items);
  co_return answer->items;
}

// The edits of the search in this file end here. delay is passed on to the results; poolsAfter is
// the wait before the counts reload, and without it they are left alone.
void LeadsStore::applyEdit(const LeadSearch &edited, std::optional<Clock::Duration> delay,
                           std::optional<Clock::Duration> poolsAfter) {
  // Must be computed before setSearch, which replaces the search it is compared with. Edits that
  // leave the values equal cause no reload of the counts.
  const bool valuesChanged = edited.values != results_->search().values;
  results_->setSearch(edited, delay);
  if (poolsAfter && valuesChanged) {
    schedulePoolsReload(*poolsAfter);
  }
}

void LeadsStore::clearFilters() {
  LeadSearch edited = results_->search();
  edited.clearFilters();
  applyEdit(edited, std::nullopt, poolsAfterPick);
}

void LeadsStore::pick(const QString &database) {
  LeadSearch edited = results_->search();
  edited.pick(database);
  applyEdit(edited, std::nullopt, poolsAfterPick);
  // Facet answers of the other databases go, also when the database was picked already.
  facetCache_.keepDatabase(database);
}

// The change works on a copy, so the results see one finished edit. The counts wait as long as the
// results do: a delay of 300 ms gives 300 ms for both, no delay gives poolsAfterPick, 120 ms.
void LeadsStore::editSearch(std::optional<Clock::Duration> delay,
                            const std::function<void(LeadSearch &)> &change) {
  LeadSearch edited = results_->search();
  change(edited);
  applyEdit(edited, delay, delay.value_or(poolsAfterPick));
}

void LeadsStore::use(const QString &pool) {
  LeadSearch edited = results_->search();
  // "new" is expressed by leaving only unset; other names are passed through unchecked.
  edited.only = pool == QLatin1String("new") ? std::nullopt : std::optional<QString>(pool);
  // Choosing a pool does not change the values the counts depend on, so no reload is asked for.
  applyEdit(edited, std::nullopt, std::nullopt);
}

QCoro::Task<std::expected<RawData, APIError>>
LeadsStore::exportCsv(QString listId, std::optional<QList<QString>> leadIds,
                      std::optional<qint64> limit, CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  // Given ids decide the request, and limit is then ignored. An empty but present id list still
  // counts as ticked leads, not as the whole list.
  auto sending = session_->send(leadIds ? Requests::exportTicked(listId, *leadIds)
                                        : Requests::exportList(listId, limit),
                                std::move(cancel));
  co_return co_await sending;
}

} // namespace vto
