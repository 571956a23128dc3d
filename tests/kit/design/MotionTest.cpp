/*
 * Checks how an animation is resolved, sampled and handed to Qt, and where a hairline lands in a
 * view. The motion tests compare values directly; the hairline test paints each edge and reading
 * direction into a small image and compares every pixel with an expected rectangle. The tests
 * share no state, so they can run in any order.
 */
#include "design/foundation/Motion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace vto;

namespace motiontest {

TEST(Motion, ResolvedDropsTheAnimationOnlyWhenMotionIsReduced) {
  EXPECT_EQ(Motion::resolved(Motion::standard, true), std::nullopt);
  EXPECT_EQ(Motion::resolved(Motion::standard, false), Motion::standard);
  EXPECT_EQ(Motion::resolved(std::nullopt, false), std::nullopt);
  EXPECT_EQ(Motion::emphasized(Motion::slow), (Animation{0.32, Tokens::Motion::emphasizedCurve}));
  EXPECT_EQ(Motion::glide(Motion::glideDuration).msecs(), 440);
}

TEST(Motion, ProgressFollowsTheCurveAndEndsAtOne) {
  const Animation animation = Motion::decelerate(0.2);
  EXPECT_EQ(animation.progressAt(0), 0);
  EXPECT_EQ(animation.progressAt(0.2), 1);
  EXPECT_EQ(animation.progressAt(5), 1);
  // 0.1 is half of the 0.2 second duration, so progress there must equal the curve's value at 0.5.
  EXPECT_NEAR(animation.progressAt(0.1), Tokens::Motion::decelerateCurve.valueAt(0.5), 1e-9);
  EXPECT_EQ((Animation{0, {}}).progressAt(0), 1); // an instant animation is already done
  // Qt's easing built from the same curve agrees with it.
  const QEasingCurve easing = Motion::overshoot(1).easing();
  for (double t : {0.1, 0.3, 0.5, 0.8}) {
    EXPECT_NEAR(easing.valueForProgress(t), Tokens::Motion::overshootCurve.valueAt(t), 0.01);
  }
}

struct HairlineCase {
  const char *name;
  Edge edge;
  Qt::LayoutDirection direction;
  QRect expected; // in a 20 x 40 view
};

TEST(Hairline, DrawsOnePixelInsideTheChosenEdge) {
  // Leading and trailing swap sides under right-to-left. In a view 20 wide the right-hand line
  // starts at x = 19, since 19 + 1 = 20.
  const HairlineCase cases[] = {
      {"top", Edge::top, Qt::LeftToRight, QRect(0, 0, 20, 1)},
      {"bottom", Edge::bottom, Qt::LeftToRight, QRect(0, 39, 20, 1)},
      {"leading", Edge::leading, Qt::LeftToRight, QRect(0, 0, 1, 40)},
      {"trailing", Edge::trailing, Qt::LeftToRight, QRect(19, 0, 1, 40)},
      {"leadingRightToLeft", Edge::leading, Qt::RightToLeft, QRect(19, 0, 1, 40)},
      {"trailingRightToLeft", Edge::trailing, Qt::RightToLeft, QRect(0, 0, 1, 40)},
  };
  for (const HairlineCase &c : cases) {
    QImage image(20, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    hairline(painter, QRectF(image.rect()), Qt::black, c.edge, c.direction);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const bool inLine = c.expected.contains(x, y);
        // Comparing both ways catches a missing line pixel as well as black spilled outside the
        // line.
        ASSERT_EQ(image.pixelColor(x, y) == QColor(Qt::black), inLine)
            << c.name << " at " << x << "," << y;
      }
    }
  }
}

} // namespace motiontest
