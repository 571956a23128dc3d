#pragma once

#include <QList>
#include <QString>

namespace vto {

// The short texts of a campaign's sequence and schedule: delays, waits, the day each step
// goes out, weekday names and sets of sending days. Pure functions. Numbers are written in
// plain decimal ("1500", "-2"); division truncates toward zero. A delay is whole minutes, a
// day being 1440; weekdays are 1 for Monday through 7 for Sunday.
struct CampaignWords {
  CampaignWords() = delete;

  // "right away" for 0, else in the largest whole unit: "1 day", "25 hours", "90 minutes".
  static QString delay(qint64 minutes);
  // Like delay(), but 0 is "0 days" and minutes read "45 min".
  static QString waitText(qint64 minutes);
  // The day each step goes out: the first on day 1 whatever its delay, each later one its
  // delay in days (fractions kept) after the one before.
  static QList<double> sendDays(const QList<qint64> &delayMinutes);
  // "Mon" … "Sun", Monday first.
  static const QList<QString> &dayLabels();
  // One text for a set of weekdays in any order, repeats allowed: "Every day" for all seven,
  // "Mon to Fri" for exactly Monday to Friday, else the named days joined by ", " (numbers
  // outside 1–7 are skipped).
  static QString days(const QList<qint64> &weekdays);
};

} // namespace vto
