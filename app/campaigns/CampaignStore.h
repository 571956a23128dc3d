#pragma once

#include "campaigns/CampaignTab.h"
#include "campaigns/DraftStep.h"

#include "api/APIError.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/analytics/RangePreset.h"
#include "models/campaigns/CampaignStatus.h"
#include "models/campaigns/StepIn.h"
#include "overlays/widgets/Series.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vto {

template <typename Answer> struct APIRequest;

class WorkspaceSession;
struct AddLeadsBody;
struct AddLeadsResult;
struct AnalyticsSummary;
struct Campaign;
struct CampaignLead;
struct CampaignPatch;
struct FeedPage;
struct LeadDetail;
struct LeadListPage;
struct LeadPage;
struct MailboxPage;
struct MessagePage;
struct PreviewResponse;
struct Qc;
struct ReplyLabelList;
struct SubsequenceList;
struct TagList;
struct TestEmail;
struct TestEmailBody;

// The store behind one open campaign: the campaign record, the tab shown, the sequence as
// editable drafts, the leads tab's page and filters, the stats tab's figures and the lists the
// settings and subsequences tabs offer. Its session makes it, caches it and keeps a weak link
// in it; every request goes through that session and every failure is reported through it.
// Main thread only.
//
// Requests belong to the store: they are cancelled when the store goes or its session ends.
// Each operation first takes its session and does nothing without one (false, none, or a
// cancellation for the operations that hand their failure to the caller).
class CampaignStore final : public QObject {
  Q_OBJECT

public:
  // Whether the drafts differ from the sequence the service last confirmed.
  struct SaveState {
    enum class Kind { failed, saved, dirty, saving };

    Kind kind = Kind::saved;
    // The user message of the failed save.
    QString message;

    static SaveState failed(QString message) { return {Kind::failed, std::move(message)}; }
    static SaveState saved() { return {Kind::saved, {}}; }
    static SaveState dirty() { return {Kind::dirty, {}}; }
    static SaveState saving() { return {Kind::saving, {}}; }

    friend bool operator==(const SaveState &, const SaveState &) = default;
  };

  // The filters of a request for a page of leads, as they stand when it is sent.
  struct LeadFilter {
    std::optional<LeadStatus> status;
    std::optional<QString> q;
    bool archived = false;

    friend bool operator==(const LeadFilter &, const LeadFilter &) = default;
  };

  explicit CampaignStore(QString id, QObject *parent = nullptr);
  ~CampaignStore() override;

  // The owning session; none once it has gone.
  std::shared_ptr<WorkspaceSession> session() const { return session_.lock(); }
  // Set once, by the session that makes the store. The store's requests stop when that
  // session ends.
  void setSession(const std::shared_ptr<WorkspaceSession> &session);
  const QString &id() const { return id_; }

  // Server data: created once, observed through their own signals.
  Resource<Campaign> *campaign() const { return campaign_; }
  Resource<LeadPage> *leads() const { return leads_; }
  Resource<AnalyticsSummary> *summary() const { return summary_; }
  Resource<FeedPage> *feed() const { return feed_; }
  Resource<MessagePage> *messages() const { return messages_; }
  Resource<MailboxPage> *mailboxes() const { return mailboxes_; }
  Resource<TagList> *tags() const { return tags_; }
  Resource<LeadListPage> *leadLists() const { return leadLists_; }
  Resource<ReplyLabelList> *replyLabels() const { return replyLabels_; }
  Resource<SubsequenceList> *subsequences() const { return subsequences_; }

  // Observed fields.
  CampaignTab tab() const { return tab_; }
  void setTab(CampaignTab tab);
  // A lifecycle action is in flight.
  bool busy() const { return busy_; }
  const QList<DraftStep> &steps() const { return steps_; }
  void setSteps(QList<DraftStep> steps);
  const SaveState &saveState() const { return saveState_; }
  void setSaveState(SaveState state);
  const QString &leadStatus() const { return leadStatus_; }
  const QString &leadQuery() const { return leadQuery_; }
  bool leadsArchived() const { return leadsArchived_; }
  const QSet<QString> &selected() const { return selected_; }
  void setSelected(QSet<QString> selected);
  bool loadingMore() const { return loadingMore_; }
  RangePreset range() const { return range_; }
  void setRange(RangePreset range);
  const QSet<Series> &series() const { return series_; }
  void setSeries(QSet<Series> series);

  // Plain bookkeeping. `loaded`: the detail shell has started the first campaign load.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }
  // The sequence as the service last confirmed it.
  const QList<StepIn> &savedInputs() const { return savedInputs_; }
  void setSavedInputs(QList<StepIn> inputs) { savedInputs_ = std::move(inputs); }
  // The sequence save: its running task, whether one is in flight and whether another is due.
  TaskHandle &saveTask() { return saveTask_; }
  bool saving() const { return saving_; }
  void setSaving(bool saving) { saving_ = saving; }
  bool saveAgain() const { return saveAgain_; }
  void setSaveAgain(bool again) { saveAgain_ = again; }

  // Loads. A load without the session does nothing.
  QCoro::Task<> load();
  // The campaign, then the data of the current tab.
  QCoro::Task<> refresh();
  QCoro::Task<> loadLeads();
  // The grouped loads start their requests together and end when all have ended.
  QCoro::Task<> loadSettings();
  QCoro::Task<> loadSubsequences();
  QCoro::Task<> loadStats();

  // The campaign may not be edited: no session, a role below member, or an archived campaign.
  // A campaign not yet loaded counts as editable.
  bool readOnly() const;

  // Drafts. `isDirty`: the drafts' inputs differ from `savedInputs`, field by field in order.
  bool isDirty() const;
  // Fresh drafts of the campaign's steps; keeps each step's shown variant by position.
  void resetDrafts(const Campaign &from);

  // The wait after the last edit before the drafts save.
  static constexpr std::chrono::nanoseconds saveWait = std::chrono::milliseconds(900);
  // The longest wait before retrying a save that failed on the way.
  static constexpr std::chrono::nanoseconds longestRetryWait = std::chrono::seconds(60);

  // Sequence saving. The sequence editor calls `scheduleSave` after every change of `steps`:
  // dirty drafts save 0.9 s after the last edit, one save in flight at a time. An edit never
  // stops a save in flight; a save asked for meanwhile runs when it ends. Viewers' edits are
  // never saved.
  void scheduleSave();
  // Sends the drafts now when they differ from `savedInputs`; while a save runs, asks for one
  // more after it.
  QCoro::Task<> save();
  // "Try again" on the failed state: saves now instead of after a retry's wait.
  QCoro::Task<> tryAgain();
  // A save runs, or edits wait to be saved.
  bool hasPendingSave() const;
  // Sends what waits to be saved at once and ends when no save runs any more: the last chance
  // of a store whose session is let go.
  QCoro::Task<> sendPendingSave();

  // The sequence rendered for a lead (or none): the drafts go along while they hold edits not
  // yet saved. Ends as a cancellation when `cancel` fires, or the store or its session ends.
  QCoro::Task<std::expected<PreviewResponse, APIError>> preview(std::optional<QString> leadId,
                                                                CancelToken cancel = {});
  // Sends a test e-mail and follows it, once a second and at most 30 times, until it was sent,
  // failed or is unknown; gives the last answer. A failed status request ends it with that
  // error; `cancel` firing, or the store or its session ending, stops it at once.
  QCoro::Task<std::expected<TestEmail, APIError>> sendTest(TestEmailBody body,
                                                           CancelToken cancel = {});

  // Lifecycle actions of the open campaign.
  QCoro::Task<bool> rename(QString name);
  QCoro::Task<> pause();
  // Checks, then launches a campaign that is not paused or resumes a paused one.
  QCoro::Task<> resume();
  QCoro::Task<std::optional<Campaign>> duplicate();
  // To Archived; true when it went. The toast offers Undo.
  QCoro::Task<bool> deleteCampaign();
  // Restores a deleted campaign; holds the session and the record, never a store.
  static QCoro::Task<> undoDelete(std::shared_ptr<WorkspaceSession> session, QString id,
                                  Campaign record);

  // A campaign the service returned for this one: a whole record (steps and senders present)
  // replaces the held one and rebuilds saved drafts; any other is merged by
  // `mergeCampaignAnswer`.
  void applyCampaignAnswer(const Campaign &answer);
  // Takes name and status, and version and the pause and launch times where given.
  static void mergeCampaignAnswer(Campaign &held, const Campaign &answer);
  // The launch or resume confirmation's body, from the campaign as held when the action
  // started and the check.
  static QString launchConfirmationBody(const Campaign &campaign, const Qc &qc);

  // Leads tab.
  void setLeadStatus(const QString &status);
  // Reloads 0.25 s after the last change.
  void setLeadQuery(const QString &query);
  void setLeadsArchived(bool archived);
  LeadFilter leadFilter() const;
  // Appends the next page; with `hold` not before the list-end loader's least time.
  QCoro::Task<> loadMoreLeads(bool hold);
  qint64 leadsTotal() const;
  std::optional<qint64> leadCount(const QString &status) const;
  // "pause", "resume" or "remove" on the ticked leads.
  QCoro::Task<> runBulkAction(QString action);
  QCoro::Task<> restoreSelectedLeads();
  QCoro::Task<> moveSelectedLeads(QString toCampaignId, QString name);
  QCoro::Task<bool> removeLead(CampaignLead lead);
  QCoro::Task<> pauseOrResumeLead(CampaignLead lead, QString action);
  QCoro::Task<std::expected<AddLeadsResult, APIError>> addLeads(AddLeadsBody body);
  QCoro::Task<std::expected<LeadDetail, APIError>> leadDetail(QString leadId);
  static QCoro::Task<std::expected<LeadListPage, APIError>>
  fetchLeadLists(std::shared_ptr<WorkspaceSession> session);

  // Settings and subsequences. `baseVersion` is the campaign version the form was filled
  // from; none means the held record's.
  QCoro::Task<bool> saveSettings(CampaignPatch patch, QString successText,
                                 std::optional<qint64> baseVersion = std::nullopt);
  QCoro::Task<std::expected<Campaign, APIError>> createSubsequence(QString name,
                                                                   QList<QString> labels);

  static QString conflictMessage();

signals:
  void tabChanged();
  void busyChanged();
  void stepsChanged();
  void saveStateChanged();
  // leadStatus, leadQuery or leadsArchived.
  void leadFiltersChanged();
  void selectedChanged();
  void loadingMoreChanged();
  void rangeChanged();
  void seriesChanged();

private:
  void setBusy(bool busy);
  void setLoadingMore(bool loading);
  // Cancels every request of the store.
  void stop();
  CancelToken cancel() const { return lifetime_.token(); }
  // The failure path of the loads that report: the session's error toast.
  std::function<void(const APIError &)> reporter() const;
  // The service refused an edit made on an older version: the latest comes in and the user
  // is told to try again.
  QCoro::Task<> reloadAfterConflict(std::shared_ptr<WorkspaceSession> session);
  // Reloads what a change of leads touches: the page, then (unless told not to) the campaign.
  QCoro::Task<> reloadAfterLeadChange(bool campaignToo);
  // Sends a change to the campaign's leads. A failure goes to the session's report; a success
  // shows `done(answer)`, empties the selection when `clearsSelection` and reloads what the
  // change touches. Whether the change was made.
  template <typename Answer>
  QCoro::Task<bool> sendLeadChange(APIRequest<Answer> request,
                                   std::function<QString(const Answer &)> done,
                                   bool clearsSelection, bool campaignToo);

  // A session whose role may edit: the only kind whose edits are saved.
  bool mayAutosave() const;
  // Holds the next save back for `wait` in `saveTask_`, replacing any wait held before.
  void startSaveWait(std::chrono::nanoseconds wait);
  // One PUT of the drafts and what its answer changes; gives the failure, if any.
  QCoro::Task<std::optional<APIError>> putSequence();
  // After the last save of a run: the next wait, if the drafts still differ.
  void afterSave(const std::optional<APIError> &failure);
  // Resumes what waits for the end of the running save.
  void releaseSaveWaiters();
  struct SaveEnd;

  std::weak_ptr<WorkspaceSession> session_;
  const QString id_;
  Resource<Campaign> *const campaign_;
  CampaignTab tab_ = CampaignTab::sequence;
  bool busy_ = false;
  bool loaded_ = false;
  QList<DraftStep> steps_;
  SaveState saveState_;
  QList<StepIn> savedInputs_;
  TaskHandle saveTask_;
  bool saving_ = false;
  bool saveAgain_ = false;
  // The wait before retrying a save that failed on the way; doubles up to a minute.
  std::chrono::nanoseconds retryDelay_ = saveWait;
  // What the failed save sent: a change that leaves it as it was is no edit.
  QList<StepIn> failedInputs_;
  std::vector<std::coroutine_handle<>> saveEndWaiters_;
  Resource<LeadPage> *const leads_;
  QString leadStatus_ = QStringLiteral("all");
  QString leadQuery_;
  bool leadsArchived_ = false;
  QSet<QString> selected_;
  bool loadingMore_ = false;
  TaskHandle searchTask_;
  RangePreset range_ = RangePreset::last4w;
  Resource<AnalyticsSummary> *const summary_;
  Resource<FeedPage> *const feed_;
  Resource<MessagePage> *const messages_;
  QSet<Series> series_{Series::sent, Series::replies};
  Resource<MailboxPage> *const mailboxes_;
  Resource<TagList> *const tags_;
  Resource<LeadListPage> *const leadLists_;
  Resource<ReplyLabelList> *const replyLabels_;
  Resource<SubsequenceList> *const subsequences_;

  TaskHandle lifetime_;
  CancelToken::Registration sessionEnd_;
};

} // namespace vto
