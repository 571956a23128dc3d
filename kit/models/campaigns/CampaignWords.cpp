/*
 * Builds the short texts and day numbers for a campaign's sequence and schedule. The delay texts
 * try whole days, then whole hours, then minutes, and counted() picks singular or plural; days()
 * first reduces its input to a sorted set and then names it through dayLabels().
 */
#include "models/campaigns/CampaignWords.h"

#include <QStringList>

#include <algorithm>

namespace vto {
namespace {

constexpr qint64 minutesPerHour = 60;
constexpr qint64 minutesPerDay = 1440;

// Only exactly 1 takes the singular, so 0 gives "0 days" and -1 gives "-1 days".
QString counted(qint64 count, const char *one, const char *many) {
  return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

} // namespace

QString CampaignWords::delay(qint64 minutes) {
  if (minutes == 0)
    return QStringLiteral("right away");
  // Days must be tested before hours, because a whole day is also a whole number of hours: 2880
  // gives "2 days", not "48 hours". 1500 leaves 60 here and goes on to the hours as "25 hours".
  if (minutes % minutesPerDay == 0)
    return counted(minutes / minutesPerDay, "day", "days");
  if (minutes % minutesPerHour == 0)
    return counted(minutes / minutesPerHour, "hour", "hours");
  return counted(minutes, "minute", "minutes");
}

QString CampaignWords::waitText(qint64 minutes) {
  // 0 passes this test too, which is how it becomes "0 days".
  if (minutes % minutesPerDay == 0)
    return counted(minutes / minutesPerDay, "day", "days");
  if (minutes % minutesPerHour == 0)
    return counted(minutes / minutesPerHour, "hour", "hours");
  return QString::number(minutes) + QStringLiteral(" min");
}

QList<double> CampaignWords::sendDays(const QList<qint64> &delayMinutes) {
  QList<double> result;
  result.reserve(delayMinutes.size());
  double day = 1.0;
  for (qsizetype i = 0; i < delayMinutes.size(); ++i) {
    // Skips the first delay but still adds a result for it, so results and steps share their
    // indexes. Delays of 1440, 2880 and 720 give 1, 3 and 3.5.
    if (i > 0)
      day += double(delayMinutes.at(i)) / double(minutesPerDay);
    result.append(day);
  }
  return result;
}

const QList<QString> &CampaignWords::dayLabels() {
  static const QList<QString> labels{
      QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
      QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
  return labels;
}

QString CampaignWords::days(const QList<qint64> &weekdays) {
  QList<qint64> set = weekdays;
  std::sort(set.begin(), set.end());
  // unique() only drops equal neighbours, so the sort has to come first: 5, 1, 1, 3 becomes 1, 3,
  // 5.
  set.erase(std::unique(set.begin(), set.end()), set.end());
  // Only the real week is every day: seven distinct numbers such as 1–6 and 8 are not.
  if (set == QList<qint64>{1, 2, 3, 4, 5, 6, 7})
    return QStringLiteral("Every day");
  if (set == QList<qint64>{1, 2, 3, 4, 5})
    return QStringLiteral("Mon to Fri");
  QStringList named;
  for (qint64 day : set) {
    // Keeps the index `day - 1` within the seven labels. The set 0, 6, 9 gives "Sat"; an empty
    // set, or one with no real weekday, gives an empty text.
    if (day >= 1 && day <= 7)
      named.append(dayLabels().at(day - 1));
  }
  return named.join(QStringLiteral(", "));
}

} // namespace vto
