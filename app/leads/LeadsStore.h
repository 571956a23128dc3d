#pragma once

#include "leads/FacetCache.h"
#include "leads/LeadAddOutcomes.h"

#include "core/PageStore.h"

#include "overlays/images/CompanyLogoSource.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Clock.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignList.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadCount.h"
#include "models/leads/LeadImport.h"
#include "models/leads/LeadList.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/SavedSearch.h"
#include "models/leads/UnlockUsage.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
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
struct UnlockResult;

// The leads page's store, one per workspace session: the Search tab's result set and those of
// the lists opened, the figures beside the results (pool counts, database totals, the month's
// unlock usage), the saved searches, the lead lists and the import history, the facet cache,
// the search edits of the filter panel, and the view choices kept in the settings (the filter
// rail, the result columns per database). It shows nothing itself. Main thread only.
class LeadsStore final : public QObject, public PageStore, public CompanyLogoSource {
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
  // Loads the live lists as the store's work, unless they are held or the session is gone.
  void loadListsIfNeeded();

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

  // The lead lists. A list by id: the live lists first, then the archived ones.
  std::optional<LeadList> list(const QString &id) const;
  // The live lists the pickers offer, in order.
  QList<LeadList> activeLists() const;
  // Each takes the row out of its holder at once, tells the outcome in a toast and reloads;
  // a refused request puts the row back where it stood. Delete asks first and offers Undo.
  QCoro::Task<> restoreList(LeadList list, CancelToken cancel = {});
  QCoro::Task<> deleteList(LeadList list, CancelToken cancel = {});
  QCoro::Task<> deleteListForGood(LeadList list, CancelToken cancel = {});
  // True when the editor may close: sent and taken, or nothing to send (a blank or unchanged
  // name). Spaces and tabs around the name go; line breaks stay.
  QCoro::Task<bool> renameList(LeadList list, QString name, CancelToken cancel = {});
  // Takes the leads out of the list's result set at once and offers Undo, which puts every id
  // back in one body; a refused removal puts them back, unticked, with the count as it was.
  QCoro::Task<> removeFromList(QString listId, QList<QString> leadIds, CancelToken cancel = {});
  // Adds the target to the list `listId`, or to a list created as `newListName` (which wins),
  // in bodies of at most ListAddBody::idsAtOnce ids, then unlocks what it can. With neither,
  // fails as cancelled before sending anything; a failing request ends the run with its error,
  // nothing reloaded.
  QCoro::Task<std::expected<ListAddOutcome, APIError>>
  addToList(LeadTarget target, std::optional<QString> listId, std::optional<QString> newListName,
            std::optional<qint64> limit, bool skipInLists, bool skipInCampaigns,
            CancelToken cancel = {});

  // The workspace's live campaigns, for the campaign picker. Held here because page folders do
  // not reach into each other's stores.
  Resource<CampaignList> &campaignList() const { return *campaignList_; }
  // Loads them unless a value is held or a load runs; a failure (an error toast) lets the next
  // call try again.
  QCoro::Task<> loadCampaignsIfNeeded(CancelToken cancel = {});
  QCoro::Task<> reloadCampaigns(CancelToken cancel = {});
  // Creates a campaign, then reloads the campaigns held here and refreshes the campaigns page's
  // store, so the new one is offered at once.
  QCoro::Task<std::expected<Campaign, APIError>> createCampaign(QString name,
                                                                CancelToken cancel = {});

  // Adds the target's leads to a campaign: their workspace ids first, then batches of 5,000.
  // `progress` hears the phase texts, and no text when the run ends (after any start).
  using Progress = std::function<void(const std::optional<QString> &)>;
  QCoro::Task<std::expected<CampaignAddSum, APIError>>
  addToCampaign(LeadTarget target, QString campaignId, bool skipOthers, Progress progress,
                CancelToken cancel = {});

  // After an add: unlocks the target's locked rows the Search tab shows (at most
  // UnlockBody::atOnce, else none), or reloads the Search page for a search target; then the
  // usage. Never fails; a workspace without locked leads sends nothing.
  QCoro::Task<> unlockPass(LeadTarget target, CancelToken cancel = {});
  // Writes unlocked contacts into every result set held and takes the answer's usage.
  void applyUnlock(const UnlockResult &result);

  // CSV imports. Starting one reloads the history (following it while one runs) and the lists.
  QCoro::Task<std::expected<ImportStarted, APIError>> importCsv(CsvImportBody body,
                                                                CancelToken cancel = {});
  // The same from a body whose start was written straight from the file (see
  // Requests::importCsv); `fields` gives the rest.
  QCoro::Task<std::expected<ImportStarted, APIError>>
  importCsv(QByteArray csvStart, CsvImportBody fields, CancelToken cancel = {});
  // Reloads the history and follows it while an import waits or runs.
  QCoro::Task<> refreshImports(CancelToken cancel = {});
  // Polls the history every 2 s, quietly, while an import waits or runs; one poll a store.
  void startImportPoll();
  bool importPolling() const { return importPoll_.isRunning(); }
  QCoro::Task<> cancelImport(LeadImport item, CancelToken cancel = {});

  // Full records of single leads: a small cache, filled by the lead card and by the prefetch
  // of the row the pointer rests on. A record asked before an unlock and answered after it is
  // returned but not cached (it still holds the locked contacts).
  static constexpr int detailsAtMost = 300;
  std::optional<LeadRecord> cachedDetail(const QString &id) const;
  qsizetype cachedDetailCount() const { return details_.size(); }
  QCoro::Task<std::expected<LeadRecord, APIError>> detail(QString id, CancelToken cancel = {});
  // Fetches the record once the pointer has rested 0.09 s; replaces a pending prefetch of
  // another row, unless the record is cached already.
  void prefetchDetail(const QString &id);
  // The pointer left the rows (or the table went): the pending prefetch ends, its request
  // aborted.
  void cancelPrefetch();
  bool prefetchPending() const { return hoverTask_.isRunning(); }

  // Company logos by web host, loaded from the service's "/logos/" path into a memory cache.
  static constexpr int logoCacheSize = 500;
  static constexpr int logosInFlight = 4;
  static constexpr qsizetype logoMissingAtMost = 20000;
  static constexpr qint64 logoBodyLimit = 2 * 1024 * 1024;
  QImage cachedLogo(const QString &host) const override;
  // The logo, waiting for its load; none when the host has none, failed before, or `cancel`
  // fired first. A load whose every asker left before its turn sends nothing.
  QCoro::Task<QImage> logo(QString host, CancelToken cancel) override;
  QObject *logoOwner() override { return this; }
  // One request for `host` through `session` and its decoded tile; none on any failure.
  static QCoro::Task<QImage> fetchLogo(QString host, QPointer<WorkspaceSession> session,
                                       CancelToken cancel = {});
  // The logo tile: the picture fitted and centred on a white 48-pixel square with rounded
  // corners, at pixel ratio 2; none when the bytes hold no picture within the decode limit.
  static QImage renderLogoThumbnail(const QByteArray &data, double side = 24);
  bool logoMissing(const QString &host) const { return logoMissing_.contains(host); }
  qsizetype logoMissingCount() const { return logoMissing_.size(); }
  qsizetype logoLoadsRunning() const;

  // Runs `work` as the store's own: it is cancelled when the store or its session goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // PageStore: the Search page has ended its first load; Refresh reloads the list open, else
  // everything; memory pressure empties the facet cache, the lead records and the logos.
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
  // Sends for the store; an answer that finds the store's session ended is a cancellation.
  template <typename Answer>
  QCoro::Task<std::expected<Answer, APIError>> sendOwn(APIRequest<Answer> request,
                                                       CancelToken cancel);
  // The live lists, then the archived ones when they are shown.
  QCoro::Task<> reloadAfterListChange(CancelToken cancel);
  QCoro::Task<std::expected<ImportStarted, APIError>> startImport(APIRequest<ImportStarted> request,
                                                                  CancelToken cancel);
  // The poll's body, and what follows the end of the last import.
  QCoro::Task<> pollImports(CancelToken cancel);
  void afterImportsEnded(const QSet<QString> &listIds);

  QPointer<WorkspaceSession> session_;
  Tab tab_ = Tab::search;
  LeadResults *results_;
  std::optional<LeadPools> pools_;
  std::optional<LeadTotals> totals_;
  Resource<LeadListPage> *lists_;
  Resource<LeadListPage> *archivedLists_;
  bool showArchived_ = false;
  Resource<LeadImportPage> *imports_;
  Resource<CampaignList> *campaignList_;
  int campaignLoads_ = 0;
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
  TaskHandle importPoll_;
  // Loads of the import history begun: a poll answer sent before a later load began is older
  // than what that load shows.
  qint64 importLoads_ = 0;
  std::vector<TaskHandle> work_;
  CancelToken::Registration sessionEnd_;

  // Lead records and the hover prefetch. An unlock moves the epoch: an answer of an older
  // epoch is not cached.
  QHash<QString, LeadRecord> details_;
  TaskHandle hoverTask_;
  qint64 detailsEpoch_ = 0;
  void dropDetails(const QList<QString> &ids);

  // Company logos.
  struct LogoLoad;
  QCache<QString, QImage> logoCache_;
  QSet<QString> logoMissing_;
  QHash<QString, std::shared_ptr<LogoLoad>> logoTasks_;
  // Loads waiting for a free place, the newest last.
  std::vector<std::shared_ptr<LogoLoad>> logoQueue_;
  int logoRunning_ = 0;
  void startNextLogos();
  QCoro::Task<> runLogo(std::shared_ptr<LogoLoad> load);
};

} // namespace vto
