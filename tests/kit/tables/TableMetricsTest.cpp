/*
 * Checks the arithmetic behind the table's layout on plain numbers, without building a table.
 * Column tests start from declared widths and an offered width and follow them through fitting,
 * frames and the range of columns worth drawing, or through a plan that also knows what the
 * content needs. Height tests cover placeholder rows and the height of a table that follows its
 * rows. An absent optional is a result in its own right here, and which case it stands for depends
 * on the function.
 */
#include "tables/table/TableMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace vto {
namespace tablemetricstest {

using TableMetrics::columnFrames;
using TableMetrics::columnSpans;
using TableMetrics::contentWidth;
using TableMetrics::fittedColumns;
using TableMetrics::minimumWidth;
using TableMetrics::shownColumns;

// Together 340 points, or 396 with the 56-point actions column, the minimum that the tests below
// work from.
const std::vector<ColumnWidth> threeFixed = {ColumnWidth::fixed(40), ColumnWidth::fixed(200),
                                             ColumnWidth::fixed(100)};

// Keeps only the numbers, so a fixed and a flexible column of the same value compare as equal.
std::vector<double> values(const std::vector<ColumnWidth> &columns) {
  std::vector<double> out;
  for (const ColumnWidth &c : columns) {
    out.push_back(c.value);
  }
  return out;
}

TEST(TableMetricsTest, WideFixedColumnsShareTheSpareWidth) {
  EXPECT_DOUBLE_EQ(minimumWidth(threeFixed, true), 396);
  EXPECT_DOUBLE_EQ(TableMetrics::stretchableWidth(threeFixed), 300);
  const auto fitted = fittedColumns(threeFixed, true, 600);
  // 204 / 300 + 1 = 1.68; the 40-point column is too narrow to stretch.
  ASSERT_EQ(fitted.size(), 3u);
  EXPECT_DOUBLE_EQ(fitted[0].value, 40);
  EXPECT_DOUBLE_EQ(fitted[1].value, 336);
  EXPECT_DOUBLE_EQ(fitted[2].value, 168);
  const auto frames = columnFrames(fitted, true, 600);
  // The frames leave out the actions column, so its width is added to reach the full row: 40 + 336
  // + 168 + 56 = 600.
  EXPECT_DOUBLE_EQ(frames[0] + frames[1] + frames[2] + TableMetrics::actionsWidth, 600);
  EXPECT_EQ(columnSpans(threeFixed, true, 600), std::nullopt);
}

TEST(TableMetricsTest, AFlexibleColumnTakesTheSpareWidth) {
  std::vector<ColumnWidth> columns = threeFixed;
  columns.push_back(ColumnWidth::flex(120));
  EXPECT_DOUBLE_EQ(minimumWidth(columns, true), 516);
  const auto fitted = fittedColumns(columns, true, 600);
  EXPECT_EQ(values(fitted), values(columns)); // nothing stretched
  // The flexible column gets what the others leave: 600 - 56 - 340 = 204, which is above its own
  // 120.
  const auto frames = columnFrames(fitted, true, 600);
  EXPECT_EQ(frames, (std::vector<double>{40, 200, 100, 204}));
}

TEST(TableMetricsTest, WithinHalfAPointOfTheMinimumCountsAsTheMinimum) {
  // 0.4 above the minimum of 396. The content takes the offered width, yet the columns keep their
  // own widths and are not stretched by the difference.
  const double offered = 396.4;
  EXPECT_DOUBLE_EQ(contentWidth(threeFixed, true, offered), offered);
  EXPECT_EQ(values(fittedColumns(threeFixed, true, offered)), values(threeFixed));
  EXPECT_EQ(columnSpans(threeFixed, true, offered), (std::vector<double>{40, 200, 100}));
  EXPECT_EQ(shownColumns(threeFixed, true, 0, offered, offered), (ColumnRange{0, 3}));
  // Narrower than the minimum: laid out at the minimum, scrolling sideways.
  EXPECT_DOUBLE_EQ(contentWidth(threeFixed, true, 300), 396);
}

TEST(TableMetricsTest, ShowsTheColumnsNearTheVisibleBand) {
  const std::vector<ColumnWidth> four(4, ColumnWidth::fixed(200));
  struct Case {
    double offset;
    double viewport;
    std::optional<ColumnRange> shown;
  };
  // The band reaches 90 points past the view on both sides, and a range ends before its second
  // number. At offset 500 the band starts at 410, so the column from 200 to 400 is out and the one
  // from 400 to 600 is in, giving 2 to 4.
  const std::vector<Case> cases = {
      {0, 300, ColumnRange{0, 2}},    // band -90 … 390
      {250, 300, ColumnRange{0, 4}},  // band 160 … 640
      {500, 300, ColumnRange{2, 4}},  // band 410 … 890
      {0, 0, std::nullopt},           // nothing visible
      {5000, 300, ColumnRange{0, 4}}, // nothing in the band: all of them
  };
  for (const Case &c : cases) {
    EXPECT_EQ(shownColumns(four, false, c.offset, c.viewport, 800), c.shown) << c.offset;
  }
  // Wider than the minimum: every column is drawn.
  EXPECT_EQ(shownColumns(four, false, 0, 1000, 1000), std::nullopt);
}

// A flexible name column and three fixed ones, 100, 80 and 120 wide, with what each one's
// content asks for (0: unknown).
std::vector<ColumnDemand> demands(std::array<double, 4> content,
                                  std::array<std::optional<int>, 4> leaveOut = {}) {
  // The minimum is 100 + 100 + 80 + 120 = 400. Without a second argument every leaveOut entry is
  // absent, so no column is optional.
  const std::array<ColumnWidth, 4> widths = {ColumnWidth::flex(100), ColumnWidth::fixed(100),
                                             ColumnWidth::fixed(80), ColumnWidth::fixed(120)};
  std::vector<ColumnDemand> out;
  for (size_t i = 0; i < 4; ++i) {
    out.push_back(ColumnDemand{widths[i], content[i], leaveOut[i]});
  }
  return out;
}

TEST(TableMetricsTest, SpareWidthGoesFirstToWhatIsCut) {
  struct Case {
    const char *name;
    std::array<double, 4> content;
    double offered;
    std::vector<double> widths;
    double width;
    bool atMinimum;
  };
  // At 420 there are 20 points to spare and the second column, needing 60 of its 100, lends 40. Of
  // these 60 the third column takes the 30 it lacks, and the flexible one gets the other 30 and
  // ends at 130. At 440 the spare is 40: the third column lacks 20 and is served in full, and the
  // last one gets the remaining 20 towards the 80 it lacks.
  const Case cases[] = {
      {"nothing known: the plain rule", {0, 0, 0, 0}, 500, {200, 100, 80, 120}, 500, false},
      {"nothing cut: the plain rule", {60, 40, 50, 90}, 500, {200, 100, 80, 120}, 500, false},
      {"a cut column before the flexible one",
       {0, 0, 110, 0},
       500,
       {170, 100, 110, 120},
       500,
       false},
      {"unused width lent by a wider fixed column, at the minimum",
       {0, 60, 110, 0},
       400,
       {100, 70, 110, 120},
       400,
       true},
      {"fixed columns served before the flexible one",
       {300, 60, 110, 0},
       420,
       {130, 60, 110, 120},
       420,
       false},
      {"the smallest need first, then even shares",
       {0, 0, 100, 200},
       440,
       {100, 100, 100, 140},
       440,
       false},
      {"too narrow: own widths, cut columns lent to",
       {0, 60, 110, 0},
       300,
       {100, 70, 110, 120},
       400,
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnPlan plan = TableMetrics::plan(demands(c.content), false, c.offered);
    ASSERT_EQ(plan.widths.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      // A small tolerance, since the widths are results of floating-point sharing.
      EXPECT_NEAR(plan.widths[i], c.widths[i], 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(plan.width, c.width);
    EXPECT_EQ(plan.atMinimum, c.atMinimum);
    // No column may be left out here, not even at 300, where the plan stays 400 wide and exceeds
    // the offer.
    EXPECT_EQ(plan.left, std::vector<bool>(4, false));
  }
}

TEST(TableMetricsTest, OptionalColumnsGiveWayBeforeTheTableScrollsSideways) {
  // With the 56-point actions column the columns take 456.
  struct Case {
    const char *name;
    std::array<std::optional<int>, 4> leaveOut;
    double offered;
    std::vector<bool> left;
    bool atMinimum;
  };
  // Dropping the 120-point column brings 456 down to 336, which fits in 440 but not in 300;
  // dropping the 100-point one as well gives 236. At 200 even that is too wide and no optional
  // column remains, so the plan stays at its minimum of 236.
  const Case cases[] = {
      {"room for all",
       {std::nullopt, 1, std::nullopt, 2},
       460,
       {false, false, false, false},
       false},
      {"the highest goes first",
       {std::nullopt, 1, std::nullopt, 2},
       440,
       {false, false, false, true},
       false},
      {"then the next", {std::nullopt, 1, std::nullopt, 2}, 300, {false, true, false, true}, false},
      {"none left to go: it scrolls",
       {std::nullopt, 1, std::nullopt, 2},
       200,
       {false, true, false, true},
       true},
      {"of equals the rightmost first",
       {std::nullopt, 1, std::nullopt, 1},
       440,
       {false, false, false, true},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnPlan plan = TableMetrics::plan(demands({0, 0, 0, 0}, c.leaveOut), true, c.offered);
    EXPECT_EQ(plan.left, c.left);
    EXPECT_EQ(plan.atMinimum, c.atMinimum);
    double sum = TableMetrics::actionsWidth;
    for (size_t i = 0; i < 4; ++i) {
      if (c.left[i]) {
        // A left-out column keeps its place with width 0, so indexes still match the declared
        // columns.
        EXPECT_DOUBLE_EQ(plan.widths[i], 0) << i;
      }
      sum += plan.widths[i];
    }
    EXPECT_DOUBLE_EQ(sum, plan.width) << "the columns fill the row";
    // The plan is as wide as the offer unless it is at its minimum, where the sum of the columns
    // may exceed it.
    EXPECT_DOUBLE_EQ(plan.width, std::max(c.offered, c.atMinimum ? sum : c.offered));
  }
}

TEST(TableMetricsTest, PlaceholderRowsFillTheOfferedHeight) {
  // Part of a row counts as a whole one: 600 / 44 = 13.6 gives 14. The count stays between 1 and
  // 40, and an absent height is taken as 36, so 100 / 36 = 2.8 gives 3.
  EXPECT_EQ(TableMetrics::placeholderCount(600, 44), 14);
  EXPECT_EQ(TableMetrics::placeholderCount(2000, 36), 40);
  EXPECT_EQ(TableMetrics::placeholderCount(2000, std::nullopt), 40);
  EXPECT_EQ(TableMetrics::placeholderCount(100, std::nullopt), 3);
  EXPECT_EQ(TableMetrics::placeholderCount(0, 44), 1);
}

TEST(TableMetricsTest, BadRowHeightsCountAsAbsent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Zero, negative, infinite and NaN heights all fall back to 36, so two rows make 36 * 2 + 32 + 2
  // = 106.
  for (const double bad : {0.0, -44.0, nan, inf, -inf}) {
    EXPECT_EQ(TableMetrics::validRowHeight(bad), std::nullopt) << bad;
    EXPECT_EQ(TableMetrics::placeholderCount(600, bad), 17) << bad; // as 36
    EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(bad, 2), 36 * 2 + 32 + 2) << bad;
  }
  EXPECT_EQ(TableMetrics::validRowHeight(44), 44);
  // This quotient overflows a double to infinity, so the limit of 40 has to apply before the value
  // becomes an integer.
  EXPECT_EQ(TableMetrics::placeholderCount(1e300, 1e-300), 40);
}

TEST(TableMetricsTest, HeightFollowsTheRowsUpToTwelve) {
  // The height is the rows, a 32-point header and one more point per row. An unknown count is
  // sized as 3 rows and an empty table as 4; 30 rows are held to 12, where 32 + 12 makes the 44
  // that is added.
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, std::nullopt), 44 * 3 + 32 + 3);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, 0), 44 * 4 + 32 + 4);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, 5), 44 * 5 + 32 + 5);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, 30), 12 * 44 + 44);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(std::nullopt, 30), 12 * 36 + 44);
}

} // namespace tablemetricstest
} // namespace vto
