/*
 * Checks the conversions between service timestamps, instants and day keys such as "2025-03-05".
 * Parsing turns a text with an offset into an instant, day() reads that instant on the calendar of
 * a given zone, and dayDate() goes back from a key to noon of that day. Shifting works on the key
 * itself and takes no zone. A last test covers nilIfEmpty, which maps an empty string to an absent
 * one.
 */
#include "api/PlatformDate.h"
#include "api/NilIfEmpty.h"

#include <gtest/gtest.h>

namespace vto {
namespace platformdatetest {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(PlatformDate, ParsesServiceTimestamps) {
  struct Case {
    const char *text;
    QDateTime instant;
  };
  // Every row names the same moment, 15:07 UTC on 5 March, give or take a fraction of a second.
  // The offset is subtracted: 00:37 on the 6th at +09:30 is 15:07 on the 5th. Digits beyond
  // milliseconds are cut, so .123456 becomes 123 ms, while .5 means 500 ms.
  const Case cases[] = {
      {"2025-03-05T15:07:00Z", utc(2025, 3, 5, 15, 7, 0)},
      {"2025-03-05T15:07:00.250Z", utc(2025, 3, 5, 15, 7, 0, 250)},
      {"2025-03-05T16:07:00+01:00", utc(2025, 3, 5, 15, 7, 0)},
      {"2025-03-05T16:07:00+0100", utc(2025, 3, 5, 15, 7, 0)},
      {"2025-03-05 15:07:00.123456+00", utc(2025, 3, 5, 15, 7, 0, 123)},
      {"2025-03-05 17:07:00+02", utc(2025, 3, 5, 15, 7, 0)},
      {"2025-03-05T10:07:00-05", utc(2025, 3, 5, 15, 7, 0)},
      {"2025-03-05T15:07:00.5Z", utc(2025, 3, 5, 15, 7, 0, 500)},
      {"2025-03-06T00:37:00+09:30", utc(2025, 3, 5, 15, 7, 0)},
  };
  for (const Case &c : cases) {
    const auto instant = PlatformDate::parse(QString::fromUtf8(c.text));
    ASSERT_TRUE(instant.has_value()) << c.text;
    EXPECT_EQ(*instant, c.instant) << c.text;
  }
}

TEST(PlatformDate, RefusesWhatIsNoTimestamp) {
  EXPECT_FALSE(PlatformDate::parse(std::nullopt));
  // A time without an offset is refused rather than read as local time or UTC. Seconds are
  // required, the letters T and Z must be capitals, and dates that do not exist, such as 30
  // February, fail instead of rolling over.
  for (const char *text : {"", "2025-03-05", "2025-03-05T15:07:00", "2025-03-05T15:07Z",
                           "2025-03-05T15:07:00.Z", "2025-13-05T15:07:00Z", "2025-02-30T15:07:00Z",
                           "2025-03-05T24:00:00Z", "2025-03-05T15:07:00+2", "2025-03-05T15:07:00Z ",
                           "soon", "2025-03-05t15:07:00z", "2025-03-05T15:07:00+02:00:00"}) {
    EXPECT_FALSE(PlatformDate::parse(QString::fromUtf8(text)).has_value()) << text;
  }
}

TEST(PlatformDate, DayKeyUsesTheZoneOfTheCalendar) {
  const QDateTime late = utc(2025, 3, 5, 23, 30, 0);
  // 23:30 UTC is 01:30 on the next day at +02:00, so the same instant has two day keys.
  EXPECT_EQ(PlatformDate::day(late, QTimeZone(2 * 3600)), QStringLiteral("2025-03-06"));
  EXPECT_EQ(PlatformDate::day(late, QTimeZone(0)), QStringLiteral("2025-03-05"));
  EXPECT_EQ(PlatformDate::day(utc(987, 1, 2, 12, 0, 0), QTimeZone(0)),
            QStringLiteral("0987-01-02"));
  // An invalid date still yields a key of the usual shape, not an empty string.
  EXPECT_EQ(PlatformDate::day(QDateTime(), QTimeZone(0)), QStringLiteral("0000-00-00"));
}

TEST(PlatformDate, DayDateIsNoonOfThatDay) {
  const QTimeZone zone(-5 * 3600);
  const QDateTime noon(QDate(2025, 3, 5), QTime(12, 0), zone);
  // Unpadded numbers, doubled dashes and a stray leading part are tolerated as long as three
  // usable numbers remain.
  for (const char *key : {"2025-03-05", "2025-3-5", "x-2025-03-05", "2025--03--05", "+2025-03-05"})
    EXPECT_EQ(PlatformDate::dayDate(QString::fromUtf8(key), zone), noon) << key;
  // Two or four numbers, a day with a time attached, a day that is not on the calendar and a year
  // too large for an integer all give no date.
  for (const char *key : {"2025-03", "2025-03-05-07", "2025-03-05T10:00", "", "2025-13-01",
                          "2025-02-29", "99999999999999999999-03-05"})
    EXPECT_FALSE(PlatformDate::dayDate(QString::fromUtf8(key), zone).has_value()) << key;
}

TEST(PlatformDate, DayDateRoundTripsThroughDayInAnyZone) {
  QList<QTimeZone> zones{QTimeZone(-11 * 3600), QTimeZone(0), QTimeZone(13 * 3600)};
  for (const QByteArray &id : {QByteArray("America/New_York"), QByteArray("Pacific/Apia")}) {
    // The named zones depend on the time zone data of the machine; where one is unavailable the
    // fixed offsets still run.
    if (QTimeZone::isTimeZoneIdAvailable(id))
      zones.append(QTimeZone(id));
  }
  // Leap day, and the days on which New York's clocks change.
  for (const QTimeZone &zone : zones) {
    for (const QString &key : {QStringLiteral("2024-02-29"), QStringLiteral("2025-03-09"),
                               QStringLiteral("2025-11-02")}) {
      const auto noon = PlatformDate::dayDate(key, zone);
      ASSERT_TRUE(noon.has_value()) << key.toStdString();
      EXPECT_EQ(noon->toTimeZone(zone).time(), QTime(12, 0));
      EXPECT_EQ(PlatformDate::day(*noon, zone), key) << zone.id().toStdString();
    }
  }
}

TEST(PlatformDate, ShiftsDayKeysByUtcDays) {
  struct Case {
    const char *key;
    qint64 days;
    const char *shifted;
  };
  // 2025 is no leap year, so 27 February plus 2 is 1 March, while in 2024 the 28th plus 1 is the
  // 29th. A key that is not in the padded form comes back unchanged, and so does one whose shift
  // would leave the range of dates.
  const Case cases[] = {
      {"2025-02-27", 2, "2025-03-01"},
      {"2024-02-28", 1, "2024-02-29"},
      {"2025-03-05", -5, "2025-02-28"},
      {"2025-12-31", 1, "2026-01-01"},
      {"2025-03-05", 0, "2025-03-05"},
      {"2025-03-30", 1, "2025-03-31"},
      {"soon", 3, "soon"},
      {"2025-3-5", 1, "2025-3-5"},
      {"2025-03-05", 365, "2026-03-05"},
      {"2025-03-05", std::numeric_limits<qint64>::max(), "2025-03-05"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PlatformDate::shiftDay(QString::fromUtf8(c.key), c.days),
              QString::fromUtf8(c.shifted))
        << c.key << " " << c.days;
    // Both functions must give the same answer for every row, the unchanged keys included.
    EXPECT_EQ(PlatformDate::addingDays(QString::fromUtf8(c.key), c.days),
              QString::fromUtf8(c.shifted));
  }
}

TEST(NilIfEmpty, OnlyTheEmptyStringIsAbsent) {
  // A null QString and an empty one count alike as absent; a single space is content and is kept.
  EXPECT_FALSE(nilIfEmpty(QString()).has_value());
  EXPECT_FALSE(nilIfEmpty(QStringLiteral("")).has_value());
  EXPECT_EQ(nilIfEmpty(QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(nilIfEmpty(QStringLiteral(" ")), QStringLiteral(" "));
}

} // namespace platformdatetest
} // namespace vto
