#pragma once

#include "campaigns/CampaignTab.h"

#include "api/APIError.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <memory>
#include <optional>

namespace vto {

class CampaignAnalytics;
class CampaignLeads;
class CampaignSequence;
class WorkspaceSession;
struct Campaign;
struct CampaignPatch;
struct MailboxPage;
struct Qc;
struct ReplyLabelList;
struct SubsequenceList;
struct TagList;

// The store behind one open campaign: the campaign record, the tab shown, its lifecycle
// actions (rename, pause, launch or resume, duplicate, delete and its Undo), the settings save
// and new subsequences with the lists those tabs offer. It owns the campaign's sequence
// (`sequence()`), leads (`leads()`) and figures (`analytics()`). Its session makes it, caches it
// and keeps a weak link in it; every request goes through that session and every failure is
// reported through it. Main thread only.
//
// Requests belong to the store: they are cancelled when the store goes or its session ends.
// Each operation first takes its session and does nothing without one (false, none, or a
// cancellation for the operations that hand their failure to the caller).
class CampaignStore final : public QObject {
  Q_OBJECT

public:
  explicit CampaignStore(QString id, QObject *parent = nullptr);
  ~CampaignStore() override;

  // The owning session; none once it has gone.
  std::shared_ptr<WorkspaceSession> session() const { return session_.lock(); }
  // The same link, not held: for requests that must not keep a dropped session alive.
  const std::weak_ptr<WorkspaceSession> &sessionLink() const { return session_; }
  // Set once, by the session that makes the store. The store's requests stop when that
  // session ends.
  void setSession(const std::shared_ptr<WorkspaceSession> &session);
  const QString &id() const { return id_; }
  // Cancelled when the store stops: its session ended or it is being destroyed.
  CancelToken lifetime() const { return lifetime_.token(); }

  // The parts of the open campaign, made with the store and living as long as it.
  CampaignSequence *sequence() const { return sequence_; }
  CampaignLeads *leads() const { return leads_; }
  CampaignAnalytics *analytics() const { return analytics_; }

  // Server data: created once, observed through their own signals.
  Resource<Campaign> *campaign() const { return campaign_; }
  Resource<MailboxPage> *mailboxes() const { return mailboxes_; }
  Resource<TagList> *tags() const { return tags_; }
  Resource<ReplyLabelList> *replyLabels() const { return replyLabels_; }
  Resource<SubsequenceList> *subsequences() const { return subsequences_; }

  // Observed fields.
  CampaignTab tab() const { return tab_; }
  void setTab(CampaignTab tab);
  // A lifecycle action is in flight.
  bool busy() const { return busy_; }

  // Plain bookkeeping: the detail shell has started the first campaign load.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // Loads. A load without the session does nothing.
  QCoro::Task<> load();
  // The campaign, then the data of the current tab.
  QCoro::Task<> refresh();
  // The grouped loads start their requests together and end when all have ended.
  QCoro::Task<> loadSettings();
  QCoro::Task<> loadSubsequences();

  // The campaign may not be edited: no session, a role below member, or an archived campaign.
  // A campaign not yet loaded counts as editable.
  bool readOnly() const;

  // Lifecycle actions of the open campaign. A rename is sent against the version the service
  // reports just before it; true when the campaign has the name afterwards (an unchanged name
  // sends nothing and counts).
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
  // A campaign the service returned to an action taken outside its store (the Undo of a
  // delete, a restore, a pause, resume or rename from the list): the session's cached store of
  // that campaign takes it, so every screen that holds the campaign shows it. No store is made
  // for a campaign the session does not hold.
  static void applyToCachedStore(WorkspaceSession &session, const Campaign &answer);
  // The launch or resume confirmation's body, from the campaign as held when the action
  // started and the check.
  static QString launchConfirmationBody(const Campaign &campaign, const Qc &qc);

  // Settings and subsequences. A settings save is sent against the version the service reports
  // just before it; true when it was saved, false once its failure has been reported.
  QCoro::Task<bool> saveSettings(CampaignPatch patch, QString successText);
  QCoro::Task<std::expected<Campaign, APIError>> createSubsequence(QString name,
                                                                   QList<QString> labels);

signals:
  void tabChanged();
  void busyChanged();

private:
  void setBusy(bool busy);
  // Cancels every request of the store and of its parts.
  void stop();

  std::weak_ptr<WorkspaceSession> session_;
  const QString id_;
  Resource<Campaign> *const campaign_;
  CampaignTab tab_ = CampaignTab::sequence;
  bool busy_ = false;
  bool loaded_ = false;
  Resource<MailboxPage> *const mailboxes_;
  Resource<TagList> *const tags_;
  Resource<ReplyLabelList> *const replyLabels_;
  Resource<SubsequenceList> *const subsequences_;

  TaskHandle lifetime_;
  CancelToken::Registration sessionEnd_;

  CampaignSequence *const sequence_;
  CampaignLeads *const leads_;
  CampaignAnalytics *const analytics_;
};

} // namespace vto
