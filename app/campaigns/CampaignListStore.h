#pragma once

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/campaigns/CampaignList.h"
#include "tables/table/VtoSort.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vto {

struct Campaign;
class WorkspaceSession;

// The campaigns page's store, one per workspace session: the live and the archived campaign
// lists, the page's filter, search, tag and sort choices, and every list-level action on a
// campaign (create, rename, pause and resume, duplicate, delete with Undo, restore, delete for
// good, the statistics file). It shows nothing itself: failures go to the session's `report`,
// confirmations to the app's overlays, results to its toasts. Main thread only.
class CampaignListStore final : public QObject {
  Q_OBJECT

public:
  // Asks where to save a file, proposing `fileName`; nothing when the user cancels.
  using SavePanel = std::function<QCoro::Task<std::optional<QString>>(QString fileName)>;

  explicit CampaignListStore(QObject *parent = nullptr);
  ~CampaignListStore() override;

  WorkspaceSession *session() const;
  // The owning session; set once by the session after construction.
  void setSession(WorkspaceSession *session);

  // The live campaigns and the archived ones; each counts as empty without items.
  Resource<CampaignList> &list() const { return *list_; }
  Resource<CampaignList> &archived() const { return *archived_; }

  // "all", or the raw value of a status.
  const QString &filter() const { return filter_; }
  void setFilter(const QString &filter);
  // The search text as typed.
  const QString &query() const { return query_; }
  void setQuery(const QString &query);
  const QSet<QString> &tags() const { return tags_; }
  void setTags(const QSet<QString> &tags);
  // Adds the tag when absent, else removes it.
  void toggleTag(const QString &tag);
  // The live table's sort; none keeps the service's order. The store never sorts by it.
  const std::optional<VtoSort> &sort() const { return sort_; }
  void setSort(const std::optional<VtoSort> &sort);
  const std::optional<VtoSort> &archivedSort() const { return archivedSort_; }
  void setArchivedSort(const std::optional<VtoSort> &sort);
  // Turning it on fetches the archived list, every time.
  bool showArchived() const { return showArchived_; }
  void setShowArchived(bool show);
  // Ids of campaigns whose pause or resume from the list is in flight.
  const QSet<QString> &busy() const { return busy_; }
  // The live list has been asked for by `loadIfNeeded`.
  bool loaded() const { return loaded_; }

  // The live campaigns that pass the status filter, the tags and the search, in list order.
  QList<CampaignSummary> rows() const;
  // Every tag of the live campaigns with how many carry it, selected tags included at 0,
  // sorted by tag.
  QList<std::pair<QString, qint64>> tagCounts() const;
  // Live campaigns whose raw status is exactly `status`.
  qint64 count(const QString &status) const;

  // Loads the live list the first time it is asked; a cancelled first load lets the next
  // call load again.
  QCoro::Task<> loadIfNeeded(CancelToken cancel = {});
  // Reloads the live list now; what every action runs after it changed a campaign, and what
  // other stores call after theirs.
  QCoro::Task<> reload(CancelToken cancel = {});
  // The same, as work of the store's own.
  void startReload();
  QCoro::Task<> loadArchived(CancelToken cancel = {});
  QCoro::Task<std::expected<CampaignList, APIError>> fetchList(CancelToken cancel = {});
  QCoro::Task<std::expected<CampaignList, APIError>> fetchArchived(CancelToken cancel = {});

  // Creates a campaign and reloads the list; the service's error comes back unchanged.
  QCoro::Task<std::expected<Campaign, APIError>> create(QString name, CancelToken cancel = {});
  // Renames against the version the service reports just before; a failure comes back to the
  // caller and reloads nothing.
  QCoro::Task<std::expected<void, APIError>> rename(CampaignSummary campaign, QString name,
                                                    CancelToken cancel = {});
  // Pause or resume from a row: the row shows `status` at once and goes back when the
  // service refuses.
  QCoro::Task<> setStatus(CampaignSummary campaign, CampaignStatus status,
                          APIRequest<Campaign> request, QString success, CancelToken cancel = {});
  QCoro::Task<> duplicate(CampaignSummary campaign, CancelToken cancel = {});
  // Moves the campaign to Archived after the user confirmed, with Undo on its toast.
  QCoro::Task<> deleteCampaign(CampaignSummary campaign, CancelToken cancel = {});
  QCoro::Task<> restore(CampaignSummary campaign, CancelToken cancel = {});
  QCoro::Task<> deleteForGood(CampaignSummary campaign, CancelToken cancel = {});
  // Fetches the campaign, asks where to save its statistics and writes them.
  QCoro::Task<> downloadAnalytics(CampaignSummary campaign, CancelToken cancel = {});

  // Runs `work` as the store's own: it is cancelled when the store goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // Where downloads ask for their file; a save dialog unless replaced.
  void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }

signals:
  void filterChanged();
  void queryChanged();
  void tagsChanged();
  void sortChanged();
  void archivedSortChanged();
  void showArchivedChanged();
  void busyChanged();
  void sessionChanged();

private:
  // Asks the app's overlays; refused when nobody could answer.
  QCoro::Task<bool> confirm(QString title, QString body, QString confirmLabel);
  void toast(const QString &message, std::optional<QString> actionLabel = std::nullopt,
             std::function<void()> action = {});
  void report(const APIError &error, const std::optional<QString> &context);
  // The open campaign's store, when the session holds one, takes the service's answer too.
  void shareAnswer(const Campaign &answer);
  void setBusy(const QString &id, bool busy);
  // Sends a row action on `campaign`; a failure is reported as "Couldn’t `doing` <name>.",
  // a success reloads the list. The answer; none when the action failed or the store went.
  template <typename Answer>
  QCoro::Task<std::optional<Answer>> sendThenReload(APIRequest<Answer> request, QString doing,
                                                    CampaignSummary campaign, CancelToken cancel);
  using Fetch =
      QCoro::Task<std::expected<CampaignList, APIError>> (CampaignListStore::*)(CancelToken);
  QCoro::Task<> loadInto(Resource<CampaignList> *target, Fetch fetch, CancelToken cancel);

  QPointer<WorkspaceSession> session_;
  Resource<CampaignList> *list_;
  QString filter_ = QStringLiteral("all");
  QString query_;
  QSet<QString> tags_;
  std::optional<VtoSort> sort_;
  Resource<CampaignList> *archived_;
  bool showArchived_ = false;
  std::optional<VtoSort> archivedSort_;
  QSet<QString> busy_;
  bool loaded_ = false;

  SavePanel savePanel_;
  std::vector<TaskHandle> work_;
};

} // namespace vto
