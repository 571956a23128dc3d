#pragma once

#include "campaigns/settings/SettingsForm.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace vto {

class CampaignStore;
struct Campaign;
struct Mailbox;

// The settings tab's two editing copies and what the tab does with them. A copy changes only
// through its own successful save or its own Discard: when the store's campaign changes
// otherwise (a reload, the other save, a rename in the header) the copy stays as it is and
// shows the new values as a difference, which Discard takes. The two saves are independent
// and may be at the service at the same time; a save outlives the tab that started it. Main
// thread only.
class CampaignSettingsEditor final : public QObject,
                                     public std::enable_shared_from_this<CampaignSettingsEditor> {
  Q_OBJECT

public:
  enum class TagSet { tags, senderTags };

  static std::shared_ptr<CampaignSettingsEditor> make(std::shared_ptr<CampaignStore> store,
                                                      const Campaign &campaign);
  ~CampaignSettingsEditor() override;

  const std::shared_ptr<CampaignStore> &store() const { return store_; }
  // The store's campaign as last seen: what the copies are compared with.
  const Campaign &campaign() const;

  const SettingsForm &form() const { return form_; }
  void setForm(const SettingsForm &form);
  const ScheduleForm &schedule() const { return schedule_; }
  void setSchedule(const ScheduleForm &schedule);
  bool saving() const { return saving_; }
  bool savingSchedule() const { return savingSchedule_; }
  const QString &newTag() const { return newTag_; }
  void setNewTag(const QString &text);

  // A copy differs from one built afresh from the campaign.
  bool settingsChanged() const;
  bool scheduleChanged() const;
  void discard();
  void discardSchedule();

  void toggleTag(const QString &tag, TagSet set);
  // `newTag` trimmed and in lower case joins the labels; the field empties either way.
  void addTag();

  // The inbox sends only because it carries one of the inbox tags.
  bool viaTag(const Mailbox &mailbox) const;
  bool inboxTicked(const Mailbox &mailbox) const;
  void setInboxTicked(const Mailbox &mailbox, bool on);

  // At most ten windows: a window past the tenth is not added.
  void addWindow();
  // A fresh "Main schedule" for an index outside the list.
  ScheduleWindow window(qsizetype index) const;
  // Ignored outside the list.
  void setWindow(qsizetype index, const ScheduleWindow &window);
  void removeWindow(qsizetype index);

  static constexpr qsizetype maxWindows = 10;

  // True when the service took the copy. A failed check sends nothing; a failed save keeps
  // every edit (the store has reported it). After success the copy shows the stored values,
  // but for fields edited while the save ran, which keep those edits.
  QCoro::Task<bool> save();
  QCoro::Task<bool> saveSchedule();

signals:
  // The copies, the campaign they are compared with, the new-tag text or a busy flag changed.
  void changed();

private:
  CampaignSettingsEditor(std::shared_ptr<CampaignStore> store, const Campaign &campaign);
  // Takes the store's campaign as the one the copies are compared with; the copies stay.
  void follow();

  std::shared_ptr<CampaignStore> store_;
  std::unique_ptr<Campaign> campaign_;
  SettingsForm form_;
  // The copies built afresh from `campaign_`.
  SettingsForm formBase_;
  ScheduleForm schedule_;
  ScheduleForm scheduleBase_;
  bool saving_ = false;
  bool savingSchedule_ = false;
  QString newTag_;
};

} // namespace vto
