/*
 * Checks small display rules by calling static functions and short-lived views directly, with no
 * server or store behind them. The day and wording cases run in a fixture that pins locale and
 * time zone, while the bar cases need neither and use plain tests. Expected day texts are built
 * with Format::day itself, so what is tested is which instant gets formatted, not how a day is
 * spelled. Larger rules are written as tables of cases walked by a loop.
 */
#include "leads/lists/LeadListsTab.h"
#include "leads/pickers/AddResultView.h"
#include "leads/pickers/CampaignTargetWords.h"

#include "api/Format.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/LeadSearch.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace vto::test {
namespace leadlistrulestest {

using Part = AddResultView::Part;

// The day texts read in a fixed locale and zone, so that no machine's settings change them.
class LeadListRulesTest : public ::testing::Test {
protected:
  // The environment is set for the whole process, not for one object, so TearDown has to reset it
  // or later tests would read New York days.
  void SetUp() override {
    Format::setEnvironment(
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone("America/New_York"), {}});
  }
  void TearDown() override { Format::resetEnvironment(); }
};

// The id and the name are the same for every list, so a test that tells rows apart must set its
// own ids. Passing {} for a date means absent, which is not the same as an empty string.
LeadList list(std::optional<QString> createdAt, std::optional<QString> updatedAt,
              std::optional<QString> archivedAt = std::nullopt) {
  LeadList out;
  out.id = QStringLiteral("l1");
  out.name = QStringLiteral("Owners");
  out.createdAt = std::move(createdAt);
  out.updatedAt = std::move(updatedAt);
  out.archivedAt = std::move(archivedAt);
  return out;
}

TEST_F(LeadListRulesTest, GoesForGoodIsThirtyDaysLaterReadStrictly) {
  // 10:00 UTC is 06:00 in New York, the same day; 02:00 UTC would be the day before there.
  const QString thirtyOne = Format::day(QStringLiteral("2024-03-31T10:00:00Z"));
  struct Case {
    std::optional<QString> archivedAt;
    QString expected;
  };
  // Thirty days after 1 March is 31 March. 12:00+02:00 is the same instant as 10:00 UTC, so it
  // gives the same day. 02:00 UTC on 1 March is still 29 February in New York, and its expected
  // 02:00 UTC on 31 March reads there as 30 March.
  const Case cases[] = {
      {QStringLiteral("2024-03-01T10:00:00Z"), thirtyOne},
      {QStringLiteral("2024-03-01T10:00:00.123456Z"), thirtyOne},
      {QStringLiteral("2024-03-01T12:00:00+02:00"), thirtyOne},
      {QStringLiteral("2024-03-01T02:00:00Z"), Format::day(QStringLiteral("2024-03-31T02:00:00Z"))},
      {std::nullopt, QStringLiteral("-")},
      {QString(), QStringLiteral("-")},
      {QStringLiteral("soon"), QStringLiteral("-")},
      // What a lenient reader takes and an internet date-time is not.
      {QStringLiteral("2024-03-01 10:00:00Z"), QStringLiteral("-")},
      {QStringLiteral("2024-03-01T10:00:00"), QStringLiteral("-")},
      {QStringLiteral("2024-03-01T10:00:00+02"), QStringLiteral("-")},
      {QStringLiteral("2024-02-30T10:00:00Z"), QStringLiteral("-")},
      {QStringLiteral("2024-03-01T10:00:00Z\n"), QStringLiteral("-")},
  };
  // Without this, a Format::day that failed on the sample would make the valid rows expect a dash
  // too, and they would pass for nothing.
  EXPECT_NE(thirtyOne, QStringLiteral("-"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.archivedAt.value_or(QStringLiteral("(absent)")).toStdString());
    EXPECT_EQ(LeadListsTab::goesForGood(c.archivedAt), c.expected);
  }
}

TEST_F(LeadListRulesTest, UpdatedFallsBackToTheCreationDayOnlyWhenAbsent) {
  const QString created = QStringLiteral("2026-02-01T12:00:00Z");
  const QString updated = QStringLiteral("2026-03-05T12:00:00Z");
  EXPECT_EQ(LeadListsTab::updatedDay(list(created, updated)), Format::day(updated));
  EXPECT_EQ(LeadListsTab::updatedDay(list(created, std::nullopt)), Format::day(created));
  // A date that is present but unreadable gives a dash; the readable creation day is not used in
  // its place.
  EXPECT_EQ(LeadListsTab::updatedDay(list(created, QStringLiteral("yesterday"))), "-");
  EXPECT_EQ(LeadListsTab::updatedDay(list(std::nullopt, std::nullopt)), "-");
}

TEST_F(LeadListRulesTest, TheLiveViewHidesArchivedRowsTheArchivedViewShowsAll) {
  LeadListPage page;
  // The archived row sits in the middle, so the live view must drop it and still keep the order of
  // its neighbours.
  page.items = {list({}, {}), list({}, {}, QStringLiteral("2026-03-01T00:00:00Z")), list({}, {})};
  page.items[0].id = "a";
  page.items[1].id = "b";
  page.items[2].id = "c";
  const auto ids = [](const QList<LeadList> &rows) {
    QStringList out;
    for (const LeadList &row : rows) {
      out << row.id;
    }
    return out;
  };
  EXPECT_EQ(ids(LeadListsTab::rowsOf(page, false)), QStringList({"a", "c"}));
  EXPECT_EQ(ids(LeadListsTab::rowsOf(page, true)), QStringList({"a", "b", "c"}));
  QStringList live;
  QStringList archived;
  for (const auto &column : LeadListsTab::columns(false)) {
    live << column.id;
  }
  for (const auto &column : LeadListsTab::columns(true)) {
    archived << column.id;
  }
  EXPECT_EQ(live, QStringList({"name", "count", "by", "updated"}));
  EXPECT_EQ(archived, QStringList({"name", "count", "by", "gone"}));
}

TEST(AddResultView, SegmentsShareTheBarAfterTheGapsAndKeepTheirMinimum) {
  struct Case {
    const char *name;
    QList<qint64> counts;
    double bar;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {"two small parts take the minimum", {1000, 1, 1}, 300, {(300.0 - 4) * 1000 / 1002, 4, 4}},
      {"one part fills the bar", {7}, 300, {300}},
      {"shares after one gap", {1, 3}, 202, {50, 150}},
      {"counts past the 64-bit sum", {std::numeric_limits<qint64>::max(), 5}, 102, {100, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QList<Part> parts;
    for (qint64 n : c.counts) {
      parts.append(Part{QString::number(parts.size()), n, BadgeTone::success});
    }
    const std::vector<double> widths = AddResultView::segmentWidths(parts, c.bar);
    // Asserted, not expected, because the loop below indexes both vectors by the same position.
    ASSERT_EQ(widths.size(), c.widths.size());
    for (size_t i = 0; i < widths.size(); ++i) {
      EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << i;
    }
  }
}

TEST(AddResultView, LeavesOutEmptyAndNegativePartsAndHoldsTheTotal) {
  // The first argument is the added number and stands apart from the parts: it stays 3 although no
  // part is left to show and the total is 0.
  const AddResultView nothing(
      3, {Part{"Added", 0, BadgeTone::success}, Part{"Skipped", -4, BadgeTone::warning}});
  EXPECT_TRUE(nothing.shown().isEmpty());
  EXPECT_EQ(nothing.total(), 0);
  EXPECT_EQ(nothing.added(), 3);

  const AddResultView queued(500, {Part{"Added to Q3", 0, BadgeTone::success},
                                   Part{"Adding in the background", 500, BadgeTone::info},
                                   Part{"Already in this list", -1, BadgeTone::neutral}});
  ASSERT_EQ(queued.shown().size(), 1);
  EXPECT_EQ(queued.shown().constFirst().label, "Adding in the background");
  EXPECT_EQ(queued.total(), 500);
  EXPECT_EQ(AddResultView::segmentWidths(queued.shown(), 380), std::vector<double>{380});

  // Adding these counts would overflow 64 bits, so the total is expected to stop at the largest
  // value instead of wrapping to a negative one.
  const qint64 most = std::numeric_limits<qint64>::max();
  const AddResultView huge(most,
                           {Part{"a", most, BadgeTone::success}, Part{"b", most, BadgeTone::info},
                            Part{"c", 1, BadgeTone::neutral}});
  EXPECT_EQ(huge.total(), most);
}

TEST(AddResultView, TheBarGrowsOnceShownAndAtOnceUnderReduceMotion) {
  // The theme environment is shared by the whole process. The checks below are expectations, which
  // do not leave the test, so the line that switches reduced motion off again is still reached
  // after a failure.
  ThemeEnvironment::shared().setReduceMotion(true);
  AddResultView view(4, {Part{"Added", 4, BadgeTone::success}});
  EXPECT_EQ(view.growth(), 0) << "not shown yet";
  view.resize(380, view.heightForWidth(380));
  view.show();
  EXPECT_EQ(view.growth(), 1);
  EXPECT_EQ(view.barRect().width(), 380);
  ThemeEnvironment::shared().setReduceMotion(false);
}

TEST_F(LeadListRulesTest, CampaignTargetWordsNeverShowTheMatchCount) {
  LeadCount count;
  count.value = 12345;
  count.exact = true;
  struct Case {
    LeadTarget target;
    QString words;
  };
  // A list of one id gets the singular, while a filter given the number 1 keeps the plural. The
  // 12,345 matches appear in none of the texts; without a chosen number the words name no figure
  // at all.
  const Case cases[] = {
      {LeadTarget::ids({"a"}), "1 selected lead"},
      {LeadTarget::ids({"a", "b"}), "2 selected leads"},
      {LeadTarget::ids({}), "0 selected leads"},
      {LeadTarget::filter(LeadSearch(), count, 1), "1 selected leads"},
      {LeadTarget::filter(LeadSearch(), count, 2500), "2,500 selected leads"},
      {LeadTarget::filter(LeadSearch(), count), "the matching leads"},
      {LeadTarget::filter(LeadSearch()), "the matching leads"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(campaignTargetWords(c.target), c.words);
  }
}

} // namespace leadlistrulestest
} // namespace vto::test
