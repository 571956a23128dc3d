/*
 * Checks the animated brand mark, from the frames it draws to the way its playback follows time,
 * theme and visibility. The plain tests call the frame renderer and the outline path directly and
 * inspect the result, so they show no window and move no clock. The fixture tests show marks in
 * windows and drive them through a time source installed in the shared frame clock: show a mark,
 * advance the time, read its frame number. Clock and theme are shared by the whole process, so the
 * fixture sets them before a test and resets them after it.
 */
#include "ImageTestSupport.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/BrandMark.h"
#include "overlays/images/VantoroMarkShape.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace vto::test {
namespace brandmarktest {

// Runs on a frame clock that moves only when the test says so, light, with motion on.
class BrandMarkTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda reads the fixture's own `now`, so it must not stay installed once the fixture is
    // gone; TearDown replaces it.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(false);
  }
  void TearDown() override {
    // The marks go first, while the test's clock and theme still apply, so no mark lives to see
    // the resets below.
    marks.clear();
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  // A mark shown in an active window.
  BrandMark *shown(BrandMark::Mode mode, std::optional<bool> white = std::nullopt) {
    // Without a value for `white` the mark follows the colour scheme; true or false forces the
    // variant.
    auto mark = std::make_unique<BrandMark>(mode, 64, white);
    mark->resize(64, 64);
    mark->show();
    mark->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(mark.get()));
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    // The vector owns the mark until TearDown. Its growth moves only the owning pointers, so marks
    // returned earlier stay valid.
    marks.push_back(std::move(mark));
    return marks.back().get();
  }

  // Time moves before the tick, so that the tick already reads the new value.
  void advance(double seconds) {
    now += seconds;
    FrameClock::shared().tick();
  }

  // Only differences from this start matter. The steps used to check moving frames (0.25, 0.5, 1
  // and 2 seconds) are exact in binary, so frame numbers do not suffer from rounding.
  double now = 500;
  std::vector<std::unique_ptr<BrandMark>> marks;
};

// Reduces an image to white where alpha is above 127 and black elsewhere. Colour drops out, so the
// blue frame, the white frame and a path filled in black can be compared with each other.
QImage silhouette(const QImage &image) {
  QImage mask(image.size(), QImage::Format_Grayscale8);
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      mask.setPixel(x, y, qAlpha(argb.pixel(x, y)) > 127 ? 0xFFFFFFFF : 0);
    }
  }
  return mask;
}

TEST(BrandMarkFiles, BothHaveFramesZeroTo140) {
  EXPECT_EQ(BrandMark::frameCount(false), 141);
  EXPECT_EQ(BrandMark::frameCount(true), 141);
}

// Linux lists one directory per thread of the process here, so the number of entries is the number
// of threads.
int threadsOfThisProcess() {
  return int(
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The renderer's workers stay until the process ends: drawing both files through every frame
// starts one worker at most, however many cores the machine has.
TEST(BrandMarkFiles, DrawingStartsOneRendererWorkerAtMost) {
  // A worker started by an earlier test is already in this count; the total then need not rise at
  // all, which is why the check below is an upper bound.
  const int before = threadsOfThisProcess();
  for (const bool white : {false, true}) {
    for (int frame = 0; frame <= BrandMark::lastFrame; frame += 20) {
      BrandMark::renderFrame(white, frame, {96, 96});
    }
  }
  EXPECT_LE(threadsOfThisProcess(), before + 1);
}

TEST(BrandMarkFiles, TheDarkFileDrawsAWhiteMarkAndTheLightOneABlueMark) {
  const QImage dark = BrandMark::renderFrame(true, BrandMark::restFrame, {128, 128})
                          .convertToFormat(QImage::Format_ARGB32);
  const QImage light = BrandMark::renderFrame(false, BrandMark::restFrame, {128, 128})
                           .convertToFormat(QImage::Format_ARGB32);
  int darkInk = 0;
  int lightInk = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const QColor d = dark.pixelColor(x, y);
      // Nearly opaque pixels only: the soft, antialiased edge is left out of the colour check.
      if (d.alpha() > 200) {
        ++darkInk;
        // No channel exceeds 255, so this sum is reached only when all three are full, that is, by
        // pure white.
        EXPECT_EQ(d.red() + d.green() + d.blue(), 3 * 255) << x << "," << y;
      }
      const QColor l = light.pixelColor(x, y);
      if (l.alpha() > 200) {
        ++lightInk;
        EXPECT_GT(l.blue(), l.red() + 100) << x << "," << y;
      }
    }
  }
  // The colour checks run only on inked pixels, so an empty image would pass them; these minimums
  // rule that out.
  EXPECT_GT(darkInk, 1000);
  EXPECT_GT(lightInk, 1000);
}

TEST(BrandMarkFiles, TheRestingFrameIsTheMarksOutline) {
  QImage outline(128, 128, QImage::Format_ARGB32_Premultiplied);
  outline.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is read.
    QPainter painter(&outline);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(VantoroMarkShape::path(QRectF(0, 0, 128, 128)), Qt::black);
  }
  const QImage expected = silhouette(outline);
  for (const bool white : {false, true}) {
    const QImage frame =
        silhouette(BrandMark::renderFrame(white, BrandMark::restFrame, {128, 128}));
    int ink = 0;
    int differ = 0;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        ink += expected.pixelColor(x, y).value() > 0;
        differ += expected.pixelColor(x, y) != frame.pixelColor(x, y);
      }
    }
    EXPECT_GT(ink, 2000);
    // Allows for small differences in edge rendering: fewer than 2% of the inked pixels may
    // differ, so an outline of 3000 pixels tolerates at most 59.
    EXPECT_LT(differ, ink / 50) << "white " << white;
  }
}

TEST(VantoroMarkShapeTest, FitsTheDesignSquareIntoTheShorterSideCentred) {
  // 100 × 50: the 512-unit square becomes 50 × 50 at (25, 0).
  const QRectF box = VantoroMarkShape::path(QRectF(0, 0, 100, 50)).boundingRect();
  // One design unit is 50 / 512 = 0.09765625, so the box runs from 31.25 to 68.75 across and from
  // 7.03125 to 42.96875 down.
  const double scale = 50.0 / 512;
  EXPECT_NEAR(box.left(), 25 + 64 * scale, 1e-9);
  EXPECT_NEAR(box.right(), 25 + 448 * scale, 1e-9);
  EXPECT_NEAR(box.top(), 72 * scale, 1e-9);
  EXPECT_NEAR(box.bottom(), 440 * scale, 1e-9);
  EXPECT_NEAR(box.center().x(), 50, 1e-9);
  EXPECT_NEAR(box.center().y(), 25, 1e-9);
  EXPECT_EQ(VantoroMarkShape::path(QRectF(0, 0, 100, 50)).fillRule(), Qt::WindingFill);
}

TEST_F(BrandMarkTest, OnceEndsOnTheRestingFrameThatStillShows) {
  BrandMark *once = shown(BrandMark::Mode::once);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_EQ(once->currentFrame(), 0);
  // Playback runs at 60 frames a second: half a second is 30 frames.
  advance(0.5);
  EXPECT_EQ(once->currentFrame(), 30);
  // 5.5 seconds would be frame 330, far past the end; this mode stops at the resting frame instead
  // of wrapping round.
  advance(5);
  EXPECT_EQ(once->currentFrame(), BrandMark::restFrame);
  grabbed(once);
  EXPECT_FALSE(once->isPlaying()); // resting, off the frame clock
  BrandMark *still = shown(BrandMark::Mode::still);
  EXPECT_EQ(still->currentFrame(), BrandMark::restFrame);
  EXPECT_FALSE(still->isPlaying());
  EXPECT_EQ(grabbed(once), grabbed(still));
}

TEST_F(BrandMarkTest, BootLoopsThroughEveryFrame) {
  BrandMark *boot = shown(BrandMark::Mode::boot);
  advance(2.0);
  EXPECT_EQ(boot->currentFrame(), 120);
  // With 141 frames in a round, 150 wraps to 150 - 141 = 9.
  advance(0.5); // 150 frames in
  EXPECT_EQ(boot->currentFrame(), 9);
  EXPECT_TRUE(boot->isPlaying());
}

TEST_F(BrandMarkTest, WithReduceMotionEveryModeRestsOnTheRestingFrame) {
  // Set before any mark is shown, so each one starts under the setting; TearDown switches it off
  // again.
  ThemeEnvironment::shared().setReduceMotion(true);
  for (const auto mode : {BrandMark::Mode::boot, BrandMark::Mode::once, BrandMark::Mode::still}) {
    BrandMark *mark = shown(mode);
    EXPECT_EQ(mark->currentFrame(), BrandMark::restFrame);
    // A playing mark would be 42 frames further on by now.
    advance(0.7);
    EXPECT_EQ(mark->currentFrame(), BrandMark::restFrame);
    EXPECT_FALSE(mark->isPlaying());
  }
}

TEST_F(BrandMarkTest, PausesWhileHiddenAndResumesWhereItWas) {
  BrandMark *boot = shown(BrandMark::Mode::boot);
  advance(0.5);
  EXPECT_EQ(boot->currentFrame(), 30);
  boot->hide();
  EXPECT_FALSE(boot->isPlaying());
  // The hidden second must not count: 30 frames before it and 15 after it give 45, whereas
  // counting it would give 105.
  advance(1.0);
  EXPECT_EQ(boot->currentFrame(), 30);
  boot->show();
  EXPECT_TRUE(boot->isPlaying());
  advance(0.25);
  EXPECT_EQ(boot->currentFrame(), 45);
}

TEST_F(BrandMarkTest, FollowsTheSchemeUnlessTheVariantIsForced) {
  BrandMark *following = shown(BrandMark::Mode::boot);
  BrandMark *blue = shown(BrandMark::Mode::boot, false);
  advance(0.5);
  EXPECT_EQ(following->identity(), QStringLiteral("false-boot"));
  // No time passes after the switch, so the frame 0 below comes from the restart alone, while the
  // forced mark keeps its frame 30.
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  EXPECT_TRUE(following->showsWhite());
  EXPECT_EQ(following->identity(), QStringLiteral("true-boot"));
  EXPECT_EQ(following->currentFrame(), 0); // the new file starts anew
  EXPECT_FALSE(blue->showsWhite());
  EXPECT_EQ(blue->currentFrame(), 30);
}

TEST_F(BrandMarkTest, ANewModeStartsThePlaybackAnew) {
  BrandMark *mark = shown(BrandMark::Mode::boot);
  // Moves the loop to frame 60, so the 0 after the mode change can only come from a restart.
  advance(1.0);
  mark->setMode(BrandMark::Mode::once);
  EXPECT_EQ(mark->identity(), QStringLiteral("false-once"));
  EXPECT_EQ(mark->currentFrame(), 0);
  EXPECT_TRUE(mark->isPlaying());
}

} // namespace brandmarktest
} // namespace vto::test
