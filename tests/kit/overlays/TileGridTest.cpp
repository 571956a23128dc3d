/*
 * Checks a grid of equally wide cards at three levels: the pure column count, the measuring that
 * turns it into a column width and row heights, and the layout that places real widgets. Each
 * level builds on the one before, so a wrong count would also show in the later tests. Sizes are
 * worked out from the available width, the least column width and the spacing, and odd input such
 * as infinities or zero cards has to give a usable answer.
 */
#include "overlays/widgets/TileGrid.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vto {
namespace tilegridtest {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One call to columnCount() and its expected answer. The count is the whole part of (width +
// spacing) / (minWidth + spacing), held between 1 and maxColumns. With even set, it drops to the
// largest divisor of the number of cards, so that the rows are full: 916 / 216 = 4.24 gives room
// for four, and six cards then take three columns, while seven take one.
struct CountCase {
  const char *name;
  qsizetype cards;
  int maxColumns;
  bool even;
  double width;
  double minWidth;
  double spacing;
  int columns;
};

class ColumnCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ColumnCount, FollowsTheWidthAndTheSettings) {
  const CountCase &c = GetParam();
  EXPECT_EQ(TileGrid::columnCount(c.cards, c.maxColumns, c.even, c.width, c.minWidth, c.spacing),
            c.columns);
}

// Where the quotient is infinite or not a number, as with a zero denominator or an infinite
// spacing, the expected count falls back to the maximum, still at least 1. Converting such a value
// straight to an integer would be undefined, so these rows guard that step.
INSTANTIATE_TEST_SUITE_P(Table, ColumnCount,
                         ::testing::Values(
                             // 716 / 216 = 3.31
                             CountCase{"ThreeFit", 4, 4, false, 700, 200, 16, 3},
                             CountCase{"CappedAtMax", 4, 2, false, 700, 200, 16, 2},
                             CountCase{"NarrowerThanOneColumn", 4, 4, false, 120, 200, 16, 1},
                             CountCase{"EvenSixInRoomForFour", 6, 4, true, 900, 200, 16, 3},
                             CountCase{"EvenSevenHasNoDivisor", 7, 4, true, 900, 200, 16, 1},
                             CountCase{"EvenEightInRoomForFour", 8, 4, true, 900, 200, 16, 4},
                             CountCase{"EvenThreeInRoomForFour", 3, 4, true, 900, 200, 16, 3},
                             CountCase{"EvenFourInRoomForThree", 4, 4, true, 700, 200, 16, 2},
                             CountCase{"EvenFiveInRoomForFour", 5, 4, true, 900, 200, 16, 1},
                             CountCase{"ZeroMax", 4, 0, false, 900, 200, 16, 1},
                             CountCase{"NegativeMax", 4, -3, true, 900, 200, 16, 1},
                             CountCase{"ZeroWidth", 4, 4, false, 0, 200, 16, 1},
                             CountCase{"NegativeWidth", 4, 4, false, -500, 200, 16, 1},
                             CountCase{"InfiniteWidth", 4, 4, false, inf, 200, 16, 4},
                             CountCase{"NegativeInfiniteWidth", 4, 4, false, -inf, 200, 16, 4},
                             CountCase{"WidthNotANumber", 4, 3, false, nan, 200, 16, 3},
                             CountCase{"ZeroDenominator", 4, 4, false, 700, 0, 0, 4},
                             CountCase{"ZeroDenominatorNegativeMax", 4, -1, false, 700, 0, 0, 1},
                             CountCase{"ZeroDenominatorEven", 6, 4, true, 700, 16, -16, 3},
                             CountCase{"ZeroSpacing", 4, 4, false, 700, 200, 0, 3},
                             CountCase{"NegativeSpacing", 4, 4, false, 700, 200, -16, 3},
                             CountCase{"NegativeInfiniteSpacing", 4, 2, false, 700, 200, -inf, 2},
                             CountCase{"InfiniteSpacing", 4, 4, false, 700, 200, inf, 4},
                             CountCase{"HugeFit", 4, 5, false, 1e300, 1e-300, 0, 5},
                             CountCase{"HugeMaxEven", 12, std::numeric_limits<int>::max(), true,
                                       inf, 200, 16, 12}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TileGridMeasure, GivesColumnsRowHeightsAndColumnWidth) {
  // Heights of 100, 110, 120, 130 and so on by index make the tallest card of a row its last one.
  // Four cards in three columns give rows of 120 and 130, and a column is (700 - 2 × 16) / 3 =
  // 222.667 wide.
  const auto heights = [](qsizetype index, double) { return 100.0 + 10.0 * double(index); };
  const TileGrid::Measure three = TileGrid::measure(4, heights, 4, false, 700, 200, 16);
  EXPECT_EQ(three.columns, 3);
  EXPECT_NEAR(three.columnWidth, 222.667, 0.001);
  EXPECT_EQ(three.rowHeights, (QList<double>{120, 130}));

  // Two columns are (700 - 16) / 2 = 342 wide.
  const TileGrid::Measure two = TileGrid::measure(5, heights, 2, false, 700, 200, 16);
  EXPECT_DOUBLE_EQ(two.columnWidth, 342);
  // The last row holds one card; its height is that card's.
  EXPECT_EQ(two.rowHeights, (QList<double>{110, 130, 140}));

  // With less room than the least width of 200, the single column shrinks to the 120 on offer
  // instead of overflowing.
  const TileGrid::Measure narrow = TileGrid::measure(2, heights, 4, false, 120, 200, 16);
  EXPECT_EQ(narrow.columns, 1);
  EXPECT_DOUBLE_EQ(narrow.columnWidth, 120);
}

TEST(TileGridMeasure, AsksEveryCardOnceAtTheColumnWidth) {
  QList<double> asked;
  TileGrid::measure(
      3,
      [&](qsizetype, double width) {
        asked.append(width);
        return 50.0;
      },
      3, false, 632, 200, 16);
  // Three entries mean one question per card, each at (632 - 2 × 16) / 3 = 200. A second pass over
  // the cards would show up here as extra entries.
  EXPECT_EQ(asked, (QList<double>{200, 200, 200}));
}

// A card whose height depends on its width, like a wrapping detail line.
class Card final : public QWidget {
public:
  explicit Card(int area) : area_(area) {}
  bool hasHeightForWidth() const override { return true; }
  // The lower bound of 1 keeps a width of zero from dividing by zero.
  int heightForWidth(int width) const override { return area_ / std::max(1, width); }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }

private:
  int area_;
};

// At 200 wide the cards are 100, 200, 100, 150 and 50 tall, so the rows are 200 and 150. At 500
// there is room for 516 / 216 = 2 columns of 242; whole-number division then gives 82 and 165, 82
// and 123, and 41.
TEST(TileGridLayout, PlacesRowsOfEqualColumns) {
  QWidget host;
  // Becomes the layout of host, which owns it and turns into the parent of the cards added below.
  auto *grid = new TileGrid(3, 200, 16, false, &host);
  QList<Card *> cards;
  for (int area : {20000, 40000, 20000, 30000, 10000}) {
    cards.append(new Card(area));
    grid->addWidget(cards.last());
  }
  // No width offered: exactly three columns of 200.
  EXPECT_EQ(grid->sizeHint(), QSize(632, 200 + 16 + 150));
  host.resize(632, 400);
  // Placing the cards directly avoids having to show the window or run the event loop.
  grid->setGeometry(QRect(0, 0, 632, 400));
  EXPECT_EQ(cards[0]->geometry(), QRect(0, 0, 200, 200));
  EXPECT_EQ(cards[1]->geometry(), QRect(216, 0, 200, 200)); // the row's tallest
  EXPECT_EQ(cards[2]->geometry(), QRect(432, 0, 200, 200));
  EXPECT_EQ(cards[3]->geometry(), QRect(0, 216, 200, 150));
  EXPECT_EQ(cards[4]->geometry(), QRect(216, 216, 200, 150)); // the last column stays empty

  // Narrower: two columns of 242 and three rows, each as tall as its tallest card there.
  EXPECT_EQ(grid->heightForWidth(500), 165 + 16 + 123 + 16 + 41);
}

TEST(TileGridLayout, HasNoSizeWithoutCards) {
  QWidget host;
  auto *grid = new TileGrid(4, 200, 16, true, &host);
  // Without cards there are no rows, so neither the spacing nor the least width may leave a trace
  // in the size.
  EXPECT_EQ(grid->sizeHint(), QSize(0, 0));
  EXPECT_EQ(grid->heightForWidth(800), 0);
}

} // namespace tilegridtest
} // namespace vto
