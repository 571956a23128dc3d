/*
 * Pins the wording campaigns use for delays, waits and weekdays, and the sum that turns delays
 * into send days. Tables of plain numbers go through the functions and are compared with exact
 * text or days. Delays are counted in minutes, with 60 to the hour and 1440 to the day.
 */
#include "models/campaigns/CampaignWords.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace campaignwordstest {

struct TextCase {
  qint64 minutes;
  const char *text;
};

TEST(CampaignWords, DelayInTheLargestWholeUnit) {
  // The largest unit that divides the minutes without rest wins: 1500 is 25 times 60 but no
  // multiple of 1440, so it reads 25 hours, and 90 stays minutes. Only exactly 1 is singular,
  // hence -1 hours for -60.
  const TextCase cases[] = {
      {0, "right away"},  {1, "1 minute"},
      {45, "45 minutes"}, {60, "1 hour"},
      {90, "90 minutes"}, {120, "2 hours"},
      {1440, "1 day"},    {1500, "25 hours"},
      {2880, "2 days"},   {86400, "60 days"},
      {-1, "-1 minutes"}, {-60, "-1 hours"},
      {-2880, "-2 days"}, {144000000, "100000 days"},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(CampaignWords::delay(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(CampaignWords, WaitTextWithMinForMinutes) {
  // Zero reads 0 days here, where delay() says right away. Hours and days keep their full words;
  // only minutes are shortened, with no plural.
  const TextCase cases[] = {
      {0, "0 days"},    {1, "1 min"},     {45, "45 min"},     {60, "1 hour"},
      {90, "90 min"},   {180, "3 hours"}, {1440, "1 day"},    {1500, "25 hours"},
      {4320, "3 days"}, {-30, "-30 min"}, {-1440, "-1 days"},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(CampaignWords::waitText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(CampaignWords, ExtremeDelaysStayPlainDecimal) {
  const qint64 min = std::numeric_limits<qint64>::min();
  const qint64 max = std::numeric_limits<qint64>::max();
  // Neither is a whole number of hours; no unit conversion can overflow.
  EXPECT_EQ(CampaignWords::delay(min), QString::number(min) + " minutes");
  EXPECT_EQ(CampaignWords::waitText(max), QString::number(max) + " min");
}

TEST(CampaignWords, SendDaysAddEachDelayInDays) {
  struct Case {
    QList<qint64> delays;
    QList<double> days;
  };
  // The first step falls on day 1 whatever its delay, so 5000 adds nothing. Later delays add up as
  // fractions of 1440: 1440 leads to day 2, then 720 adds 0.5 for 2.5.
  const Case cases[] = {
      {{}, {}},
      {{0}, {1}},
      {{0, 1440, 2880}, {1, 2, 4}},
      {{5000, 1440, 720}, {1, 2, 2.5}},
      {{0, 90}, {1, 1.0625}},
  };
  for (const Case &c : cases) {
    const QList<double> days = CampaignWords::sendDays(c.delays);
    // Stops before at(i) could run past the shorter list.
    ASSERT_EQ(days.size(), c.days.size());
    for (qsizetype i = 0; i < days.size(); ++i)
      EXPECT_DOUBLE_EQ(days.at(i), c.days.at(i)) << i;
  }
}

TEST(CampaignWords, DayLabelsStartOnMonday) {
  EXPECT_EQ(CampaignWords::dayLabels(),
            (QList<QString>{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
}

TEST(CampaignWords, DaysNameTheSetAndOnlyTheRealWeekIsEveryDay) {
  struct Case {
    QList<qint64> numbers;
    const char *text;
  };
  // Order and repeats don't count, and numbers outside 1 to 7 get no name. They still spoil the
  // short forms: adding 0 to Monday to Friday lists the five names instead.
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, "Every day"},
      {{7, 6, 5, 4, 3, 2, 1, 1}, "Every day"},
      {{5, 4, 3, 2, 1}, "Mon to Fri"},
      {{1, 2, 3, 4, 5, 5}, "Mon to Fri"},
      {{1, 2, 3, 4}, "Mon, Tue, Wed, Thu"},
      {{6, 7}, "Sat, Sun"},
      {{3, 1, 3}, "Mon, Wed"},
      {{1, 8}, "Mon"},
      {{}, ""},
      {{0, 9, -1}, ""},
      // Seven numbers are no week unless they are the seven weekdays.
      {{1, 2, 3, 4, 5, 6, 8}, "Mon, Tue, Wed, Thu, Fri, Sat"},
      {{0, 1, 2, 3, 4, 5, 6}, "Mon, Tue, Wed, Thu, Fri, Sat"},
      {{1, 2, 3, 4, 5, 6, 7, 8}, "Mon, Tue, Wed, Thu, Fri, Sat, Sun"},
      {{1, 2, 3, 4, 5, 0}, "Mon, Tue, Wed, Thu, Fri"},
  };
  for (const Case &c : cases) {
    QStringList numbers;
    for (qint64 n : c.numbers)
      numbers.append(QString::number(n));
    EXPECT_EQ(CampaignWords::days(c.numbers), QString::fromUtf8(c.text))
        << qPrintable(numbers.join(u','));
  }
}

} // namespace campaignwordstest
} // namespace vto
