/*
 * Checks the activity chart once in each colour scheme. Geometry, label positions, tooltip rows
 * and bar values are tested as plain calculations; the other tests fill a real widget, paint or
 * hover it and read its state back. SetUp fixes scheme, motion, locale and clock in shared
 * environments, and TearDown resets them so that later tests do not inherit them.
 */
#include "accounts/detail/ActivityChart.h"

#include "api/Format.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace activitycharttest {

using Day = MailboxHistory::Day;

Day day(int index, qint64 sent, qint64 live) {
  Day d;
  d.day = QDate(2026, 1, 1).addDays(index).toString(Qt::ISODate);
  d.sent = sent;
  d.campaignSent = live;
  return d;
}

// `sent` cycles through 0 to 4 and `campaignSent` through 0 to 2, so the first day holds nothing
// and the peaks are known.
QList<Day> days(int n) {
  QList<Day> out;
  for (int i = 0; i < n; ++i) {
    out << day(i, i % 5, i % 3);
  }
  return out;
}

class ActivityChartTest : public ::testing::TestWithParam<ColorScheme> {
protected:
  void SetUp() override {
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    // Bars then stand at full height at once, and a picture does not depend on when it is taken.
    ThemeEnvironment::shared().setReduceMotion(true);
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
  }
  void TearDown() override {
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }
  void picture(QWidget &widget, const QString &state) {
    const QString scheme =
        GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // State and scheme are both in the name, so the run in one scheme does not overwrite the
    // picture of the other.
    EXPECT_TRUE(widget.grab().toImage().save(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("account-chart-%1-%2.png").arg(state, scheme))));
  }
};

TEST_P(ActivityChartTest, ScaleAndGeometryFollowTheDays) {
  QList<Day> week = days(7);
  week[3].sent = 5;
  week[3].repliesSent = 2; // warm-up 7 is the top
  week[4].campaignSent = 6;
  const auto g = ActivityChart::geometry(week, 880, 276);
  // The top is the tallest single bar, not a stack: day 3 has 5 + 2 = 7, while day 4 has 4 warm-up
  // and 6 live, which stacked would give 10.
  EXPECT_DOUBLE_EQ(g.top, 7);
  // 36 on the left and 4 on the right stay free, so a day gets 840 / 7 = 120. Three gaps of 3
  // leave (120 - 9) / 2 = 55.5 for a bar.
  EXPECT_DOUBLE_EQ(g.slot, (880 - 36 - 4) / 7.0);
  EXPECT_DOUBLE_EQ(g.gap, 3);
  EXPECT_DOUBLE_EQ(g.bar, (g.slot - 9) / 2);
  EXPECT_DOUBLE_EQ(g.unit, 270 / 7.0);
  // The live bar follows the warm-up bar in its slot: 36 + 240 + 3 + 55.5 + 3 = 337.5.
  EXPECT_DOUBLE_EQ(g.liveX(2), 36 + 2 * g.slot + 3 + g.bar + 3);

  const auto one = ActivityChart::geometry({day(0, 3, 1)}, 880, 276);
  EXPECT_DOUBLE_EQ(one.slot, 840);
  const auto narrow = ActivityChart::geometry(days(30), 150, 276);
  EXPECT_DOUBLE_EQ(narrow.width, 200) << "drawn as 200 wide";
  EXPECT_DOUBLE_EQ(narrow.slot, 160 / 30.0);
  // A slot is about 5.33 wide here; with gaps of 3 the bar's width would come out below zero.
  EXPECT_DOUBLE_EQ(narrow.bar, 2) << "at least 2";
  EXPECT_EQ(ActivityChart::labelIndices(30), (std::array<qsizetype, 3>{0, 15, 29}));
  EXPECT_EQ(ActivityChart::labelIndices(1), (std::array<qsizetype, 3>{0, 0, 0}));
}

TEST_P(ActivityChartTest, HoverHoldsToTheDaysAndTheTooltipStaysInside) {
  const auto g = ActivityChart::geometry(days(30), 880, 276);
  // A position left or right of the days is held to the first or last one, but a y of 0 hits no
  // day.
  EXPECT_EQ(g.dayAt(0, 30), 0);
  EXPECT_EQ(g.dayAt(36 + 15.5 * g.slot, 30), 15);
  EXPECT_EQ(g.dayAt(5000, 30), 29);
  EXPECT_EQ(g.dayAt(100, 0), std::nullopt);
  // Day 0 has its centre at 36 + 14 = 50, too near the edge, so the tooltip's centre moves to 120.
  EXPECT_DOUBLE_EQ(g.tooltipX(0), 120);
  EXPECT_DOUBLE_EQ(g.tooltipX(29), 880 - 120);
  EXPECT_DOUBLE_EQ(g.tooltipX(15), 36 + 15 * g.slot + g.slot / 2);
  const auto tight = ActivityChart::geometry(days(3), 200, 276);
  // The bounds cross at this width, 120 below and 80 above. The upper one wins; std::clamp would
  // be undefined for such bounds.
  EXPECT_DOUBLE_EQ(tight.tooltipX(1), 80) << "G - 120 when that is below 120";
}

TEST_P(ActivityChartTest, TooltipRowsSayWhatTheDayHeld) {
  Day d = day(0, 10, 4);
  d.repliesSent = 2;
  d.planned = 1200;
  d.inbox = 9;
  d.placed = 10;
  d.inboxPct = 86.5;
  using Row = ActivityChart::Row;
  EXPECT_EQ(ActivityChart::rows(d), (QList<Row>{{"12", "warm-up (2 replies)"},
                                                {"4", "live"},
                                                {"1,200", "planned"},
                                                {"87%", "inbox (9 of 10 checked)"}}));
  d.inboxPct = std::numeric_limits<double>::quiet_NaN();
  d.failed = 3;
  // Failures come after the other rows, so the last row is enough to look at.
  EXPECT_EQ(ActivityChart::rows(d).constLast(), (Row{"3", "failed"}));
}

TEST_P(ActivityChartTest, SaturatedAndNegativeValuesDrawSafely) {
  Day huge = day(0, std::numeric_limits<qint64>::max(), -5);
  huge.repliesSent = 10;
  // Adding 10 replies to the largest qint64 would overflow, which is undefined for signed numbers,
  // so the sum stops at the maximum.
  EXPECT_EQ(ActivityChart::warmupValue(huge), std::numeric_limits<qint64>::max());
  EXPECT_EQ(ActivityChart::liveValue(huge), 0);
  ActivityChart chart;
  chart.resize(880, 300);
  chart.setDays({huge, day(1, 3, 1)});
  EXPECT_FALSE(chart.grab().isNull());
}

TEST_P(ActivityChartTest, NothingSentShowsTheEmptyState) {
  ActivityChart chart;
  chart.resize(880, 300);
  QList<Day> quiet = {day(0, 0, 0), day(1, 0, 0)};
  // A plan alone is not activity: the empty state still shows.
  quiet[1].planned = 5;
  chart.setDays(quiet);
  EXPECT_TRUE(chart.showsEmptyState());
  EXPECT_EQ(chart.emptyText(),
            QStringLiteral("Nothing sent in the last 2 days yet. The chart fills "
                           "in as the account warms up and sends."));
  picture(chart, QStringLiteral("empty"));
}

TEST_P(ActivityChartTest, TheHoveredDayGetsItsCard) {
  ActivityChart chart;
  chart.resize(880, 300);
  QList<Day> month = days(30);
  month[0].inboxPct = 86.5;
  month[0].placed = 10;
  month[0].inbox = 9;
  chart.setDays(month);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  EXPECT_TRUE(chart.hasEntered());
  EXPECT_DOUBLE_EQ(chart.risen(), 1) << "no rise under reduce motion";
  // With 30 days a slot is 28 wide, so x = 40 lies in the first one, from 36 to 64.
  QTest::mouseMove(&chart, QPoint(40, 150));
  EXPECT_EQ(chart.active(), 0);
  picture(chart, QStringLiteral("tooltip"));
  chart.setDays(days(7));
  QTest::mouseMove(&chart, QPoint(860, 150));
  EXPECT_EQ(chart.active(), 6);
  chart.setDays(days(3));
  // Day 6 was hovered and three days remain. The hover is dropped, not moved to the last day.
  EXPECT_EQ(chart.active(), std::nullopt) << "past the shorter list's end";
}

INSTANTIATE_TEST_SUITE_P(Schemes, ActivityChartTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace activitycharttest
} // namespace vto
