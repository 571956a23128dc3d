#pragma once

#include "api/APIError.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/campaigns/CampaignStatus.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace vto {

template <typename Answer> struct APIRequest;

class CampaignStore;
class WorkspaceSession;
struct AddLeadsBody;
struct AddLeadsResult;
struct CampaignLead;
struct LeadDetail;
struct LeadListPage;
struct LeadPage;

// The leads of an open campaign, as its leads tab shows them: the first page and the pages
// after it, the status, search and archived filters, the ticked leads, the actions on them and
// on single leads, and the lead lists the add-leads dialog offers. Owned by its campaign's
// store, whose session, id and lifetime it uses; a change of leads reloads the page and, when
// it touches the campaign's counts, the campaign. Main thread only.
class CampaignLeads final : public QObject {
  Q_OBJECT

public:
  // The filters of a request for a page of leads, as they stand when it is sent.
  struct Filter {
    std::optional<LeadStatus> status;
    std::optional<QString> q;
    bool archived = false;

    friend bool operator==(const Filter &, const Filter &) = default;
  };

  explicit CampaignLeads(CampaignStore &store);
  ~CampaignLeads() override;

  // Server data: created once, observed through their own signals.
  Resource<LeadPage> *page() const { return page_; }
  Resource<LeadListPage> *lists() const { return lists_; }

  // Observed fields. `status` is "all" or a raw lead status.
  const QString &status() const { return status_; }
  // The search text as typed.
  const QString &query() const { return query_; }
  // The campaign's removed leads are shown.
  bool archived() const { return archived_; }
  const QSet<QString> &selected() const { return selected_; }
  void setSelected(QSet<QString> selected);
  // A further page is in flight.
  bool loadingMore() const { return loadingMore_; }

  // A change of status or of the archived view empties the selection and reloads.
  void setStatus(const QString &status);
  // Reloads 0.25 s after the last change.
  void setQuery(const QString &query);
  void setArchived(bool archived);
  Filter filter() const;

  // The first page under the current filters. Without the session: nothing.
  QCoro::Task<> load();
  // Appends the next page; with `hold` not before the list-end loader's least time.
  QCoro::Task<> loadMore(bool hold);
  qint64 total() const;
  std::optional<qint64> count(const QString &status) const;

  // The changes of leads below may overlap: each sends its own request and ends with its own
  // toast and reloads. A change that empties the selection takes out only the ids it sent;
  // leads ticked while it ran stay ticked.
  // "pause", "resume" or "remove" on the ticked leads.
  QCoro::Task<> runBulkAction(QString action);
  // Whether the ticked leads were restored.
  QCoro::Task<bool> restoreSelected();
  QCoro::Task<> moveSelected(QString toCampaignId, QString name);
  QCoro::Task<bool> removeLead(CampaignLead lead);
  QCoro::Task<> pauseOrResumeLead(CampaignLead lead, QString action);
  // Failures go to the caller, whose dialog shows them.
  QCoro::Task<std::expected<AddLeadsResult, APIError>> addLeads(AddLeadsBody body);
  QCoro::Task<std::expected<LeadDetail, APIError>> leadDetail(QString leadId);
  static QCoro::Task<std::expected<LeadListPage, APIError>>
  fetchLeadLists(std::shared_ptr<WorkspaceSession> session);

  // Cancels the pending search; the store calls it when it stops.
  void stop();

signals:
  // status, query or archived.
  void filtersChanged();
  void selectedChanged();
  void loadingMoreChanged();

private:
  void setLoadingMore(bool loading);
  // Reloads what a change of leads touches: the page, then (unless told not to) the campaign.
  QCoro::Task<> reloadAfterChange(bool campaignToo);
  // Sends a change to the campaign's leads. A failure goes to the session's report; a success
  // shows `done(answer)`, takes `sentIds` out of the selection and reloads what the change
  // touches. Whether the change was made.
  template <typename Answer>
  QCoro::Task<bool> sendLeadChange(APIRequest<Answer> request,
                                   std::function<QString(const Answer &)> done,
                                   QList<QString> sentIds, bool campaignToo);

  CampaignStore &store_;
  Resource<LeadPage> *const page_;
  Resource<LeadListPage> *const lists_;
  QString status_ = QStringLiteral("all");
  QString query_;
  bool archived_ = false;
  QSet<QString> selected_;
  bool loadingMore_ = false;
  // The pending search of the typed text.
  TaskHandle searchTask_;
};

} // namespace vto
