/*
 * Tests how the launch intro is drawn, first through static geometry and timing functions and then
 * through an overlay widget that is shown, clicked and grabbed. One manual clock feeds both the
 * BootIntro under test and the shared FrameClock, so a single advance moves the intro's state and
 * its drawing together. Shapes are compared by filling them into images and looking for the worst
 * pixel, which tolerates antialiasing but not a displaced outline. The time source and colour
 * scheme are process-wide, so each test has to hand them back when it ends.
 */
#include "support/ManualClock.h"

#include "core/BootIntro.h"
#include "shell/IntroMark.h"
#include "shell/IntroOverlay.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/VantoroMarkShape.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace vto::test {
namespace introoverlaytest {

using namespace std::chrono_literals;

constexpr QSizeF overlayCanvas{1320, 860};

// Fills paths as the overlay does, in white on black, into an image of the canvas.
QImage filled(const QList<QPainterPath> &paths) {
  QImage image(overlayCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // All parts go into one path and are filled in one go. Filled one by one, antialiased edges that
  // meet would blend twice and leave a faint seam, which the comparison with the mark would then
  // count as a difference.
  QPainterPath all;
  all.setFillRule(Qt::WindingFill);
  for (const QPainterPath &path : paths) {
    all.addPath(path);
  }
  painter.fillPath(all, Qt::white);
  return image;
}

// Compares grey values from 0 to 255 and returns the worst one, so a single wrong pixel is enough
// to fail. The loop takes its bounds from the first image only, so both must have the same size,
// as two results of filled() do.
int largestDifference(const QImage &a, const QImage &b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      worst = std::max(worst, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    }
  }
  return worst;
}

class IntroOverlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The time source captures this fixture, so it must not outlive it. TearDown clears it before
    // the manual clock is destroyed; otherwise the shared FrameClock would call into a dead object
    // in a later test.
    FrameClock::shared().setTimeSource(
        [this] { return std::chrono::duration<double>(clock.uptime()).count(); });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  }
  void TearDown() override {
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }

  ManualClock clock;
};

TEST_F(IntroOverlayTest, TheSpinnerRestsExactlyOnTheProductMark) {
  const QRectF box = IntroMark::spinnerBox(overlayCanvas);
  const QImage mark = filled({VantoroMarkShape::path(box)});
  // Positions are written as percentages of the loop, while spinnerPaths() takes a fraction, hence
  // the division by 100. The first and last values are the ends of the rest, and those between
  // show that nothing drifts within it. blurRadius() takes the percentage as it is.
  for (const double x : {24.286, 30.0, 42.5, 61.0, 61.429}) {
    const QList<QPainterPath> paths = IntroMark::spinnerPaths(x / 100, box);
    EXPECT_EQ(paths.size(), 2) << x;
    EXPECT_LE(largestDifference(filled(paths), mark), 2) << "at x = " << x;
    EXPECT_EQ(IntroMark::blurRadius(x), 0) << x;
  }
  // Elsewhere it is some other shape.
  EXPECT_GT(largestDifference(filled(IntroMark::spinnerPaths(0.05, box)), mark), 200);
}

// Pins both ends of the circle's life to the right side of their keys. At 17.142 there is one path
// and at 17.143 there are two; at 79.999 there are still two and at 80 one again, so the start is
// included and the end is not.
TEST_F(IntroOverlayTest, TheCircleExistsOnlyFromItsFirstKeyUpTo80) {
  const QRectF box = IntroMark::spinnerBox(overlayCanvas);
  struct Case {
    double x;
    int parts;
  } cases[] = {{0, 1}, {17.142, 1}, {17.143, 2}, {50, 2}, {79.999, 2}, {80, 1}, {99, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(IntroMark::spinnerPaths(c.x / 100, box).size(), c.parts) << "x = " << c.x;
  }
}

TEST_F(IntroOverlayTest, TracksFollowTheirKeys) {
  // The blur flashes between poses and rests at its keys.
  EXPECT_EQ(IntroMark::blurRadius(0), 0);
  // The radius rises to a different height at each of these points, so a track that reused one
  // peak for every flash would fail here.
  EXPECT_NEAR(IntroMark::blurRadius(2.857), 1.4, 1e-9);
  EXPECT_NEAR(IntroMark::blurRadius(21.4), 2.6, 1e-9);
  EXPECT_NEAR(IntroMark::blurRadius(82.857), 1.6, 1e-9);
  EXPECT_EQ(IntroMark::blurRadius(100), 0);
  const std::vector<double> keys{0, 10, 20};
  // Three keys make two segments, numbered by the key they start at. Position 5 is halfway through
  // segment 0, position 10 already belongs to segment 1, and position 25 is held in segment 1
  // instead of running off the list.
  EXPECT_EQ(IntroMark::keySegment(keys, 5).index, 0);
  EXPECT_NEAR(IntroMark::keySegment(keys, 5).fraction, 0.5, 1e-9) << "symmetric curve";
  EXPECT_EQ(IntroMark::keySegment(keys, 10).index, 1);
  EXPECT_EQ(IntroMark::keySegment(keys, 25).index, 1) << "past the last key: the last segment";
}

// Follows one flight through its three kinds of frame: smeared copies while it moves, one sharp
// copy on arrival, and nothing once it has landed. The intro is settled and given a second before
// the flight is asked for.
TEST_F(IntroOverlayTest, AFlightSmearsWhileFastAndStopsSharpOnTheSnappedBox) {
  BootIntro intro(QStringLiteral("Opening Vantoro\u2026"), true, clock);
  intro.appear();
  clock.advance(500ms);
  intro.settle();
  clock.advance(1s);
  // The target is off the pixel grid on purpose. At a scale of 2, 10.3 becomes 20.6, rounds to 21
  // and comes back as 10.5; 10.7 also rounds to 21, and 49.49 becomes 98.98, then 99, then 49.5.
  // That is the box expected below.
  const QRectF target(10.3, 10.7, 49.49, 49.49);
  intro.flyLogo(target);
  // Frames are asked for at absolute clock times, so the offsets below are added to the moment the
  // flight began.
  const double at = intro.flight()->at;

  const IntroMark::Frame fast = IntroMark::frame(intro, at + 0.31, overlayCanvas, 2);
  ASSERT_EQ(fast.kind, IntroMark::Frame::Kind::smear);
  EXPECT_EQ(fast.copies.size(), 16);
  // The distance between the centres of the first and last copies is the length of the smear.
  const QPointF spread = fast.copies.last().center() - fast.copies.first().center();
  // The spread follows the curve, so it may pass the clamp by a hair.
  EXPECT_LE(std::hypot(spread.x(), spread.y()), IntroMark::smearReach * 1.01);

  const IntroMark::Frame still = IntroMark::frame(intro, at + 0.7, overlayCanvas, 2);
  ASSERT_EQ(still.kind, IntroMark::Frame::Kind::still);
  ASSERT_EQ(still.copies.size(), 1);
  EXPECT_EQ(still.copies.first(), QRectF(10.5, 10.5, 49.5, 49.5));

  intro.setLanded(true);
  EXPECT_EQ(IntroMark::frame(intro, at + 0.9, overlayCanvas, 2).kind, IntroMark::Frame::Kind::none);
}

TEST_F(IntroOverlayTest, TheBarSweepsFromOffTheLeftToTheRightEdge) {
  // The segment starts 0.4 of the bar's width to its left, which is 64 for a bar of 160, and
  // covers 224 in 1.4 seconds. The time just short of 1.4 shows that it reaches the right edge
  // before it wraps.
  EXPECT_NEAR(IntroOverlay::segmentX(0, 160), -64, 1e-9);
  EXPECT_NEAR(IntroOverlay::segmentX(1.4 - 1e-9, 160), 160, 1e-3);
  EXPECT_NEAR(IntroOverlay::segmentX(1.4, 160), -64, 1e-9) << "and jumps back";
  const QRectF bar = IntroOverlay::barRect(overlayCanvas);
  const QRectF caption = IntroOverlay::captionRect(overlayCanvas);
  // The bar is centred, (1320 - 160) / 2 = 580, and its top is counted up from the bottom of the
  // canvas to 794. QRectF::bottom() is the true edge, without the one-off of QRect, so the caption
  // can be compared with 820 directly.
  EXPECT_EQ(bar, QRectF(580, 860 - 40 - 16 - 8 - 2, 160, 2));
  EXPECT_EQ(caption.bottom(), 860 - 40);
}

TEST_F(IntroOverlayTest, SwallowsClicksReadsAsItsCaptionAndStartsTheIntro) {
  BootIntro intro(QStringLiteral("Opening South Co\u2026"), false, clock);
  QWidget window;
  window.resize(800, 600);
  auto *button = new QPushButton(QStringLiteral("Beneath"), &window);
  button->setGeometry(300, 250, 200, 60);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  // Created after the button, the overlay is the later sibling and therefore lies above it without
  // a raise().
  auto *overlay = new IntroOverlay(&intro, &window);
  overlay->setGeometry(window.rect());
  EXPECT_FALSE(intro.appeared());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(intro.appeared());
  EXPECT_EQ(overlay->accessibleName(), QStringLiteral("Opening South Co\u2026"));

  for (const QPoint at : {QPoint(400, 280), QPoint(5, 5), QPoint(795, 595)}) {
    // The click goes to the native window, not to a widget, so Qt finds the receiver by position
    // as it would for a real click. Sent to the button directly, it would bypass the overlay and
    // prove nothing.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window.childAt(at), overlay);
  }
  EXPECT_EQ(clicks, 0);
  delete overlay;
  // The same click now counts, which shows that the zero above came from the overlay and not from
  // a click that missed the button.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(400, 280));
  EXPECT_EQ(clicks, 1);
}

// Saves four pictures per scheme for a person to look at, and checks by itself only the colour of
// the mark after it has arrived.
TEST_F(IntroOverlayTest, Pictures) {
  for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    BootIntro intro(QStringLiteral("Opening Vantoro\u2026"), true, clock);
    IntroOverlay overlay(&intro);
    overlay.resize(overlayCanvas.toSize());
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    const char *name = scheme == ColorScheme::dark ? "dark" : "light";
    // At rest, with the chrome in, then between poses with the blur at its height.
    clock.advance(std::chrono::milliseconds(std::lround(0.4 * BootIntro::loopSeconds * 1000)));
    overlay.grab().save(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("intro-rest-%1.png").arg(name)));
    // The two advances add up to 0.643 of a loop, just past the 61.429 percent at which the
    // spinner test sees the rest end.
    clock.advance(std::chrono::milliseconds(std::lround(0.243 * BootIntro::loopSeconds * 1000)));
    const QImage blurred = overlay.grab().toImage();
    blurred.save(QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral("intro-blur-%1.png").arg(name)));
    intro.settle();
    clock.advance(2s);
    intro.flyLogo(QRectF(40, 30, 49.49, 49.49));
    // 300 ms into the flight is close to the 0.31 s at which the flight test finds a smear. The
    // further 500 ms make 0.8 s, past the 0.7 s at which it finds a still mark.
    clock.advance(300ms);
    overlay.grab().save(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("intro-smear-%1.png").arg(name)));
    clock.advance(500ms);
    const QImage landed = overlay.grab().toImage();
    landed.save(QDir(QCoreApplication::applicationDirPath())
                    .filePath(QStringLiteral("intro-arrived-%1.png").arg(name)));
    // The mark sits in the target box in its colour.
    const QColor markColor = IntroMark::color(scheme == ColorScheme::light);
    const QPainterPath mark = VantoroMarkShape::path(QRectF(40, 30, 49, 49));
    QPointF inside;
    for (double y = 30; y < 79 && inside.isNull(); y += 1) {
      for (double x = 40; x < 89; x += 1) {
        // Looks for a point whose 3 by 3 surroundings lie wholly inside the mark, since a pixel at
        // the outline would be mixed with the background and miss the exact colour. The break
        // leaves only the inner loop; the outer one ends because the point is no longer null. A
        // found point cannot be null, as the search starts at 40, 30.
        if (mark.contains(QRectF(x - 1, y - 1, 3, 3))) {
          inside = QPointF(x, y);
          break;
        }
      }
    }
    ASSERT_FALSE(inside.isNull());
    EXPECT_EQ(QColor(landed.pixel(inside.toPoint())).rgb(), markColor.rgb());
  }
}

} // namespace introoverlaytest
} // namespace vto::test
