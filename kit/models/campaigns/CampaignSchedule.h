#pragma once

#include "api/Record.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One weekly sending window. Nothing here is checked: the settings form checks what the user
// enters, and a window from the service holds whatever it sent (no days, an end before the
// start).
struct ScheduleWindow {
  QString name;
  // Weekdays, 1 for Monday through 7 for Sunday.
  QList<qint64> days;
  // Clock times on the 24-hour clock, "08:00".
  QString start;
  QString end;
  // A time-zone database identifier, "Europe/London".
  QString timeZone;

  // A new window: Monday to Friday, "08:00" to "17:00", in `timeZone`.
  static ScheduleWindow fresh(const QString &timeZone, const QString &name);

  VTO_RECORD(ScheduleWindow);
};

// When a campaign may send: between the two dates ("YYYY-MM-DD"; absent means from launch,
// and no end), inside the windows.
struct CampaignSchedule {
  std::optional<QString> startDate;
  std::optional<QString> endDate;
  QList<ScheduleWindow> schedules;

  VTO_RECORD(CampaignSchedule);
};

// A campaign's advanced sending options; every field may be absent. Decoding is plain, but a
// settings save must state every option the settings tab edits, so encoding always writes
// the two limits (null when absent, which clears them), the four switches (false when
// absent) and the three lists (empty when absent); the DKIM selectors and the pacing word,
// which the client neither shows nor edits, only when present. Decoding an encoded value and
// encoding it again gives the same JSON.
struct CampaignOptions {
  std::optional<QMap<QString, QString>> dkimSelectors;
  std::optional<QString> pacing;
  // Sends a day of all the campaign's inboxes together; absent: no limit.
  std::optional<qint64> dailyLimit;
  // First e-mails a day; absent: no limit.
  std::optional<qint64> maxNewPerDay;
  std::optional<bool> prioritizeNew;
  std::optional<bool> stopOnAutoReply;
  std::optional<bool> stopCompanyOnReply;
  std::optional<bool> unsubscribeHeader;
  std::optional<QList<QString>> cc;
  std::optional<QList<QString>> bcc;
  // Mailbox tags: every inbox with one of them sends, including inboxes tagged later.
  std::optional<QList<QString>> senderTags;

  VTO_RECORD(CampaignOptions);
};

size_t qHash(const ScheduleWindow &window, size_t seed = 0);
size_t qHash(const CampaignSchedule &schedule, size_t seed = 0);
size_t qHash(const CampaignOptions &options, size_t seed = 0);

} // namespace vto
