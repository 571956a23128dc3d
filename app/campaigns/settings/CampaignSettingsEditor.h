#pragma once

#include "campaigns/settings/SettingsForm.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vto {

class CampaignStore;
struct Campaign;
struct Mailbox;

// The settings tab's two editing copies and what the tab does with them. Each copy keeps
// the form it was built from and that record's version: when the store's campaign changes
// (a save, a rename in the header, a reload after a conflict) the copy moves onto it, fields
// the user left alone taking the new values and edited ones staying, so the next save sends
// the new version and never writes older values back. The two saves go to the service one
// after the other, each with its own copy's version; a save outlives the tab that started it.
// Main thread only.
class CampaignSettingsEditor final : public QObject,
                                     public std::enable_shared_from_this<CampaignSettingsEditor> {
  Q_OBJECT

public:
  enum class TagSet { tags, senderTags };

  static std::shared_ptr<CampaignSettingsEditor> make(std::shared_ptr<CampaignStore> store,
                                                      const Campaign &campaign);
  ~CampaignSettingsEditor() override;

  const std::shared_ptr<CampaignStore> &store() const { return store_; }
  // The campaign the copies were last moved onto.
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
  // every edit (the store has reported it). After success, fields not edited while the save
  // ran show the stored values.
  QCoro::Task<bool> save();
  QCoro::Task<bool> saveSchedule();

signals:
  // The copies, the new-tag text or a busy flag changed.
  void changed();
  // A save's request ended; the other one may go.
  void requestEnded();

private:
  CampaignSettingsEditor(std::shared_ptr<CampaignStore> store, const Campaign &campaign);
  // The store's campaign changed: both copies move onto it.
  void follow();
  // Waits until no save of this editor is at the service.
  QCoro::Task<> waitForTurn();

  std::shared_ptr<CampaignStore> store_;
  std::unique_ptr<Campaign> campaign_;
  SettingsForm form_;
  SettingsForm formBase_;
  std::optional<qint64> formVersion_;
  ScheduleForm schedule_;
  ScheduleForm scheduleBase_;
  std::optional<qint64> scheduleVersion_;
  bool saving_ = false;
  bool savingSchedule_ = false;
  bool requestRunning_ = false;
  QString newTag_;
};

} // namespace vto
