#include "tables/table/TableMetrics.h"

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace tablemetricstest {

using TableMetrics::columnFrames;
using TableMetrics::columnSpans;
using TableMetrics::contentWidth;
using TableMetrics::fittedColumns;
using TableMetrics::minimumWidth;
using TableMetrics::shownColumns;

const std::vector<ColumnWidth> threeFixed = {ColumnWidth::fixed(40), ColumnWidth::fixed(200),
                                             ColumnWidth::fixed(100)};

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
  EXPECT_DOUBLE_EQ(frames[0] + frames[1] + frames[2] + TableMetrics::actionsWidth, 600);
  EXPECT_EQ(columnSpans(threeFixed, true, 600), std::nullopt);
}

TEST(TableMetricsTest, AFlexibleColumnTakesTheSpareWidth) {
  std::vector<ColumnWidth> columns = threeFixed;
  columns.push_back(ColumnWidth::flex(120));
  EXPECT_DOUBLE_EQ(minimumWidth(columns, true), 516);
  const auto fitted = fittedColumns(columns, true, 600);
  EXPECT_EQ(values(fitted), values(columns)); // nothing stretched
  const auto frames = columnFrames(fitted, true, 600);
  EXPECT_EQ(frames, (std::vector<double>{40, 200, 100, 204}));
}

TEST(TableMetricsTest, WithinHalfAPointOfTheMinimumCountsAsTheMinimum) {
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

TEST(TableMetricsTest, PlaceholderRowsFillTheOfferedHeight) {
  EXPECT_EQ(TableMetrics::placeholderCount(600, 44), 14);
  EXPECT_EQ(TableMetrics::placeholderCount(2000, 36), 40);
  EXPECT_EQ(TableMetrics::placeholderCount(2000, std::nullopt), 40);
  EXPECT_EQ(TableMetrics::placeholderCount(100, std::nullopt), 3);
  EXPECT_EQ(TableMetrics::placeholderCount(0, 44), 1);
}

TEST(TableMetricsTest, BadRowHeightsCountAsAbsent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {0.0, -44.0, nan, inf, -inf}) {
    EXPECT_EQ(TableMetrics::validRowHeight(bad), std::nullopt) << bad;
    EXPECT_EQ(TableMetrics::placeholderCount(600, bad), 17) << bad; // as 36
    EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(bad, 2), 36 * 2 + 32 + 2) << bad;
  }
  EXPECT_EQ(TableMetrics::validRowHeight(44), 44);
  EXPECT_EQ(TableMetrics::placeholderCount(1e300, 1e-300), 40);
}

TEST(TableMetricsTest, HeightFollowsTheRowsUpToTwelve) {
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, std::nullopt), 44 * 3 + 32 + 3);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, 0), 44 * 4 + 32 + 4);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, 5), 44 * 5 + 32 + 5);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(44, 30), 12 * 44 + 44);
  EXPECT_DOUBLE_EQ(TableMetrics::fixedHeight(std::nullopt, 30), 12 * 36 + 44);
}

} // namespace tablemetricstest
} // namespace vto
