#pragma once

#include "leads/FacetCache.h"

#include "core/PageStore.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Clock.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/leads/LeadCount.h"
#include "models/leads/LeadImport.h"
#include "models/leads/LeadList.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/SavedSearch.h"
#include "models/leads/UnlockUsage.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

class LeadResults;
class WorkspaceSession;

// The leads page's store, one per workspace session: the Search tab's result set and those of
// the lists opened, the figures beside the results (pool counts, database totals, the month's
// unlock usage), the saved searches, the lead lists and the import history, the facet cache,
// the search edits of the filter panel, and the view choices kept in the settings (the filter
// rail, the result columns per database). It shows nothing itself. Main thread only.
class LeadsStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  enum class Tab { search, lists };
  static QString rawValue(Tab tab);
  static std::optional<Tab> tabFromRaw(const QString &raw);

  // Settings keys.
  static constexpr const char *railKey = "vto-leads-filters-rail";
  static constexpr const char *columnsKey = "vto-leads-columns";

  // Reads the rail and the column choice from the settings.
  explicit LeadsStore(QObject *parent = nullptr);
  ~LeadsStore() override;

  // The one the session holds; none in a session made without it.
  static LeadsStore *of(const WorkspaceSession &session);

  WorkspaceSession *session() const;
  // Also gives the session to the Search results (lists' sets keep theirs). Always notifies.
  void setSession(WorkspaceSession *session);

  Tab tab() const { return tab_; }
  void setTab(Tab tab);
  // The Search tab's result set; one object for the store's whole life.
  LeadResults &results() const { return *results_; }
  const std::optional<LeadPools> &pools() const { return pools_; }
  const std::optional<LeadTotals> &totals() const { return totals_; }
  // None of the three ever shows the empty state: no items is a ready empty list.
  Resource<LeadListPage> &lists() const { return *lists_; }
  Resource<LeadListPage> &archivedLists() const { return *archivedLists_; }
  Resource<LeadImportPage> &imports() const { return *imports_; }
  bool showArchived() const { return showArchived_; }
  void setShowArchived(bool show);
  const QList<SavedSearch> &saved() const { return saved_; }
  const QList<SavedSearch> &archivedSaved() const { return archivedSaved_; }
  const std::optional<UnlockUsage> &unlockUsage() const { return unlockUsage_; }
  const QSet<QString> &openGroups() const { return openGroups_; }
  void setOpenGroups(const QSet<QString> &keys);
  const QSet<QString> &shownExcludes() const { return shownExcludes_; }
  void setShownExcludes(const QSet<QString> &keys);
  // Written to the settings on every assignment.
  bool railed() const { return railed_; }
  void setRailed(bool railed);
  // Database key to the chosen column ids, each list sorted. Written on every assignment.
  const QMap<QString, QStringList> &columnChoice() const { return columnChoice_; }
  void setColumnChoice(const QMap<QString, QStringList> &choice);
  // The first load has begun.
  bool loaded() const { return loaded_; }
  const FacetCache &facetCache() const { return facetCache_; }

  // Local changes (an unlock answer's usage, a saved-search edit) are newer than any load
  // still out: such a load's answer is dropped.
  void setPools(const std::optional<LeadPools> &pools);
  void setTotals(const std::optional<LeadTotals> &totals);
  void setSaved(const QList<SavedSearch> &saved);
  void setArchivedSaved(const QList<SavedSearch> &saved);
  void setUnlockUsage(const std::optional<UnlockUsage> &usage);

  // The first load, once per store: the Search results, pools, totals, saved searches, lists
  // and unlock usage at once. A cancelled first load lets the next call load again.
  QCoro::Task<> load(CancelToken cancel = {});
  // Everything the Search and Lists tabs show, again; the facet cache is emptied first.
  QCoro::Task<> refresh(CancelToken cancel);
  // What the store of a new session does: waits a second on the session's clock and loads
  // if that session is then the app's current one.
  void preload();
  // The result set of a lead list, made on first use and kept.
  LeadResults *listResults(const QString &listId);

  // The columns shown for a database key: its stored choice, else its default set.
  QSet<QString> shownColumns(const QString &database) const;
  static QSet<QString> defaultColumns(const QString &database);
  void toggleColumn(const QString &column, const QString &database);
  void resetColumns(const QString &database);

  // The figures (failures keep the old values and show nothing).
  QCoro::Task<> loadPools(CancelToken cancel = {});
  // Reloads the pools once `after` has passed without a newer reload asked for.
  void schedulePoolsReload(Clock::Duration after);
  QCoro::Task<> loadTotals(CancelToken cancel = {});
  QCoro::Task<> loadSaved(CancelToken cancel = {});
  QCoro::Task<> loadArchivedSaved(CancelToken cancel = {});
  QCoro::Task<> loadUnlockUsage(CancelToken cancel = {});
  // The fetches of the lists' loads; they keep nothing.
  QCoro::Task<std::expected<LeadListPage, APIError>> loadLists(CancelToken cancel = {});
  QCoro::Task<std::expected<LeadListPage, APIError>> loadArchivedLists(CancelToken cancel = {});
  // Loads the live or the archived lists into their holder; a failure over held lists is
  // reported with the error's message alone.
  QCoro::Task<> loadListsInto(bool archived, CancelToken cancel = {});

  // The values of one filter for the typed text, from the cache when asked before.
  QCoro::Task<QList<FacetPage::Item>> facets(QString key, std::optional<QString> q,
                                             CancelToken cancel = {});

  // Search edits of the Search results; each reloads the pools when the filter values
  // changed (never for a pool choice).
  void clearFilters();
  void pick(const QString &database);
  // No delay: applied at once, pools after 0.12 s; else both after `delay`.
  void editSearch(std::optional<Clock::Duration> delay,
                  const std::function<void(LeadSearch &)> &change);
  // "new" is stored as no pool.
  void use(const QString &pool);

  // A list's CSV: the ticked ids in the order given, or the whole list up to `limit`. The
  // bytes come as the service's raw answer (an expected of bare bytes cannot be awaited with
  // g++ 12: its comparison with the coroutine handle recurses).
  QCoro::Task<std::expected<RawData, APIError>> exportCsv(QString listId,
                                                          std::optional<QList<QString>> leadIds,
                                                          std::optional<qint64> limit,
                                                          CancelToken cancel = {});

  // Runs `work` as the store's own: it is cancelled when the store or its session goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // PageStore: the Search page has ended its first load; Refresh reloads the list open, else
  // everything; memory pressure empties the facet cache.
  bool hasData() const override;
  void refresh() override;
  void trim() override;

signals:
  void sessionChanged();
  void tabChanged();
  void poolsChanged();
  void totalsChanged();
  void showArchivedChanged();
  void savedChanged();
  void archivedSavedChanged();
  void unlockUsageChanged();
  void openGroupsChanged();
  void shownExcludesChanged();
  void railedChanged();
  void columnChoiceChanged();

private:
  bool alive() const;
  // Starts the six loads of the first load and of a refresh, and awaits them in order.
  QCoro::Task<> loadAll(CancelToken cancel);
  void stopWork();
  // Applies an edited copy of the Search results' search.
  void applyEdit(const LeadSearch &edited, std::optional<Clock::Duration> delay,
                 std::optional<Clock::Duration> poolsAfter);
  void assignPools(const std::optional<LeadPools> &pools);
  void assignTotals(const std::optional<LeadTotals> &totals);
  void assignSaved(const QList<SavedSearch> &saved);
  void assignArchivedSaved(const QList<SavedSearch> &saved);
  void assignUnlockUsage(const std::optional<UnlockUsage> &usage);

  QPointer<WorkspaceSession> session_;
  Tab tab_ = Tab::search;
  LeadResults *results_;
  std::optional<LeadPools> pools_;
  std::optional<LeadTotals> totals_;
  Resource<LeadListPage> *lists_;
  Resource<LeadListPage> *archivedLists_;
  bool showArchived_ = false;
  Resource<LeadImportPage> *imports_;
  QList<SavedSearch> saved_;
  QList<SavedSearch> archivedSaved_;
  std::optional<UnlockUsage> unlockUsage_;
  QSet<QString> openGroups_;
  QSet<QString> shownExcludes_;
  bool railed_ = false;
  QMap<QString, QStringList> columnChoice_;
  bool loaded_ = false;
  TaskHandle poolsTask_;
  FacetCache facetCache_;
  std::map<QString, std::unique_ptr<LeadResults>> listPages_;

  // Per figure, the newest request (or local set): only its answer may land.
  qint64 poolsTicket_ = 0;
  qint64 totalsTicket_ = 0;
  qint64 savedTicket_ = 0;
  qint64 archivedSavedTicket_ = 0;
  qint64 usageTicket_ = 0;

  TaskHandle preload_;
  std::vector<TaskHandle> work_;
  CancelToken::Registration sessionEnd_;
};

} // namespace vto
