/*
 * Keeps an editable copy of a campaign's settings and one of its schedule, each beside a base
 * built from the store's record; an unsaved edit is simply a difference between the two. Edits
 * replace a copy and announce it, while news from the store replaces only the bases. A save sends
 * a snapshot, then moves the base on and merges the copy onto it, in that order.
 */
#include "campaigns/settings/CampaignSettingsEditor.h"

#include "campaigns/CampaignStore.h"

#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/mailboxes/Mailbox.h"

#include <QTimeZone>

namespace vto {

std::shared_ptr<CampaignSettingsEditor>
CampaignSettingsEditor::make(std::shared_ptr<CampaignStore> store, const Campaign &campaign) {
  // The constructor is private, which `std::make_shared` could not reach. Ownership by a shared
  // pointer is required, since both saves call `shared_from_this`.
  return std::shared_ptr<CampaignSettingsEditor>(
      new CampaignSettingsEditor(std::move(store), campaign));
}

CampaignSettingsEditor::CampaignSettingsEditor(std::shared_ptr<CampaignStore> store,
                                               const Campaign &campaign)
    : store_(std::move(store)), campaign_(std::make_unique<Campaign>(campaign)),
      form_(SettingsForm::from(campaign)), formBase_(form_),
      schedule_(ScheduleForm::from(campaign)), scheduleBase_(schedule_) {
  connect(store_->campaign(), &ResourceBase::stateChanged, this, &CampaignSettingsEditor::follow);
  // The store may hold a newer record than the one the tab was given.
  follow();
}

CampaignSettingsEditor::~CampaignSettingsEditor() = default;

const Campaign &CampaignSettingsEditor::campaign() const {
  return *campaign_;
}

void CampaignSettingsEditor::follow() {
  const Campaign *held = store_->campaign()->value();
  // State changes that bring no new record, such as a load without a value, end here, so the last
  // campaign seen stays and nothing is announced.
  if (held == nullptr || *held == *campaign_) {
    return;
  }
  *campaign_ = *held;
  formBase_ = SettingsForm::from(*held);
  scheduleBase_ = ScheduleForm::from(*held);
  emit changed();
}

void CampaignSettingsEditor::setForm(const SettingsForm &form) {
  // An equal form is not announced. This ends the round trip in which a view writes the copy into
  // its controls and a control reports the same value back.
  if (form_ != form) {
    form_ = form;
    emit changed();
  }
}

void CampaignSettingsEditor::setSchedule(const ScheduleForm &schedule) {
  if (schedule_ != schedule) {
    schedule_ = schedule;
    emit changed();
  }
}

void CampaignSettingsEditor::setNewTag(const QString &text) {
  if (newTag_ != text) {
    newTag_ = text;
    emit changed();
  }
}

bool CampaignSettingsEditor::settingsChanged() const {
  return form_ != formBase_;
}

bool CampaignSettingsEditor::scheduleChanged() const {
  return schedule_ != scheduleBase_;
}

void CampaignSettingsEditor::discard() {
  setForm(formBase_);
}

void CampaignSettingsEditor::discardSchedule() {
  setSchedule(scheduleBase_);
}

void CampaignSettingsEditor::toggleTag(const QString &tag, TagSet set) {
  SettingsForm form = form_;
  QSet<QString> &tags = set == TagSet::tags ? form.tags : form.senderTags;
  // `remove` tells whether the tag was there, so one call both takes it out and decides whether it
  // has to go in.
  if (!tags.remove(tag)) {
    tags.insert(tag);
  }
  setForm(form);
}

void CampaignSettingsEditor::addTag() {
  const QString tag = newTag_.trimmed().toLower();
  // The text is emptied before the tag is checked, so the signal below is due even for an empty or
  // known tag. " Sales " joins as "sales"; writing to `form_` directly lets one signal cover both
  // changes.
  newTag_.clear();
  if (!tag.isEmpty() && !form_.tags.contains(tag)) {
    form_.tags.insert(tag);
  }
  emit changed();
}

bool CampaignSettingsEditor::viaTag(const Mailbox &mailbox) const {
  // The inbox's own tick comes first: one that is ticked and also carries a chosen tag does not
  // count as joining by tag.
  if (form_.senderIds.contains(mailbox.id)) {
    return false;
  }
  for (const QString &tag : mailbox.tags.value_or(QList<QString>{})) {
    if (form_.senderTags.contains(tag)) {
      return true;
    }
  }
  return false;
}

bool CampaignSettingsEditor::inboxTicked(const Mailbox &mailbox) const {
  return form_.senderIds.contains(mailbox.id) || viaTag(mailbox);
}

void CampaignSettingsEditor::setInboxTicked(const Mailbox &mailbox, bool on) {
  // Only the inbox's own id is added or removed. One that also carries a chosen inbox tag still
  // counts as ticked after its id has gone.
  SettingsForm form = form_;
  if (on) {
    form.senderIds.insert(mailbox.id);
  } else {
    form.senderIds.remove(mailbox.id);
  }
  setForm(form);
}

void CampaignSettingsEditor::addWindow() {
  if (schedule_.windows.size() >= maxWindows) {
    return;
  }
  // A further window takes the time zone of the last one, and the first takes the system's. The
  // name counts from the list's length, so with two windows the new one is "Schedule 3".
  const QString zone = schedule_.windows.isEmpty()
                           ? QString::fromUtf8(QTimeZone::systemTimeZoneId())
                           : schedule_.windows.last().timeZone;
  ScheduleForm schedule = schedule_;
  schedule.windows.append(ScheduleWindow::fresh(
      zone, QStringLiteral("Schedule ") + QString::number(schedule_.windows.size() + 1)));
  setSchedule(schedule);
}

ScheduleWindow CampaignSettingsEditor::window(qsizetype index) const {
  if (index >= 0 && index < schedule_.windows.size()) {
    return schedule_.windows.at(index);
  }
  return ScheduleWindow::fresh(QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                               QStringLiteral("Main schedule"));
}

void CampaignSettingsEditor::setWindow(qsizetype index, const ScheduleWindow &window) {
  if (index < 0 || index >= schedule_.windows.size()) {
    return;
  }
  ScheduleForm schedule = schedule_;
  schedule.windows[index] = window;
  setSchedule(schedule);
}

void CampaignSettingsEditor::removeWindow(qsizetype index) {
  if (index < 0 || index >= schedule_.windows.size()) {
    return;
  }
  ScheduleForm schedule = schedule_;
  schedule.windows.removeAt(index);
  setSchedule(schedule);
}

QCoro::Task<bool> CampaignSettingsEditor::save() {
  if (saving_ || !form_.passes()) {
    co_return false;
  }
  // Kept alive until the save ends, whatever happens to the tab.
  const auto self = shared_from_this();
  // The flag goes up before the first suspension, so a second call made while this one waits
  // returns false at the check above.
  saving_ = true;
  emit changed();
  // The copy can be edited during the wait, so what was sent is kept apart; the merge needs it to
  // tell later edits from sent values.
  const SettingsForm sent = form_;
  auto saving = store_->saveSettings(sent.patch(), QStringLiteral("Settings saved"));
  const bool saved = co_await saving;
  if (saved && store_->campaign()->value() != nullptr) {
    // The merge needs a base built from the stored record. This brings it up to date, and does
    // nothing if the store's signal has already done so.
    follow();
    // The stored values take the place of what was sent; a field typed into while the save
    // ran keeps what the user typed.
    form_ = form_.rebased(sent, formBase_);
  }
  saving_ = false;
  emit changed();
  co_return saved;
}

QCoro::Task<bool> CampaignSettingsEditor::saveSchedule() {
  if (savingSchedule_ || !schedule_.passes()) {
    co_return false;
  }
  const auto self = shared_from_this();
  savingSchedule_ = true;
  emit changed();
  const ScheduleForm sent = schedule_;
  // The patch is given only the schedule, so unsaved edits in the settings form do not travel with
  // it.
  CampaignPatch patch;
  patch.schedule = sent.schedule();
  auto saving = store_->saveSettings(patch, QStringLiteral("Schedule saved"));
  const bool saved = co_await saving;
  if (saved && store_->campaign()->value() != nullptr) {
    follow();
    schedule_ = schedule_.rebased(sent, scheduleBase_);
  }
  savingSchedule_ = false;
  emit changed();
  co_return saved;
}

} // namespace vto
