/*
 * Checks a progress bar both by the numbers it reports and by pixels of its rendered picture. The
 * first test covers clamping on bars at rest; the second moves the animation clock through a
 * change of value, then switches on danger and reduced motion.
 */
#include "WidgetsTestSupport.h"

#include "overlays/widgets/ProgressBar.h"

#include "design/foundation/Palette.h"

#include <cstdlib>

namespace vto {
namespace progressbartest {

class ProgressBarTest : public test::WidgetsTest {};

// Within rounding of `expected`: the fill is drawn over the translucent track.
bool near(const QColor &seen, const QColor &expected) {
  return std::abs(seen.red() - expected.red()) <= 3 &&
         std::abs(seen.green() - expected.green()) <= 3 &&
         std::abs(seen.blue() - expected.blue()) <= 3;
}

TEST_F(ProgressBarTest, TheFillIsClampedToTheBar) {
  struct Case {
    double value;
    double fill;
  };
  // Each fill is the value held to 0..1 times the width of 200, so 1.5 gives 200 and not 300.
  const Case cases[] = {{-0.5, 0}, {0, 0}, {0.5, 100}, {1, 200}, {1.5, 200}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    ProgressBar bar(c.value);
    bar.resize(200, 6);
    EXPECT_EQ(bar.sizeHint().height(), 6);
    EXPECT_DOUBLE_EQ(bar.fillWidth(), c.fill);
    // What is drawn: the fill's colour up to its width, the track beyond it.
    const QImage image = test::render(&bar);
    const QColor brand = Palette::brand.resolved(ColorScheme::light);
    // Samples lie 2 pixels either side of the edge: for a fill of 100, at 98 and 102. The guards
    // keep them inside the picture when the bar is empty or full.
    if (c.fill > 2) {
      EXPECT_TRUE(near(image.pixelColor(int(c.fill) - 2, 3), brand));
    }
    if (c.fill < 198) {
      EXPECT_FALSE(near(image.pixelColor(int(c.fill) + 2, 3), brand));
    }
  }
}

TEST_F(ProgressBarTest, AChangeGlidesAndDangerTakesTheDangerColour) {
  ProgressBar bar(0.2);
  bar.resize(100, 6);
  bar.setValue(0.8);
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.2) << "it starts where it was";
  advance(0.22);
  EXPECT_GT(bar.shownFraction(), 0.2);
  EXPECT_LT(bar.shownFraction(), 0.8);
  advance(0.3);
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.8);

  bar.setDanger(true);
  // At 0.8 of 100 pixels the fill reaches 80, so pixel 40 is well within it.
  EXPECT_TRUE(
      near(test::render(&bar).pixelColor(40, 3), Palette::danger.resolved(ColorScheme::light)));

  ThemeEnvironment::shared().setReduceMotion(true);
  bar.setValue(1.5);
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1) << "at once under reduce motion, clamped";
}

} // namespace progressbartest
} // namespace vto
