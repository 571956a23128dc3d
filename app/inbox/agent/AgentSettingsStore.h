#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/agent/SetterCampaignMode.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"
#include "models/campaigns/CampaignList.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;

// The agent's settings for one workspace session: the settings record with its version, the
// training numbers, the lessons learned, each campaign's agent mode and the campaign list, and
// the editable copy of the record behind the settings form. The form is saved as one partial
// update guarded by the record's version; the mode switches, the default for new campaigns,
// the follow-ups switch and the campaign moves are sent at once and never touch the form's
// unsaved edits. It shows nothing itself: failures go to the session's `report`. Setters store
// an equal value without notifying; changes in place always notify. Main thread only.
class AgentSettingsStore final : public QObject {
  Q_OBJECT

public:
  explicit AgentSettingsStore(QObject *parent = nullptr);
  ~AgentSettingsStore() override;

  WorkspaceSession *session() const;
  // The owning session; set once by the session's page store after construction.
  void setSession(WorkspaceSession *session);

  // A value held is always ready, never the empty state: an empty list is still a list.
  Resource<SetterSettings> &settings() const { return *settings_; }
  Resource<SetterTraining> &training() const { return *training_; }
  Resource<SetterLessons> &lessons() const { return *lessons_; }
  Resource<SetterCampaignModes> &modes() const { return *modes_; }
  // The live campaigns, which the campaigns card lists: the campaigns page's list, reached
  // through the session; none without a session or in one made without that page.
  Resource<CampaignList> *campaigns() const;

  // The editable copy behind the form; absent until a load finds a record.
  const std::optional<SetterSettings> &form() const { return form_; }
  void setForm(const std::optional<SetterSettings> &form);
  // Changes the form in place, one notification per call; nothing without a form.
  void editForm(const std::function<void(SetterSettings &)> &edit);
  bool saving() const { return saving_; }
  bool flipping() const { return flipping_; }
  // The settings page's first load has started; only the page writes it.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // The form differs from the loaded record in a field the form edits.
  bool dirty() const;

  // Loads the record, the training numbers, the lessons, the modes and the session's campaign
  // list side by side, then seeds the form unless it holds unsaved edits.
  QCoro::Task<> load();
  // `load()` in the background, as the Refresh command asks.
  void reload();
  // Sends the form's changed fields with the record's version.
  QCoro::Task<> save();

  // One-field changes sent at once; a second one while one runs does nothing.
  QCoro::Task<> setAutoSend(bool on, std::optional<QString> toast = std::nullopt);
  // Follow-ups on sends 4 per chat, off sends 0.
  QCoro::Task<> setFollowUps(bool on, std::optional<QString> toast = std::nullopt);
  // "auto" or "off".
  QCoro::Task<> setDefaultMode(QString mode, std::optional<QString> toast = std::nullopt);
  QCoro::Task<> applyPatch(SetterSettingsPatch patch, std::optional<QString> toast);

  // Whether the agent works on the campaign: its own mode, else the record's default.
  bool isActive(const QString &campaignId) const;
  // Moves the campaign at once and sends the change.
  void setCampaign(const CampaignSummary &campaign, bool active);

  // True when the service took the rule; it then comes first in the list held.
  QCoro::Task<bool> addLesson(QString text);
  // Only the newest request's answer for a lesson is applied.
  QCoro::Task<> updateLesson(SetterLesson lesson, std::optional<QString> text,
                             std::optional<QString> status);

  // Work the views start and leave running: it is the store's, and ends with it or its
  // session.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

signals:
  void sessionChanged();
  void formChanged();
  void savingChanged();
  void flippingChanged();

private:
  WorkspaceSession *liveSession() const;
  CancelToken lifetime() const { return alive_.token(); }
  void setSaving(bool saving);
  void setFlipping(bool flipping);
  bool dirtyAgainst(const SetterSettings &base) const;
  std::optional<SetterSettings> heldRecord() const;
  // After a reload: the form becomes the record held unless it holds edits made to `before`.
  void seedForm(const std::optional<SetterSettings> &before);
  QCoro::Task<> reloadSettings();
  QCoro::Task<> reloadTraining();
  QCoro::Task<> reloadLessons();
  QCoro::Task<> reloadModes();
  QCoro::Task<> reloadCampaigns();
  QCoro::Task<> sendCampaignMode(CampaignSummary campaign, QString mode, quint64 generation,
                                 QList<SetterCampaignMode> before);
  // The campaign's own mode entry: the first one listed for it.
  const QHash<QString, std::optional<QString>> &modeIndex() const;

  QPointer<WorkspaceSession> session_;
  Resource<SetterSettings> *settings_;
  Resource<SetterTraining> *training_;
  Resource<SetterLessons> *lessons_;
  Resource<SetterCampaignModes> *modes_;
  std::optional<SetterSettings> form_;
  bool saving_ = false;
  bool flipping_ = false;
  bool loaded_ = false;

  // Built on demand from `modes_`, dropped whenever it changes.
  mutable std::optional<QHash<QString, std::optional<QString>>> modeIndex_;
  // Per campaign, the switches made; a failed one puts its entry back only while it is the
  // newest.
  QHash<QString, quint64> campaignSwitches_;
  // Per lesson, the edits sent; only the newest one's answer is applied.
  QHash<QString, quint64> lessonEdits_;

  // Cancelled when the store goes or its session ends: every request stops then.
  TaskHandle alive_;
  CancelToken::Registration sessionEnd_;
  std::vector<TaskHandle> work_;
};

} // namespace vto
