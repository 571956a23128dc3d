#pragma once

#include "models/campaigns/CampaignSchedule.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vto {

struct Campaign;
struct CampaignPatch;

// The settings tab's editing copy of a campaign's name, labels, senders, limits, stop rules
// and copy addresses. Numbers are kept as typed; they are read only when checked and when
// the copy becomes a patch.
struct SettingsForm {
  QString name;
  QSet<QString> tags;
  // Inboxes ticked by hand; those that send only through one of `senderTags` are not here.
  QSet<QString> senderIds;
  QSet<QString> senderTags;
  QString dailyCap;
  // Whole minutes.
  QString gap;
  // The stored gap `gap` was built from: an untouched gap field saves it unchanged.
  qint64 gapSeconds = 0;
  // The line under the daily cap; follows the stored record, never edited.
  QString rampHelper;
  // Empty: no limit.
  QString dailyLimit;
  QString maxNew;
  bool prioritizeNew = false;
  bool stopOnReply = true;
  bool stopOnAutoReply = false;
  bool stopCompany = false;
  bool unsubscribeHeader = false;
  QString cc;
  QString bcc;

  static SettingsForm from(const Campaign &campaign);

  // The messages under the fields, none when the field passes.
  std::optional<QString> nameError() const;
  std::optional<QString> capError() const;
  std::optional<QString> gapError() const;
  bool passes() const { return !nameError() && !capError() && !gapError(); }

  // The settings save: everything but the schedule.
  CampaignPatch patch() const;

  // This copy moved onto `next`: every field that still equals the one of `base` takes the
  // one of `next`; fields edited since `base` stay as they are. The stored-only fields
  // (`gapSeconds`, `rampHelper`) always follow `next`.
  SettingsForm rebased(const SettingsForm &base, const SettingsForm &next) const;

  friend bool operator==(const SettingsForm &, const SettingsForm &) = default;
};

// The settings tab's editing copy of the sending dates and windows.
struct ScheduleForm {
  // "YYYY-MM-DD" or empty.
  QString startDate;
  QString endDate;
  QList<ScheduleWindow> windows;

  // A campaign without windows gets one, "Main schedule", in the system's time zone.
  static ScheduleForm from(const Campaign &campaign);

  // The schedule save: the dates as full days, absent when empty, and the windows as they
  // stand (their own messages hold nothing back).
  CampaignSchedule schedule() const;
  bool passes() const;

  ScheduleForm rebased(const ScheduleForm &base, const ScheduleForm &next) const;

  friend bool operator==(const ScheduleForm &, const ScheduleForm &) = default;
};

// The helper under the daily cap: the ramp-up rule, then what today's ready senders may send.
QString rampHelper(const Campaign &campaign);

// A date field's day as "YYYY-MM-DD": four-digit year, month and day of one or two digits,
// dashes between, naming a real day; none for anything else, the empty text included.
std::optional<QString> normalizedDay(const QString &text);
// The date field's message: none for an empty text and for a day.
std::optional<QString> dateError(const QString &text);

// The addresses of a CC or BCC text: split at commas, semicolons and line breaks, trimmed,
// empty pieces dropped; order and duplicates kept.
QList<QString> splitAddresses(const QString &text);

} // namespace vto
