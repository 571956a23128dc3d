/*
 * Pins the exact texts Format writes for counts, rates, money, dates and relative times, and what
 * its two readers of typed digits accept. Format works from a shared environment of locale, time
 * zone and clock, which the fixture sets before each test and resets afterwards, so the texts do
 * not depend on the machine. Most tests list calls as rows; their lambdas run in expectRows, so
 * the environment must be set before that. The last two tests work without the fixture: one starts
 * this executable again with a chosen LANG and reads what the other prints there.
 */
#include "api/Format.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vto {
namespace formattest {

// ICU 72 (CLDR 42) writes a narrow no-break space between the minutes and the AM/PM marker.
const QString nnbsp = QString(QChar(0x202F));
// Joins the amount and the dollar sign in the German money texts.
const QString nbsp = QString(QChar(0x00A0));

// Texts are compared as UTF-8 std::string, which GoogleTest prints readably when they differ.
std::string str(const QString &text) {
  return text.toStdString();
}

// The offset written in the text is kept. Unreadable text gives an invalid QDateTime, which fix()
// checks for.
QDateTime at(const char *iso) {
  return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Holds the call as a function and not as a finished text, so it is formatted only when the rows
// are run. The call field names the row in a failure.
struct Row {
  const char *call;
  std::function<QString()> format;
  QString expected;
};

// Uses EXPECT, so one wrong row does not hide the results of those after it.
void expectRows(const std::vector<Row> &rows) {
  for (const Row &row : rows) {
    EXPECT_EQ(str(row.format()), str(row.expected)) << row.call;
  }
}

// US English in New York (UTC-5 in early March), with the clock at Wednesday 5 March 2025,
// 18:00 local time.
class FormatTest : public ::testing::Test {
protected:
  void SetUp() override { fix("en_US", "America/New_York", "2025-03-05T18:00:00-05:00"); }
  void TearDown() override { Format::resetEnvironment(); }

  // Replaces the whole environment with a clock that stands still. The lambda holds now by value
  // because Format keeps calling it after this function has returned. If the clock text cannot be
  // read, ASSERT_TRUE leaves only this function and the previous environment stays in place.
  void fix(const char *locale, const char *zone, const char *clock) {
    const QDateTime now = at(clock);
    ASSERT_TRUE(now.isValid());
    Format::setEnvironment(
        {QLocale(QString::fromLatin1(locale)), QTimeZone(zone), [now] { return now; }});
  }
};

// Below 10,000 compact writes the grouped number, from there thousands with K, and from 1,000,000
// millions with M, to one decimal and without a trailing .0. The unit is chosen before rounding:
// 999,950 is still under a million, so its 999.95 thousands round up to 1000K and not to 1M.
// Negative counts lie below the first threshold, so -50,000 is written in full. No unit follows M,
// so the largest count gets a long ungrouped number.
TEST_F(FormatTest, CountsFollowTheThresholdsAndRounding) {
  const qint64 max = std::numeric_limits<qint64>::max();
  const qint64 min = std::numeric_limits<qint64>::min();
  expectRows({
      {"num(1234567)", [] { return Format::num(1'234'567); }, "1,234,567"},
      {"num(0)", [] { return Format::num(0); }, "0"},
      {"num(-1234)", [] { return Format::num(-1'234); }, "-1,234"},
      {"num(min)", [&] { return Format::num(min); }, "-9,223,372,036,854,775,808"},
      {"num(max)", [&] { return Format::num(max); }, "9,223,372,036,854,775,807"},
      {"compact(0)", [] { return Format::compact(0); }, "0"},
      {"compact(9999)", [] { return Format::compact(9'999); }, "9,999"},
      {"compact(10000)", [] { return Format::compact(10'000); }, "10K"},
      {"compact(12345)", [] { return Format::compact(12'345); }, "12.3K"},
      {"compact(999949)", [] { return Format::compact(999'949); }, "999.9K"},
      {"compact(999950)", [] { return Format::compact(999'950); }, "1000K"},
      {"compact(1000000)", [] { return Format::compact(1'000'000); }, "1M"},
      {"compact(1250000)", [] { return Format::compact(1'250'000); }, "1.3M"},
      {"compact(25000000)", [] { return Format::compact(25'000'000); }, "25M"},
      // Exact binary halves round away from zero, not to even.
      {"compact(10250)", [] { return Format::compact(10'250); }, "10.3K"},
      {"compact(2250000)", [] { return Format::compact(2'250'000); }, "2.3M"},
      {"compact(-50000)", [] { return Format::compact(-50'000); }, "-50,000"},
      {"compact(min)", [&] { return Format::compact(min); }, "-9,223,372,036,854,775,808"},
      {"compact(max)", [&] { return Format::compact(max); }, "9223372036854.8M"},
      {"value(12345)", [] { return Format::value(12'345); }, "12.3K"},
      {"value(9999)", [] { return Format::value(9'999); }, "9,999"},
  });
}

// Without a third argument the plural is the noun plus s. Zero and -1 take the plural too, and the
// count itself is grouped as num does it.
TEST_F(FormatTest, PluralsUseTheSingularOnlyForExactlyOne) {
  expectRows({
      {"plural(1, lead)", [] { return Format::plural(1, "lead"); }, "1 lead"},
      {"plural(0, lead)", [] { return Format::plural(0, "lead"); }, "0 leads"},
      {"plural(2, lead)", [] { return Format::plural(2, "lead"); }, "2 leads"},
      {"plural(-1, lead)", [] { return Format::plural(-1, "lead"); }, "-1 leads"},
      {"plural(1200, lead)", [] { return Format::plural(1'200, "lead"); }, "1,200 leads"},
      {"plural(3, reply, replies)", [] { return Format::plural(3, "reply", "replies"); },
       "3 replies"},
      {"plural(1, reply, replies)", [] { return Format::plural(1, "reply", "replies"); },
       "1 reply"},
      {"plural(min, lead)",
       [] { return Format::plural(std::numeric_limits<qint64>::min(), "lead"); },
       "-9,223,372,036,854,775,808 leads"},
  });
}

// Shares from 10% up are whole percents, smaller ones keep one decimal. The form is picked before
// rounding: 999 of 10,000 is 9.99%, which is under 10 and so becomes 10.0%, while 1 of 10 is plain
// 10%. Halves go away from zero, so 12.5 becomes 13%. A total of zero or less gives "-", even when
// both numbers are the same negative one.
TEST_F(FormatTest, RatesRoundAndKeepTheirForms) {
  const qint64 max = std::numeric_limits<qint64>::max();
  const qint64 min = std::numeric_limits<qint64>::min();
  expectRows({
      {"rate(1, 3)", [] { return Format::rate(1, 3); }, "33%"},
      {"rate(1, 8)", [] { return Format::rate(1, 8); }, "13%"},
      {"rate(3, 3)", [] { return Format::rate(3, 3); }, "100%"},
      {"rate(0, 5)", [] { return Format::rate(0, 5); }, "0.0%"},
      {"rate(1, 40)", [] { return Format::rate(1, 40); }, "2.5%"},
      {"rate(1, 10)", [] { return Format::rate(1, 10); }, "10%"},
      {"rate(999, 10000)", [] { return Format::rate(999, 10'000); }, "10.0%"},
      {"rate(1, 16)", [] { return Format::rate(1, 16); }, "6.3%"}, // 6.25, half away from zero
      {"rate(1, 32)", [] { return Format::rate(1, 32); }, "3.1%"},
      {"rate(3, 0)", [] { return Format::rate(3, 0); }, "-"},
      {"rate(0, -2)", [] { return Format::rate(0, -2); }, "-"},
      {"rate(-1, 1000)", [] { return Format::rate(-1, 1'000); }, "-0.1%"},
      {"rate(5, 2)", [] { return Format::rate(5, 2); }, "250%"},
      // Far beyond every integer range: written from the double, never converted.
      {"rate(max, 1)", [&] { return Format::rate(max, 1); }, "922337203685477580800%"},
      {"rate(min, 1)", [&] { return Format::rate(min, 1); }, "-9.223372036854776e+20%"},
      {"rate(max, max)", [&] { return Format::rate(max, max); }, "100%"},
      {"rate(1, max)", [&] { return Format::rate(1, max); }, "0.0%"},
      {"rate(min, min)", [&] { return Format::rate(min, min); }, "-"},
  });
}

// Money rounds halves to the even dollar, unlike counts and rates, which round them away from
// zero: 1234.5 gives 1,234 but 1235.5 gives 1,236, and -3.5 gives -4. Infinity and NaN are written
// as such and do not fail.
TEST_F(FormatTest, MoneyRoundsHalfToEvenWholeDollars) {
  const double inf = std::numeric_limits<double>::infinity();
  expectRows({
      {"money(1234.5)", [] { return Format::money(1234.5); }, "$1,234"},
      {"money(1235.5)", [] { return Format::money(1235.5); }, "$1,236"},
      {"money(0)", [] { return Format::money(0); }, "$0"},
      {"money(2.5)", [] { return Format::money(2.5); }, "$2"},
      {"money(-3.5)", [] { return Format::money(-3.5); }, "-$4"},
      {"money(1e20)", [] { return Format::money(1e20); }, "$100,000,000,000,000,000,000"},
      {"money(inf)", [&] { return Format::money(inf); }, QStringLiteral("$∞")},
      {"money(-inf)", [&] { return Format::money(-inf); }, QStringLiteral("-$∞")},
      {"money(nan)", [] { return Format::money(std::numeric_limits<double>::quiet_NaN()); },
       "$NaN"},
  });
  // The largest double has 309 digits; it formats without any integer conversion.
  const QString largest = Format::money(std::numeric_limits<double>::max());
  // Only the first 18 digits are compared; the other 291 are left open.
  EXPECT_TRUE(largest.startsWith(QStringLiteral("$179,769,313,486,231,570"))) << str(largest);
}

// What comes back for a missing or unreadable date depends on the method: shortDate and longDate
// give an empty text, day and dayMonthYear a dash, while when, dayLabel and longDay return
// unreadable text unchanged. In the clock change row, 23:30 on 5 March plus 720 hours is 23:30
// standard time on 4 April, which summer time shows as 00:30 on 5 April.
TEST_F(FormatTest, DatesFollowTheUsersLocaleAndZone) {
  expectRows({
      // 15:07 in New York, today by the clock.
      {"shortDate(today)", [] { return Format::shortDate("2025-03-05T15:07:00-05:00"); },
       "3:07" + nnbsp + "PM"},
      {"shortDate(yesterday)", [] { return Format::shortDate("2025-03-04T15:07:00-05:00"); },
       "Mar 4"},
      {"shortDate(absent)", [] { return Format::shortDate(std::nullopt); }, ""},
      {"shortDate(garbage)", [] { return Format::shortDate("garbage"); }, ""},
      {"longDate", [] { return Format::longDate("2025-03-05T20:07:00Z"); },
       "5 March 2025 at 3:07" + nnbsp + "pm"},
      {"longDate(garbage)", [] { return Format::longDate("garbage"); }, ""},
      {"longDate(absent)", [] { return Format::longDate(std::nullopt); }, ""},
      {"day", [] { return Format::day("2025-03-05T15:07:00-05:00"); }, "Mar 5"},
      {"day(absent)", [] { return Format::day(std::nullopt); }, "-"},
      {"day(empty)", [] { return Format::day(""); }, "-"},
      {"dayMonthYear", [] { return Format::dayMonthYear("2025-03-05T15:07:00-05:00"); },
       "Mar 5, 2025"},
      {"dayMonthYear(absent)", [] { return Format::dayMonthYear(std::nullopt); }, "-"},
      {"dayMonthYear(garbage)", [] { return Format::dayMonthYear("garbage"); }, "-"},
      {"after 30 days", [] { return Format::dayMonthYearAfter30Days("2025-03-05T15:07:00-05:00"); },
       "Apr 4, 2025"},
      // 720 hours, not 30 calendar days: the clocks went forward in between, so late in the
      // evening the day moves on.
      {"after 30 days across a clock change",
       [] { return Format::dayMonthYearAfter30Days("2025-03-05T23:30:00-05:00"); }, "Apr 5, 2025"},
      {"after 30 days(absent)", [] { return Format::dayMonthYearAfter30Days(std::nullopt); }, "-"},
      {"when", [] { return Format::when("2025-03-05T15:07:00-05:00"); },
       "Mar 5, 3:07" + nnbsp + "PM"},
      {"when(garbage)", [] { return Format::when("garbage"); }, "garbage"},
      {"when(empty)", [] { return Format::when(""); }, ""},
      // The zone written in the text decides the instant.
      {"when(+01:00)", [] { return Format::when("2025-03-05T16:07:00+01:00"); },
       "Mar 5, 10:07" + nnbsp + "AM"},
      {"dayLabel", [] { return Format::dayLabel("2025-03-05"); }, "Mar 5"},
      {"dayLabel(unpadded)", [] { return Format::dayLabel("2025-3-5"); }, "Mar 5"},
      {"dayLabel(short)", [] { return Format::dayLabel("2025-03"); }, "2025-03"},
      {"dayLabel(garbage)", [] { return Format::dayLabel("soon"); }, "soon"},
      {"longDay", [] { return Format::longDay("2025-03-05"); }, "Wed, Mar 5, 2025"},
      {"longDay(garbage)", [] { return Format::longDay("2025-03-05T10:00"); }, "2025-03-05T10:00"},
      {"longDayText", [] { return Format::longDayText("2025-03-05"); }, "Wed, Mar 5, 2025"},
  });
}

// The week is a limit on the past only: an age of exactly 7 days already gives the date, while a
// time months ahead still gets words. Part units are cut off and not rounded, so 6 days 23 hours
// reads as 6 days.
TEST_F(FormatTest, RelativeWordsWithinAWeekThenDayAndMonth) {
  const QDateTime now = at("2025-03-05T18:00:00-05:00");
  expectRows({
      {"yesterday", [&] { return Format::relative("2025-03-04T17:00:00-05:00", now); },
       "yesterday"},
      {"2 hours ago", [&] { return Format::relative("2025-03-05T16:00:00-05:00", now); },
       "2 hr. ago"},
      {"in 3 days", [&] { return Format::relative("2025-03-08T18:00:00-05:00", now); },
       "in 3 days"},
      {"this instant", [&] { return Format::relative("2025-03-05T23:00:00Z", now); }, "now"},
      {"6 days 23 hours ago", [&] { return Format::relative("2025-02-26T19:00:00-05:00", now); },
       "6 days ago"},
      {"7 days 1 minute ago", [&] { return Format::relative("2025-02-26T17:59:00-05:00", now); },
       "Feb 26"},
      {"exactly 7 days ago", [&] { return Format::relative("2025-02-26T18:00:00-05:00", now); },
       "Feb 26"},
      {"months ahead", [&] { return Format::relative("2025-06-05T18:00:00-04:00", now); },
       "in 3 mo."},
      {"garbage", [&] { return Format::relative("garbage", now); }, "-"},
      {"absent", [&] { return Format::relative(std::nullopt, now); }, "-"},
  });
}

// The now argument only decides whether the time is older than a week; the words are counted from
// the environment's clock, 18:00 on 5 March. Seen from a month later the time is 31 days old and
// becomes a date. Seen from a month earlier it lies ahead, so words are used, and by the clock
// these are still 2 hours ago.
TEST_F(FormatTest, RelativeWordsComeFromTheClockAndNowOnlyDecidesTheWeek) {
  const char *twoHoursAgo = "2025-03-05T16:00:00-05:00";
  const QDateTime monthLater = at("2025-04-05T18:00:00-04:00");
  const QDateTime monthEarlier = at("2025-02-05T18:00:00-05:00");
  EXPECT_EQ(str(Format::relative(twoHoursAgo, monthLater)), "Mar 5");
  EXPECT_EQ(str(Format::relative(twoHoursAgo, monthEarlier)), "2 hr. ago");

  // A now at either end of the millisecond range: the difference does not fit in 64 bits.
  const QDateTime latest =
      QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max(), QTimeZone::utc());
  const QDateTime earliest =
      QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min(), QTimeZone::utc());
  // Both ends must be valid dates, or the checks below would not exercise the overflowing
  // difference.
  ASSERT_TRUE(latest.isValid());
  ASSERT_TRUE(earliest.isValid());
  // ICU's calendar is Julian before 1582: proleptic 1 January of year 1 is its 3 January.
  EXPECT_EQ(str(Format::relative("0001-01-01T12:00:00Z", latest)), "Jan 3");
  EXPECT_EQ(str(Format::relative(twoHoursAgo, earliest)), "2 hr. ago");
  // Counted from the clock, 9999 less 2025 is 7,974 years. Counting from earliest would give
  // hundreds of millions.
  EXPECT_EQ(str(Format::relative("9999-12-31T00:00:00Z", earliest)), "in 7,974 yr.");
}

// Today and yesterday are the user's days, not UTC's: near midnight in New York the UTC
// date is already the next one, or still the same as yesterday's.
TEST_F(FormatTest, TodayEndsAtTheUsersMidnight) {
  // Ten minutes after midnight, shortDate and relative part ways: 23:55 is on the day before, so
  // shortDate gives Mar 4, but only 15 minutes have passed, so relative gives minutes. Local
  // midnight itself, 05:00 UTC, already belongs to today.
  fix("en_US", "America/New_York", "2025-03-05T00:10:00-05:00"); // 05:10 UTC
  expectRows({
      {"just before midnight", [] { return Format::shortDate("2025-03-04T23:55:00-05:00"); },
       "Mar 4"},
      {"midnight", [] { return Format::shortDate("2025-03-05T05:00:00Z"); },
       "12:00" + nnbsp + "AM"},
      {"a day and 5 minutes ago",
       [] {
         return Format::relative("2025-03-04T00:05:00-05:00", at("2025-03-05T00:10:00-05:00"));
       },
       "yesterday"},
      {"15 minutes ago, yesterday",
       [] {
         return Format::relative("2025-03-04T23:55:00-05:00", at("2025-03-05T00:10:00-05:00"));
       },
       "15 min. ago"},
  });

  // Now the UTC date is a day ahead of the local one. 23:00 UTC on 5 March and 00:30 UTC on 6
  // March are 18:00 and 19:30 of the same New York day, so both show a time.
  fix("en_US", "America/New_York", "2025-03-05T23:50:00-05:00"); // 04:50 UTC on 6 March
  expectRows({
      {"evening, same local day", [] { return Format::shortDate("2025-03-05T23:00:00Z"); },
       "6:00" + nnbsp + "PM"},
      {"next UTC day, same local day", [] { return Format::shortDate("2025-03-06T00:30:00Z"); },
       "7:30" + nnbsp + "PM"},
      {"day", [] { return Format::day("2025-03-06T00:30:00Z"); }, "Mar 5"},
  });
}

// A day key has no time or zone and must not be moved by one. The zones run from UTC+14 to UTC-11:
// reading the key as midnight UTC and showing it in Pago Pago would give Mar 4, and so would
// reading it as midnight in Kiritimati and showing it in UTC.
TEST_F(FormatTest, DayKeysKeepTheirDayInEveryZone) {
  for (const char *zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC", "Asia/Kolkata"}) {
    fix("en_US", zone, "2025-03-05T12:00:00Z");
    EXPECT_EQ(str(Format::dayLabel("2025-03-05")), "Mar 5") << zone;
    EXPECT_EQ(str(Format::longDay("2025-03-05")), "Wed, Mar 5, 2025") << zone;
  }
}

// 15:07 UTC is 00:07 on 6 March in Tokyo, so the day moves on in each of these texts. longDate
// stays English with a 12-hour clock under a German locale.
TEST_F(FormatTest, LongDateKeepsItsFixedLocalesButFollowsTheZone) {
  fix("de_DE", "Asia/Tokyo", "2025-03-05T12:00:00Z");
  EXPECT_EQ(str(Format::longDate("2025-03-05T15:07:00Z")),
            str("6 March 2025 at 12:07" + nnbsp + "am"));
  // The clock stands at 21:00 on 5 March in Tokyo, so the 6th is not today and a date is shown
  // instead of a time.
  EXPECT_EQ(str(Format::shortDate("2025-03-05T15:07:00Z")), str(QStringLiteral("6. März")));
  // The day-month-year texts take the user's order and punctuation, in the user's zone.
  EXPECT_EQ(str(Format::dayMonthYear("2025-03-05T15:07:00Z")), str(QStringLiteral("6. März 2025")));
  EXPECT_EQ(str(Format::dayMonthYearAfter30Days("2025-03-05T15:07:00Z")),
            str(QStringLiteral("5. Apr. 2025")));
}

TEST_F(FormatTest, NumbersFollowTheUsersLocaleButCompactAlwaysUsesAPoint) {
  fix("de_DE", "Europe/Berlin", "2025-03-05T12:00:00Z");
  expectRows({
      {"num", [] { return Format::num(1'234'567); }, "1.234.567"},
      {"compact(9999)", [] { return Format::compact(9'999); }, "9.999"},
      {"compact(12345)", [] { return Format::compact(12'345); }, "12.3K"},
      {"plural", [] { return Format::plural(1'200, "Lead"); }, "1.200 Leads"},
      {"money", [] { return Format::money(1234.5); }, "1.234" + nbsp + "$"},
      {"rate", [] { return Format::rate(1, 40); }, "2.5%"},
      {"relative",
       [] { return Format::relative("2025-03-04T12:00:00Z", at("2025-03-05T12:00:00Z")); },
       "gestern"},
  });
}

// The formatters are kept between calls: a change of locale or zone between two texts, a
// zone ICU has no name for among them, must still show in the next text.
TEST_F(FormatTest, DayTextsFollowEachChangeOfLocaleAndZone) {
  struct Step {
    const char *locale;
    QTimeZone zone;
    QString day;
    QString when;
  };
  // 23:30 UTC is 18:30 on 5 March in New York, 08:30 on the 6th in Tokyo, 05:00 on the 6th at
  // +5:30 and 13:30 on the 5th at -10:00.
  const char *instant = "2025-03-05T23:30:00Z";
  // Neighbouring steps often change the locale or the zone alone, so a formatter that is renewed
  // for only one of the two shows up. The last step returns to the first, which must give its
  // texts again. The zones built from seconds are plain offsets without a place name.
  const Step steps[] = {
      {"en_US", QTimeZone("America/New_York"), "Mar 5", "Mar 5, 6:30" + nnbsp + "PM"},
      {"en_US", QTimeZone("Asia/Tokyo"), "Mar 6", "Mar 6, 8:30" + nnbsp + "AM"},
      {"de_DE", QTimeZone("Asia/Tokyo"), "6. März", "6. März, 08:30"},
      {"en_US", QTimeZone(5 * 3600 + 1800), "Mar 6", "Mar 6, 5:00" + nnbsp + "AM"},
      {"en_US", QTimeZone(-10 * 3600), "Mar 5", "Mar 5, 1:30" + nnbsp + "PM"},
      {"en_US", QTimeZone("America/New_York"), "Mar 5", "Mar 5, 6:30" + nnbsp + "PM"},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.locale + (" " + step.zone.id().toStdString()));
    // day and when do not depend on the present, so the clock is left empty.
    Format::setEnvironment({QLocale(QString::fromLatin1(step.locale)), step.zone, {}});
    EXPECT_EQ(str(Format::day(instant)), str(step.day));
    EXPECT_EQ(str(Format::when(instant)), str(step.when));
  }
}

// Small counts are kept once formatted: the next locale's grouping must still show.
TEST_F(FormatTest, KeptCountsFollowEachChangeOfLocale) {
  struct Step {
    const char *locale;
    qint64 count;
    const char *text;
  };
  // The same count returns under another locale and then under the first again, so a text kept
  // from the wrong locale would show the wrong separator.
  const Step steps[] = {
      {"en_US", 1'023, "1,023"}, {"de_DE", 1'023, "1.023"}, {"de_DE", 7, "7"},
      {"en_US", 1'023, "1,023"}, {"en_US", 1'024, "1,024"}, {"de_DE", 1'024, "1.024"},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(std::string(step.locale) + " " + std::to_string(step.count));
    Format::setEnvironment({QLocale(QString::fromLatin1(step.locale)), QTimeZone::utc(), {}});
    EXPECT_EQ(str(Format::num(step.count)), str(QString::fromLatin1(step.text)));
  }
}

// Characters that are numeric in Unicode are kept unchanged, fractions and Roman numerals
// included; signs, points, commas and letters are dropped. The result is therefore not the value
// typed: -3 gives 3 and 3.5 gives 35. The limit counts kept characters, not 16-bit units: each of
// the last digits takes two units in a QString, so a limit of 2 keeps four units and splits no
// pair. Without a limit everything numeric stays.
TEST_F(FormatTest, DigitsOnlyKeepsEveryNumericCharacterAsItIs) {
  struct Case {
    const char *text;
    const char *kept;
    std::optional<qsizetype> most;
  };
  const Case cases[] = {
      {"", "", std::nullopt},
      {"123456", "123456", std::nullopt},
      {" 123-456", "123456", std::nullopt},
      {"3.5", "35", std::nullopt},
      {"-3", "3", std::nullopt},
      {"1e3", "13", std::nullopt},
      {"1,000", "1000", std::nullopt},
      {"\u0661\u0662\u0663", "\u0661\u0662\u0663", std::nullopt},  // Arabic-Indic
      {"\u06F1-\u0967\uFF13", "\u06F1\u0967\uFF13", std::nullopt}, // Persian, Devanagari, wide
      {"12\u00BD", "12\u00BD", std::nullopt},                      // a fraction
      {"x\u00B2\u2460", "\u00B2\u2460", std::nullopt},             // superscript, circled
      {"\u2167 \u4E94", "\u2167\u4E94", std::nullopt},             // Roman eight, CJK five
      {"abc", "", std::nullopt},
      {"1234567", "12345", 5},
      {"a1b2", "12", 5},
      {"\U0001D7CE\U0001D7CF\U0001D7D0", "\U0001D7CE\U0001D7CF", 2}, // beyond 16 bits: whole
      {"", "", 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(str(Format::digitsOnly(QString::fromUtf8(c.text), c.most)), c.kept) << c.text;
  }
}

// The whole text must be at most one sign followed by ASCII digits; spaces, separators and other
// digits give no value. One past either end of the 64-bit range also gives none, with no wrapping
// or clamping. Since digitsOnly keeps characters such as ½ or an Arabic-Indic 3, text that has
// passed through it can still be refused here.
TEST_F(FormatTest, WholeNumberReadsASignAndAsciiDigitsWithin64Bits) {
  struct Case {
    const char *text;
    std::optional<qint64> number;
  };
  const Case cases[] = {
      {"12", 12},
      {"007", 7},
      {"+5", 5},
      {"-0", 0},
      {"-3", -3},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"3.5", std::nullopt},
      {"1e3", std::nullopt},
      {"1,000", std::nullopt},
      {"\u00BD", std::nullopt},
      {"12\u00BD", std::nullopt},
      {"\u0663", std::nullopt},
      {"\u00B2", std::nullopt},
      {"\uFF11", std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Format::wholeNumber(QString::fromUtf8(c.text)), c.number) << c.text;
  }
}

// Runs in a child of the test below, whose environment names the locale in LANG alone.
TEST(FormatSystemLocale, ChildPrintsACountAndAnAmount) {
  // In an ordinary run the variable is unset and the test skips itself. The parent test sets it
  // for the child.
  if (!qEnvironmentVariableIsSet("VTO_TEST_FORMAT_CHILD")) {
    GTEST_SKIP() << "runs only as the child of UnchosenLocalesReadAsUSEnglish";
  }
  // Drops any environment that was set, so that the locale comes from the process.
  Format::resetEnvironment();
  // The prefix and the bar let the parent pick the two texts out of GoogleTest's own output. Both
  // must match what the parent searches for and splits on.
  std::printf("formatted: %s|%s\n", qPrintable(Format::num(2121)),
              qPrintable(Format::money(144800)));
}

// The system's locale is read as the process starts. None chosen (C or POSIX, what many minimal
// installs and containers run with) reads as US English; a chosen one is kept.
TEST(FormatSystemLocale, UnchosenLocalesReadAsUSEnglish) {
  // Keeps a process that already runs as the child from starting children of its own.
  if (qEnvironmentVariableIsSet("VTO_TEST_FORMAT_CHILD")) {
    GTEST_SKIP();
  }
  struct Case {
    const char *lang; // none: LANG unset
    QString count;
    QString amount;
  };
  // The German row shows that a chosen locale changes the separators and the place of the sign,
  // while the currency stays the dollar.
  const Case cases[] = {
      {"C.UTF-8", "2,121", "$144,800"},     {"C", "2,121", "$144,800"},
      {"POSIX", "2,121", "$144,800"},       {nullptr, "2,121", "$144,800"},
      {"en_US.UTF-8", "2,121", "$144,800"}, {"de_DE.UTF-8", "2.121", "144.800" + nbsp + "$"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "LANG unset");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ variables and LANGUAGE can override LANG, so they are taken out to leave LANG in sole
    // charge. keys() returns a separate list, so removing entries inside the loop does not disturb
    // it.
    for (const QString &name : environment.keys()) {
      if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANGUAGE")) {
        environment.remove(name);
      }
    }
    if (c.lang) {
      environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
    } else {
      // Unset is a case of its own, so a LANG inherited from the machine has to go.
      environment.remove(QStringLiteral("LANG"));
    }
    environment.insert(QStringLiteral("VTO_TEST_FORMAT_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Starts this same executable with a filter for the single child test. The filter repeats that
    // test's name, so the two must be renamed together.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FormatSystemLocale.ChildPrintsACountAndAnAmount")});
    // Stops the test if the child could not be started or has not ended within two minutes, as
    // there would be no output to read.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << str(output);
    const qsizetype at = output.indexOf(QLatin1String("formatted: "));
    // An exit code of 0 does not prove that the line was printed, since a skipped test ends with 0
    // as well.
    ASSERT_GE(at, 0) << str(output);
    // 11 is the length of "formatted: ". The rest of that line is cut off at the line feed and
    // split at the bar into count and amount.
    const QStringList shown =
        output.mid(at + 11).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('|'));
    // value() gives an empty text for a missing part, so a malformed line fails the comparison and
    // does not read out of range.
    EXPECT_EQ(str(shown.value(0)), str(c.count));
    EXPECT_EQ(str(shown.value(1)), str(c.amount));
  }
}

} // namespace formattest
} // namespace vto
