/*
 * Drives the number, line and card widgets through a clock that moves only when a test calls
 * advance(), so each animation can be checked at a chosen moment. CountUp and Sparkline are tested
 * alone first, then inside the tile and the card that hold them. The order of calls matters:
 * showing a widget starts its animation, and a value set later either starts a waiting count or
 * appears at once. Pure functions such as Sparkline::points() and KpiCard::showsDanger() are
 * checked without a widget.
 */
#include "WidgetsTestSupport.h"

#include "design/controls/Skeleton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/Sparkline.h"
#include "overlays/widgets/StatTile.h"

#include <QTest>

#include <limits>

namespace vto {
namespace cardstest {

// Formats without grouping or shortening, so the count-up tests can compare the text with every
// digit of the value.
QString plain(qint64 n) {
  return QString::number(n);
}

// --- Count-up --------------------------------------------------------------------------------

class CountUpTest : public test::WidgetsTest {
protected:
  // The widget has no parent, so the returned pointer is its only owner.
  std::unique_ptr<CountUp> make(std::optional<qint64> value) {
    auto number = std::make_unique<CountUp>(value, VtoType::display(), Palette::textPrimary, plain);
    number->resize(300, number->sizeHint().height());
    return number;
  }
};

TEST_F(CountUpTest, ShowsBothEndsOfTheRangeAsThemselves) {
  const qint64 max = std::numeric_limits<qint64>::max();
  // min + 1 has no exact double either: it rounds to -2^63 and would be shown as min. The last
  // frame therefore has to use the integer itself, not a product of floating progress and value.
  const qint64 min = std::numeric_limits<qint64>::min();
  // The ends, and a value within 512 of the top, whose floating form would be 2^63.
  for (const qint64 value : {max, max - 100, min, min + 1, qint64(0)}) {
    auto number = make(value);
    number->show();
    // Goes well past the end of the roll, which the next test finds finished after 0.6 s.
    advance(1);
    EXPECT_EQ(number->text(), QString::number(value));
    EXPECT_EQ(number->accessibleName(), QString::number(value));
  }
}

TEST_F(CountUpTest, RollsInOnceFromZero) {
  auto number = make(1234);
  number->show();
  EXPECT_TRUE(number->hasRun());
  EXPECT_DOUBLE_EQ(number->rollProgress(), 0);
  // Half of the 0.6 s has passed, yet progress must already be above 0.5: the roll is faster at
  // its start than at its end.
  advance(0.3);
  EXPECT_GT(number->rollProgress(), 0.5);
  EXPECT_LT(number->rollProgress(), 1);
  advance(0.3);
  EXPECT_DOUBLE_EQ(number->rollProgress(), 1);
  // Later changes show at once.
  number->setValue(99);
  EXPECT_DOUBLE_EQ(number->rollProgress(), 1);
  EXPECT_EQ(number->text(), QStringLiteral("99"));
  // Shown again after leaving the screen: it counts up again.
  number->hide();
  // Hiding clears the mark that the roll has run, and that is what lets the next show start from
  // zero again.
  EXPECT_FALSE(number->hasRun());
  number->show();
  EXPECT_DOUBLE_EQ(number->rollProgress(), 0);
}

TEST_F(CountUpTest, ZeroReduceMotionAndLateValues) {
  auto zero = make(0);
  zero->show();
  // Zero has nothing to count, so its roll is finished on show without any clock time.
  EXPECT_TRUE(zero->hasRun());
  EXPECT_DOUBLE_EQ(zero->rollProgress(), 1);

  auto missing = make(std::nullopt);
  missing->show();
  EXPECT_EQ(missing->text(), QStringLiteral("-"));
  EXPECT_EQ(missing->accessibleName(), QStringLiteral("No data"));
  // A missing value must not use up the one roll; otherwise the first real value would appear
  // without counting.
  EXPECT_FALSE(missing->hasRun());
  missing->setValue(7); // the first value arrives: it counts up now
  EXPECT_TRUE(missing->hasRun());
  EXPECT_DOUBLE_EQ(missing->rollProgress(), 0);

  // Set after the cases above, which need motion. With it on, a value counts as rolled in as soon
  // as it is shown.
  ThemeEnvironment::shared().setReduceMotion(true);
  auto reduced = make(5000);
  reduced->show();
  EXPECT_TRUE(reduced->hasRun());
  EXPECT_DOUBLE_EQ(reduced->rollProgress(), 1);
}

TEST_F(CountUpTest, WideTextShrinksBeforeItIsCut) {
  auto number = make(123456789);
  const int natural = number->sizeHint().width();
  number->resize(natural, number->height());
  EXPECT_DOUBLE_EQ(number->fitScale(), 1);
  // The width is cut to a whole pixel, so the scale can fall slightly below 0.8; hence the
  // tolerance.
  number->resize(int(natural * 0.8), number->height());
  EXPECT_NEAR(number->fitScale(), 0.8, 0.01);
  // A quarter of the width would need a scale of 0.25, but shrinking stops at 0.6 and the rest of
  // the text is cut.
  number->resize(natural / 4, number->height());
  EXPECT_DOUBLE_EQ(number->fitScale(), 0.6);
}

TEST_F(CountUpTest, MissingValueIsDrawnInTheHintColour) {
  auto number = make(std::nullopt);
  number->show();
  const QImage image = test::render(number.get());
  bool hint = false;
  // Looks for one pixel close to the hint colour, since smoothed glyph edges blend with the
  // background. Both loops stop at the first hit.
  for (int x = 0; x < image.width() && !hint; ++x) {
    for (int y = 0; y < image.height() && !hint; ++y) {
      hint = test::near(image.pixelColor(x, y), Palette::textHint.resolved(ColorScheme::light), 8);
    }
  }
  EXPECT_TRUE(hint);
}

// --- Sparkline -------------------------------------------------------------------------------

TEST(SparklinePoints, StartTheScaleAtZero) {
  const QSizeF area(100, 40);
  EXPECT_TRUE(Sparkline::points({}, area).isEmpty());
  // One value gives no line, and the even spacing, width / (count - 1), would divide by zero.
  EXPECT_TRUE(Sparkline::points({5}, area).isEmpty());
  // Zeros lie 4 above the bottom.
  EXPECT_EQ(Sparkline::points({0, 0, 0}, area), (QList<QPointF>{{0, 36}, {50, 36}, {100, 36}}));
  // A top of 1 spans the whole height between the margins.
  EXPECT_EQ(Sparkline::points({0, 1, 0}, area), (QList<QPointF>{{0, 36}, {50, 4}, {100, 36}}));
  // The top value is 4 and 32 of the 40 units lie between the margins, so y = 36 - value / 4 * 32:
  // 1 gives 28, 4 gives 4 and 2 gives 20.
  EXPECT_EQ(Sparkline::points({1, 4, 2}, area), (QList<QPointF>{{0, 28}, {50, 4}, {100, 20}}));
  // Negative values fall below the zero line, unclipped.
  EXPECT_EQ(Sparkline::points({-2, 2}, area), (QList<QPointF>{{0, 68}, {100, 4}}));
}

class SparklineTest : public test::WidgetsTest {};

TEST_F(SparklineTest, DrawsInAfterAPauseOnlyTheFirstTime) {
  Sparkline line({1, 5, 3}, Palette::brand);
  line.resize(120, 40);
  line.show();
  EXPECT_EQ(line.height(), 40);
  // Still inside the pause. At 0.51 s the line is more than half drawn, and at 0.91 s it is
  // complete.
  advance(0.2);
  EXPECT_DOUBLE_EQ(line.drawn(), 0);
  advance(0.31);
  EXPECT_GT(line.drawn(), 0.5);
  advance(0.4);
  EXPECT_DOUBLE_EQ(line.drawn(), 1);
  // New values after the line has been drawn replace it at once and do not start the drawing
  // again.
  line.setValues({3, 1, 4});
  EXPECT_DOUBLE_EQ(line.drawn(), 1);

  ThemeEnvironment::shared().setReduceMotion(true);
  Sparkline reduced({1, 2}, Palette::brand);
  reduced.show();
  EXPECT_DOUBLE_EQ(reduced.drawn(), 1);
}

// --- Stat tile -------------------------------------------------------------------------------

class StatTileTest : public test::WidgetsTest {
protected:
  // A click at `pos` in the tile, delivered to whatever lies there, as the window would.
  static void click(StatTile *t, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    // childAt() returns null where only the tile itself lies, as in its padding; the tile then
    // takes the click.
    QWidget *target = t->childAt(pos);
    if (target == nullptr) {
      target = t;
    }
    // The position has to be in the target's own coordinates, or a click on a child would land
    // elsewhere.
    QTest::mouseClick(target, button, {}, target->mapFrom(t, pos));
  }

  // The page owns the tile, so callers keep a plain pointer. Tiles made in one test lie on top of
  // each other, which matters only to tests that click.
  StatTile *tile(std::optional<qint64> value, std::function<void()> action, qint64 index = 0,
                 std::optional<QList<qint64>> spark = QList<qint64>{1, 4, 2, 6}) {
    auto *t =
        new StatTile(QStringLiteral("Sent"), value, QStringLiteral("Last 30 days"),
                     std::move(spark), Palette::brand, index, std::move(action), nullptr, &page);
    t->setGeometry(20, 20, 280, 200);
    return t;
  }

  QWidget page;
};

TEST_F(StatTileTest, ClickAnywhereInsideRunsTheActionOncePerClick) {
  int runs = 0;
  StatTile *t = tile(1200, [&] { ++runs; });
  page.show();
  // Lets the entrance finish first, so that the clicks meet the tile at rest.
  advance(1);
  click(t, QPoint(6, 100)); // in the padding
  EXPECT_EQ(runs, 1);
  click(t, QPoint(140, 60)); // over the number
  EXPECT_EQ(runs, 2);
  // Still inside the widget's rectangle, so the tile receives the press and must compare it with
  // its rounded shape.
  click(t, QPoint(1, 1)); // outside the rounded corner
  click(t, QPoint(100, 100), Qt::RightButton);
  EXPECT_EQ(runs, 2);
}

TEST_F(StatTileTest, WithoutAnActionIgnoresClicksAndDoesNotLift) {
  StatTile *t = tile(5, nullptr);
  page.show();
  advance(1);
  test::movePointer(t, QPoint(100, 100));
  click(t, QPoint(100, 100));
  // Hover is tracked even without an action; only the lift depends on there being one.
  EXPECT_TRUE(t->isHovered());
  advance(0.2);
  EXPECT_DOUBLE_EQ(t->lift(), 0);
}

TEST_F(StatTileTest, EntersStaggeredByPosition) {
  QList<StatTile *> tiles;
  for (int i = 0; i < 4; ++i) {
    tiles.append(tile(10, nullptr, i));
  }
  page.show();
  // The checks fit a step of 0.06 s per index: tile 2 starts at 0.12 s, before the second check at
  // 0.17 s, and tile 3 at 0.18 s, just after it.
  advance(0.06);
  EXPECT_GT(tiles[0]->entrance(), 0);
  EXPECT_DOUBLE_EQ(tiles[1]->entrance(), 0); // starts only now
  EXPECT_DOUBLE_EQ(tiles[3]->entrance(), 0);
  advance(0.11);
  EXPECT_GT(tiles[2]->entrance(), 0);
  EXPECT_DOUBLE_EQ(tiles[3]->entrance(), 0);
  advance(0.6);
  for (StatTile *t : tiles) {
    EXPECT_DOUBLE_EQ(t->entrance(), 1);
  }
}

TEST_F(StatTileTest, ValueReplacesThePlaceholderAndCountsUp) {
  StatTile *t = tile(std::nullopt, nullptr, 0, QList<qint64>{4});
  page.show();
  advance(1);
  ASSERT_NE(t->placeholder(), nullptr);
  EXPECT_EQ(t->number(), nullptr);
  EXPECT_EQ(t->sparkline(), nullptr); // a single value draws no sparkline
  // The bar takes 44% of the content width, which is the tile's 280 less 40 of padding.
  EXPECT_NEAR(t->placeholder()->lineRect().width(), 0.44 * 240, 1);
  // Swaps the placeholder for a number widget, so both pointers have to be fetched again
  // afterwards.
  t->setValue(42000);
  ASSERT_NE(t->number(), nullptr);
  EXPECT_EQ(t->placeholder(), nullptr);
  // text() is already the final, shortened value while the roll still stands at zero.
  EXPECT_EQ(t->number()->text(), QStringLiteral("42K"));
  EXPECT_DOUBLE_EQ(t->number()->rollProgress(), 0);
  EXPECT_GE(t->heightForWidth(280), 176);
}

// --- KPI card --------------------------------------------------------------------------------

TEST(KpiDanger, OnlyAPositiveValueIsADanger) {
  // The flag alone is not enough: the value must also be present and above zero.
  EXPECT_TRUE(KpiCard::showsDanger(true, 5));
  EXPECT_FALSE(KpiCard::showsDanger(true, 0));
  EXPECT_FALSE(KpiCard::showsDanger(true, -3));
  EXPECT_FALSE(KpiCard::showsDanger(true, std::nullopt));
  EXPECT_FALSE(KpiCard::showsDanger(false, 5));
}

class KpiCardTest : public test::WidgetsTest {};

TEST_F(KpiCardTest, LoadingShowsABarAndKeepsTheDetailLine) {
  QWidget page;
  auto *card = new KpiCard(QStringLiteral("Bounced"), 12, true, QStringLiteral("2.1% of sent"),
                           true, std::nullopt, &page);
  card->setGeometry(10, 10, 240, card->heightForWidth(240));
  page.show();
  ASSERT_NE(card->placeholder(), nullptr);
  // A single space holds the line open while loading, although the real detail text was already
  // passed in.
  EXPECT_EQ(card->detailText(), QStringLiteral(" "));
  card->setLoading(false);
  ASSERT_NE(card->number(), nullptr);
  EXPECT_EQ(card->number()->text(), QStringLiteral("12"));
  EXPECT_EQ(card->detailText(), QStringLiteral("2.1% of sent"));
  EXPECT_DOUBLE_EQ(card->number()->rollProgress(), 0); // counts up
  // Finishes the first roll. Without this, progress would still be zero at the last check even if
  // no new roll had started.
  advance(1);
  // Each return from loading counts up again.
  card->setLoading(true);
  card->setLoading(false);
  EXPECT_DOUBLE_EQ(card->number()->rollProgress(), 0);
}

} // namespace cardstest
} // namespace vto
