/*
 * Checks the animated backdrop from its arithmetic up to live widgets. The light is a breathing
 * curve over a blurred image that is cached and can be made ahead, the still canvas is one image
 * per scheme, and the dust is a field of motes stepped by time. AuthBackdrop joins them, and its
 * tests drive it by hand through a wall clock for the light and a FrameClock time source for the
 * dust. The frame clock, the theme environment and the glass hook are shared, so tests that set
 * them end by setting them back to false or null.
 */
#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/AuthLight.h"
#include "overlays/widgets/DustField.h"
#include "overlays/widgets/DustView.h"
#include "overlays/widgets/ShellCanvas.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace vto::test {
namespace backdroptest {

TEST(AuthLight, BreathesOnAThirtyTwoSecondCycle) {
  // Each row is a time in seconds and the expected level. The level climbs for 16 seconds and
  // falls for 16, eased at both ends: 4 seconds is a quarter of the climb, and 2 x 0.25 x 0.25
  // gives 0.125 where a straight line would give 0.25. The large times check that precision holds
  // far from zero.
  const std::pair<double, double> rows[] = {
      {0, 0},     {32, 0},     {64 * 1000, 0},     {16, 1}, {48, 1}, {8, 0.5}, {24, 0.5},
      {4, 0.125}, {12, 0.875}, {1'700'000'016, 1}, // at the 16-second point of any cycle
  };
  for (const auto &[t, b] : rows) {
    EXPECT_NEAR(AuthLight::breathing(t), b, 1e-9) << t;
  }
}

TEST(AuthLight, LightImageIsSevenTenthsOfTheAreaAndBlurred) {
  EXPECT_FALSE(AuthLight::makeLightImage(0, 0));
  EXPECT_FALSE(AuthLight::makeLightImage(1, 100)) << "0.7 of a point is no pixel";
  const auto image = AuthLight::makeLightImage(1320, 860);
  ASSERT_TRUE(image);
  // The integer part of 1.4 x 1320 x 0.5, which floating point makes 923.999...
  EXPECT_EQ(image->size(), QSize(923, 602));
  // The third glow's centre is bright blue; the corners are almost clear.
  const QColor centre = image->pixelColor(int(0.30 * 923), int(0.30 * 602));
  EXPECT_GT(centre.alpha(), 60);
  EXPECT_GT(centre.blue(), centre.red());
  EXPECT_LT(image->pixelColor(0, 0).alpha(), 10);
  // Blurred: neighbours differ by little.
  for (int x = 100; x < 800; x += 37) {
    const int a = image->pixelColor(x, 300).alpha();
    const int b = image->pixelColor(x + 1, 300).alpha();
    EXPECT_LE(std::abs(a - b), 2) << x;
  }
}

TEST(AuthLight, BlurSpreadsAPointLikeAGaussian) {
  QImage image(201, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setPixel(100, 0, 0xFFFFFFFF);
  QImage wide(201, 201, QImage::Format_ARGB32_Premultiplied);
  wide.fill(Qt::transparent);
  QPainter painter(&wide);
  // The bar covers columns 90 to 110, so 100 is its middle and 120 lies ten columns past its edge.
  // It fills the full height, which keeps the vertical pass from draining row 100, the one that is
  // measured.
  painter.fillRect(QRect(90, 0, 21, 201), Qt::white);
  painter.end();
  AuthLight::blur(wide, 8);
  // A 21-wide bar blurred with sigma 8: symmetric, brightest in the middle, fading out by 3
  // sigma past its edges, and its mass kept.
  const auto alpha = [&](int x) { return qAlpha(wide.pixel(x, 100)); };
  EXPECT_EQ(alpha(100 - 20), alpha(100 + 20));
  EXPECT_GT(alpha(100), alpha(110));
  EXPECT_GT(alpha(110), alpha(120));
  // Column 140 is 30 past the bar's last column, beyond three sigma, which is 24.
  EXPECT_LT(alpha(100 + 10 + 30), 3);
  long mass = 0;
  for (int x = 0; x < 201; ++x) {
    mass += alpha(x);
  }
  // The row began with 21 pixels at 255, or 5355 in all. The 2 % allowed, about 107, leaves room
  // for rounding to whole alpha levels.
  EXPECT_NEAR(double(mass), 21.0 * 255, 21.0 * 255 * 0.02);
}

// A blur as large as the light's is worked out in two halves at once: a pattern on the seam
// between them comes out as the same pattern blurred in a small image, pixel for pixel.
TEST(AuthLight, LargeBlurComesOutAsASmallOneAcrossItsHalves) {
  const auto pattern = [](QImage &image, QPoint centre) {
    image.fill(Qt::transparent);
    const QRgb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080, 0xFFFFFFFF};
    for (int dy = -10; dy <= 10; ++dy) {
      for (int dx = -10; dx <= 10; ++dx) {
        // The index moves by 1 along a row and by 3 down a column, modulo 5, so neighbours differ
        // in both directions and a shifted or transposed result would not match.
        image.setPixel(centre + QPoint(dx, dy), colours[(dx + 10 + 3 * (dy + 10)) % 5]);
      }
    }
  };
  QImage large(1000, 700, QImage::Format_ARGB32_Premultiplied);
  // The middle both across and down, so the pattern lies over the seam whichever way the image is
  // halved.
  const QPoint seam(500, 350);
  pattern(large, seam);
  // The pattern reaches 10 pixels from the centre, which leaves 140 clear on each side, more than
  // four sigma of 32. The smaller border therefore has next to no part in the result.
  QImage small(301, 301, QImage::Format_ARGB32_Premultiplied);
  pattern(small, QPoint(150, 150));
  AuthLight::blur(large, 32);
  AuthLight::blur(small, 32);
  EXPECT_NE(small.pixel(150 + 60, 150 - 60), 0u) << "the blur reaches across the seam";
  EXPECT_EQ(large.copy(QRect(seam - QPoint(150, 150), QSize(301, 301))), small);
}

TEST(AuthLight, LightImageCacheHoldsOneSize) {
  const auto first = AuthLight::lightImage(QSizeF(400, 300));
  ASSERT_TRUE(first);
  // A cacheKey identifies a QImage's content data and not its look, so equal keys mean that the
  // same image was handed out, not an equal one made again.
  EXPECT_EQ(AuthLight::lightImage(QSizeF(400, 300))->cacheKey(), first->cacheKey());
  const auto other = AuthLight::lightImage(QSizeF(401, 300));
  EXPECT_NE(other->cacheKey(), first->cacheKey()) << "a point more makes a new image";
  EXPECT_NE(AuthLight::lightImage(QSizeF(400, 300))->cacheKey(), first->cacheKey())
      << "and back makes it again: the cache holds one size";
  EXPECT_FALSE(AuthLight::lightImage(QSizeF(0, 0)));
}

TEST(AuthLight, WhatFramesReuseIsKeptWhileAUseLivesAndLetGoWithTheLast) {
  const QSizeF area(400, 300);
  std::optional<AuthLight::Use> first(std::in_place);
  std::optional<AuthLight::Use> second(std::in_place);
  // The copy keeps the first image's pixels for the comparison at the end, after the cache has let
  // its own go.
  const QImage held = *AuthLight::lightImage(area);
  first.reset();
  EXPECT_EQ(AuthLight::lightImage(area)->cacheKey(), held.cacheKey()) << "one use is left";
  // The end of the last Use is what empties the cache. Merely having no Use does not: the test
  // above creates none, and its image is still found on the second call.
  second.reset();
  const auto again = AuthLight::lightImage(area);
  ASSERT_TRUE(again);
  EXPECT_NE(again->cacheKey(), held.cacheKey()) << "made anew";
  EXPECT_EQ(*again, held) << "and the same light";
}

TEST(AuthBackdrop, TheLightsImagesGoWithTheLastBackdropThatBreathes) {
  const QSizeF area(320, 200);
  // Time stands at 0, where the light is at its lowest, so two pictures grabbed at different
  // moments can be compared pixel for pixel.
  const auto pose = [] { return 0.0; };
  // The first argument asks for dust and the second for a still backdrop. With neither, this one
  // breathes and so keeps the light's images in use.
  auto breathing = std::make_unique<AuthBackdrop>(false, false, false);
  breathing->resize(area.toSize());
  breathing->setWallClock(pose);
  const QImage drawn = breathing->grab().toImage();
  const qint64 held = AuthLight::lightImage(area)->cacheKey();
  {
    // The still backdrop has the same size and ends with this block; neither its drawing nor its
    // end may disturb the cached image.
    AuthBackdrop still(false, true, false);
    still.resize(area.toSize());
    still.grab();
    EXPECT_EQ(AuthLight::lightImage(area)->cacheKey(), held) << "kept while one breathes";
  }
  breathing.reset();
  EXPECT_NE(AuthLight::lightImage(area)->cacheKey(), held) << "a still backdrop keeps none";

  AuthBackdrop later(false, false, false);
  later.resize(area.toSize());
  later.setWallClock(pose);
  EXPECT_EQ(later.grab().toImage(), drawn) << "one made later draws the same";
}

// The image made ahead on its own thread is the one the next drawing of that size takes, and
// the same as one made on the spot; a size the cache holds, or one already under way, is not
// made again.
TEST(AuthLight, LightImageMadeAheadIsTakenByTheNextDrawingOfItsSize) {
  const QSizeF size(412, 288);
  const auto made = AuthLight::makeLightImage(size.width(), size.height());
  ASSERT_TRUE(made);
  AuthLight::prepareLightImage(size);
  AuthLight::prepareLightImage(size);
  const auto taken = AuthLight::lightImage(size);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, *made);
  AuthLight::prepareLightImage(size);
  EXPECT_EQ(AuthLight::lightImage(size)->cacheKey(), taken->cacheKey());

  // Made ahead for a size no drawing asks for: the drawing of another size makes its own.
  AuthLight::prepareLightImage(QSizeF(300, 200));
  const auto other = AuthLight::lightImage(QSizeF(301, 200));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->size(), AuthLight::makeLightImage(301, 200)->size());
  // An empty size yields no image, and preparing it first does not change that answer.
  AuthLight::prepareLightImage(QSizeF(0, 0));
  EXPECT_FALSE(AuthLight::lightImage(QSizeF(0, 0)));
}

TEST(AuthLight, GrainIsOpaqueGreyNoiseMadeOnce) {
  const QImage &grain = AuthLight::grainImage();
  ASSERT_EQ(grain.size(), QSize(360, 360));
  EXPECT_FALSE(grain.hasAlphaChannel());
  QSet<int> seen;
  // The diagonal visits each row and column once. More than 100 different greys among 360 samples
  // rules out a flat image or a coarse pattern.
  for (int i = 0; i < 360; ++i) {
    const QRgb p = grain.pixel(i, i);
    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
    seen.insert(qRed(p));
  }
  EXPECT_GT(seen.size(), 100);
  // Compares addresses and not pixels: callers get a reference to one lasting image, not an equal
  // copy.
  EXPECT_EQ(&AuthLight::grainImage(), &grain);
}

TEST(ShellCanvas, StillImageIsRenderedOncePerSchemeAtTheScreensSize) {
  // Without a screen to ask, the size falls back to a fixed one.
  EXPECT_EQ(ShellCanvas::canvasSize(nullptr), QSize(1728, 1117));
  const auto dark = ShellCanvas::stillCanvasImage(false);
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->size(), ShellCanvas::canvasSize(QGuiApplication::primaryScreen()));
  const auto light = ShellCanvas::stillCanvasImage(true);
  // Asking for the light image has not pushed out the dark one. Both schemes stay cached side by
  // side, whereas the light image's cache holds a single size.
  EXPECT_EQ(ShellCanvas::stillCanvasImage(false)->cacheKey(), dark->cacheKey());
  EXPECT_EQ(ShellCanvas::stillCanvasImage(true)->cacheKey(), light->cacheKey());
}

// The image rendered ahead on its own thread is the one the first drawing takes, the same as
// one rendered on the spot (the light scheme has no grain); once cached it is not made again.
TEST(ShellCanvas, StillImageRenderedAheadIsTheOneTaken) {
  const QSize size = ShellCanvas::canvasSize(QGuiApplication::primaryScreen());
  ShellCanvas::prepareStillCanvasImage(true);
  ShellCanvas::prepareStillCanvasImage(true);
  const auto light = ShellCanvas::stillCanvasImage(true);
  ASSERT_TRUE(light);
  EXPECT_EQ(*light, *ShellCanvas::render(true, size));
  ShellCanvas::prepareStillCanvasImage(true);
  EXPECT_EQ(ShellCanvas::stillCanvasImage(true)->cacheKey(), light->cacheKey());
}

TEST(ShellCanvas, GrainOnlyInTheDarkScheme) {
  // Neighbouring pixels of the still image differ by the grain in the dark scheme only; the
  // light is smooth.
  const auto roughness = [](const QImage &image) {
    long sum = 0;
    for (int x = 1; x < 400; ++x) {
      // Adds up the steps in green along row 20. A smooth glow changes little from pixel to pixel,
      // while noise adds to the sum nearly everywhere.
      sum += std::abs(qGreen(image.pixel(x, 20)) - qGreen(image.pixel(x - 1, 20)));
    }
    return sum;
  };
  const auto dark = ShellCanvas::render(false, QSize(400, 300));
  const auto light = ShellCanvas::render(true, QSize(400, 300));
  ASSERT_TRUE(dark && light);
  // The added 50 keeps a real bar in place if the light scheme's sum is close to 0, where three
  // times that sum would ask for almost nothing.
  EXPECT_GT(roughness(*dark), 3 * roughness(*light) + 50);
  EXPECT_EQ(light->pixelColor(0, 299).name(), QStringLiteral("#ecf1f9"))
      << "the light base where no glow reaches";
  EXPECT_FALSE(ShellCanvas::render(false, QSize(0, 0)));
}

// A frame draws its light at a quarter of its size and enlarges it, the grain laid over in
// the same pass; it must look as drawing it whole does: the base, the light, the grain at 7 %
// in the overlay blend.
TEST(AuthLight, AFrameLooksAsTheLightDrawnWholeDoes) {
  const QSize size(440, 300);
  for (const bool light : {false, true}) {
    // Both ends of the breath and a point between them, in each scheme.
    for (const double b : {0.0, 0.37, 1.0}) {
      QImage frame(size, QImage::Format_RGB32);
      frame.setDevicePixelRatio(1);
      AuthBackdrop::paintFrame(frame, light, b);
      QImage whole(size, QImage::Format_RGB32);
      {
        // The painter lives in its own block so that it has ended before the pixels are read.
        QPainter painter(&whole);
        const QRectF area(QPointF(0, 0), QSizeF(size));
        // The reference picture is built in this order because each layer blends with what already
        // lies under it: base, light, then grain, which the light scheme leaves out.
        painter.fillRect(area, AuthBackdrop::baseColor(light));
        AuthLight::paint(painter, area.size(), b, AuthBackdrop::lightOpacity(light));
        if (!light) {
          AuthLight::paintGrain(painter, area);
        }
      }
      int worst = 0;
      long total = 0;
      for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
          const QRgb p = frame.pixel(x, y);
          const QRgb q = whole.pixel(x, y);
          for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
            worst = std::max(worst, std::abs(d));
            total += std::abs(d);
          }
        }
      }
      const double mean = double(total) / (3.0 * size.width() * size.height());
      // Two limits with different jobs: the first holds each channel of each pixel within 4
      // levels, and the second catches a faint tint over the whole picture that would pass the
      // first.
      EXPECT_LE(worst, 4) << (light ? "light " : "dark ") << b;
      EXPECT_LT(mean, 0.75) << (light ? "light " : "dark ") << b;
    }
  }
}

// The still image is the animated composition at rest, without dust.
TEST(AuthBackdrop, StillImageEqualsTheComposedFrameAtRest) {
  const QImage frame = AuthBackdrop::composeFrame(QSize(300, 200), 1, true, 0);
  const auto still = ShellCanvas::render(true, QSize(300, 200));
  ASSERT_TRUE(still);
  int worst = 0;
  // Every seventh pixel each way is enough, since the light scheme has no grain and the picture is
  // smooth between samples.
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 300; x += 7) {
      const QRgb a = frame.pixel(x, y);
      const QRgb b = still->pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  EXPECT_LE(worst, 2);
}

TEST(AuthBackdrop, ReduceMotionStillsTheLightAndTheDust) {
  // Set before the backdrop exists and lifted while it is shown, so the test covers both the
  // starting state and a change on a live widget.
  ThemeEnvironment::shared().setReduceMotion(true);
  AuthBackdrop backdrop(true, false, false);
  backdrop.resize(320, 200);
  backdrop.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
  EXPECT_FALSE(backdrop.isBreathing());
  // Reduced motion keeps the dust view and only freezes it; a still backdrop, as made further
  // down, has no dust at all.
  ASSERT_TRUE(backdrop.dustView());
  EXPECT_TRUE(backdrop.dustView()->isStill());
  EXPECT_FALSE(backdrop.dustView()->isTicking());
  ThemeEnvironment::shared().setReduceMotion(false);
  EXPECT_TRUE(backdrop.isBreathing());
  EXPECT_FALSE(backdrop.dustView()->isStill());

  AuthBackdrop still(true, true, false);
  EXPECT_FALSE(still.isBreathing());
  EXPECT_FALSE(still.hasDust()) << "still: one image, nothing moves";
  EXPECT_TRUE(backdrop.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(AuthBackdrop, DustFramesDoNotRedrawTheLight) {
  double now = 10;
  FrameClock::shared().setTimeSource([&now] { return now; });
  // The two clocks are moved separately: now paces the frames and the dust, wall sets the pose of
  // the light. At 16 seconds the breath is at its top, so the level shown starts at 1.
  double wall = 16;
  AuthBackdrop backdrop(true, false, false);
  backdrop.setWallClock([&wall] { return wall; });
  backdrop.resize(320, 200);
  backdrop.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
  // Lets pending paints run, so that the first light frame and the dust field are there to be
  // read.
  QCoreApplication::processEvents();
  EXPECT_EQ(backdrop.breathingShown(), 1.0);
  const auto motes = [&] { return backdrop.dustView()->field()->motes(); };
  ASSERT_TRUE(backdrop.dustView()->field());
  const double x = motes().front().x;
  const double age = motes().front().age;

  // A frame of the clock, and the paint it asks for.
  const auto frame = [] {
    FrameClock::shared().tick();
    QCoreApplication::processEvents();
  };
  // At 8 seconds the level would be 0.5, but only 1/60 s passes on the frame clock, too little for
  // a new light frame. The further 1/30 s below lets it through.
  wall = 8;
  now += 1.0 / 60;
  frame();
  EXPECT_EQ(backdrop.breathingShown(), 1.0) << "within a frame of the dust: the light keeps it";
  now += 1.0 / 30;
  frame();
  EXPECT_EQ(backdrop.breathingShown(), 0.5) << "a new light frame on the dust's next frame";
  EXPECT_NE(motes().front().x, x);
  EXPECT_NE(motes().front().age, age);
  const double stepped = motes().front().age;
  // Around 8 seconds the level changes by about 0.125 a second, so a thousandth of a second moves
  // it by roughly 0.0001, far less than one step of an 8-bit colour.
  wall += 0.001;
  now += 1.0 / 20;
  frame();
  EXPECT_EQ(backdrop.breathingShown(), 0.5) << "a pose that would look the same is not drawn";
  EXPECT_NE(motes().front().age, stepped) << "while the dust steps";
  // The source refers to a local variable, so it has to be removed before this test returns and
  // the shared clock is read again.
  FrameClock::shared().setTimeSource(nullptr);
}

// What stands over the backdrop hides it: while something opaque covers it, no new pose of
// the light is drawn; uncovered, the next frame draws the pose of its time.
TEST(AuthBackdrop, ACoveredBackdropDrawsNoFrames) {
  double now = 10;
  FrameClock::shared().setTimeSource([&now] { return now; });
  double wall = 16;
  QWidget window;
  window.resize(320, 200);
  auto *backdrop = new AuthBackdrop(false, false, false, &window);
  backdrop->setWallClock([&wall] { return wall; });
  backdrop->setGeometry(window.rect());
  // Created after the backdrop and therefore stacked above it. Its size and the opaque paint
  // attribute tell Qt that nothing beneath it can show. The window owns both children and deletes
  // them.
  auto *cover = new QWidget(&window);
  cover->setAttribute(Qt::WA_OpaquePaintEvent);
  cover->setAutoFillBackground(true);
  cover->setGeometry(window.rect());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      wall += 0.5;
      now += 1.0 / 30;
      FrameClock::shared().tick();
      QCoreApplication::processEvents();
    }
  };
  const double before = backdrop->breathingShown();
  // Five frames take the wall clock from 16 to 18.5 seconds, where the level would have dropped
  // from 1 to about 0.95. An unchanged value thus means that no pose was drawn.
  frames(5);
  EXPECT_EQ(backdrop->breathingShown(), before) << "covered";

  cover->hide();
  QCoreApplication::processEvents();
  frames(1);
  EXPECT_EQ(backdrop->breathingShown(), AuthLight::breathing(wall)) << "uncovered";
  FrameClock::shared().setTimeSource(nullptr);
}

// Glass over a backdrop sees the backdrop's own picture; glass anywhere else keeps the hook
// that was set before.
TEST(AuthBackdrop, GlassOverABackdropSeesItAndOtherGlassKeepsTheEarlierHook) {
  int earlier = 0;
  // Has to be set before installGlassBackdrop, which keeps the hook it finds as the fallback;
  // assigned afterwards, this one would simply replace the backdrop's.
  ControlHooks::glassBackdrop = [&earlier](QPainter &, const QRectF &, double, QWidget *) {
    ++earlier;
  };
  AuthBackdrop::installGlassBackdrop();
  QWidget window;
  window.resize(200, 120);
  auto *backdrop = new AuthBackdrop(false, true, false, &window);
  backdrop->setGeometry(window.rect());
  auto *card = new QWidget(&window);
  card->setGeometry(20, 20, 60, 40);
  // A child of the backdrop's sibling: the lookup has to work for nested glass too, not just for
  // glass placed directly beside the backdrop.
  auto *inside = new QWidget(card);
  inside->setGeometry(5, 5, 20, 20);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A window of its own without a backdrop, so glass in it has to reach the earlier hook.
  QWidget alone;
  alone.resize(40, 40);

  for (QWidget *glass : {card, inside}) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      ControlHooks::glassBackdrop(painter, QRectF(0, 0, 40, 40), 20, glass);
    }
    // The image started out clear, so full alpha in the middle must come from what the hook
    // painted. The counter staying at 0 shows that the earlier hook had no part in it.
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255) << "the backdrop's opaque picture";
  }
  EXPECT_EQ(earlier, 0);
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  ControlHooks::glassBackdrop(painter, QRectF(0, 0, 40, 40), 20, &alone);
  EXPECT_EQ(earlier, 1);
  ControlHooks::glassBackdrop = nullptr;
}

// ---- dust -------------------------------------------------------------------------------

TEST(DustField, SeedsOneMotePer9000SquarePointsAndAtLeastForty) {
  // One mote per 9000 square points, cut to a whole number: 1320 x 860 is 1135200, which gives
  // 126.1 and so 126. Below 360000 square points the minimum of 40 takes over.
  EXPECT_EQ(DustField::countFor(QSizeF(1320, 860)), 126);
  EXPECT_EQ(DustField::countFor(QSizeF(0, 0)), 40);
  EXPECT_EQ(DustField::countFor(QSizeF(600, 615)), 41);
  EXPECT_EQ(DustField::countFor(QSizeF(600, 600)), 40);

  DustField empty;
  // With no area the motes still need a place, so the positions come out as though each side were
  // one point long.
  empty.step(nullptr, false, QSizeF(0, 0), 5);
  ASSERT_EQ(empty.motes().size(), 40u);
  for (const DustField::Mote &mote : empty.motes()) {
    EXPECT_TRUE(mote.x >= 0 && mote.x < 1 && mote.y >= 0 && mote.y < 1);
  }
}

TEST(DustField, SpawnsWithinItsRanges) {
  int shown = 0;
  for (int i = 0; i < 2000; ++i) {
    // With true a mote starts part of the way through its life, at an age below 14; with false it
    // starts at 0.
    const auto m = DustField::Mote::spawn(i % 2 == 0, 300, 200);
    EXPECT_TRUE(m.x >= 0 && m.x < 300 && m.y >= 0 && m.y < 200);
    EXPECT_TRUE(m.z >= 0 && m.z < 1);
    EXPECT_TRUE(m.ph >= 0 && m.ph < 6.3);
    EXPECT_TRUE(m.w1 >= 0.13 && m.w1 < 0.33 && m.w2 >= 0.31 && m.w2 < 0.61);
    EXPECT_TRUE(m.ws >= 0.45 && m.ws < 0.95 && m.life >= 10 && m.life < 24);
    EXPECT_TRUE(i % 2 == 0 ? m.age >= 0 && m.age < 14 : m.age == 0);
    EXPECT_EQ(m.vx, 0);
    shown += m.shows;
  }
  // Over 2000 random spawns the share has a standard deviation of about 0.01. The tolerance is
  // nearly six times that, so chance alone hardly ever fails the test.
  EXPECT_NEAR(shown / 2000.0, 0.3, 0.06) << "about 30 % are drawn";
}

TEST(DustField, StepsOnAMonotonicTimeCappedAtAFrameOfAStall) {
  DustField field;
  const QSizeF size(600, 400);
  // After the first argument come the still flag, the area and the time in seconds.
  field.step(nullptr, false, size, 100);
  const auto seeded = field.motes();
  ASSERT_EQ(field.last(), 100);
  for (size_t i = 0; i < seeded.size(); ++i) {
    EXPECT_EQ(field.motes()[i].age, seeded[i].age) << "the first step has no time";
  }

  // Long-lived motes, so none is reborn while the steps are measured.
  for (DustField::Mote &mote : field.motes()) {
    mote.life = 1000;
    mote.age = 10;
  }
  field.step(nullptr, false, size, 102);
  EXPECT_DOUBLE_EQ(field.motes()[0].age, 10.05) << "a 2 s pause advances 0.05 s";
  field.step(nullptr, false, size, 101);
  EXPECT_DOUBLE_EQ(field.motes()[0].age, 10.05) << "time that runs backwards moves nothing";
  // The stored time follows the clock backwards. Had it stayed at 102, the step to 101.01 below
  // would move nothing, and the dust would stand until the clock had caught up.
  EXPECT_EQ(field.last(), 101);
  field.step(nullptr, false, size, 101.01);
  EXPECT_NEAR(field.motes()[0].age, 10.06, 1e-9);

  const auto before = field.motes();
  for (double t : {200.0, 300.0, 400.0}) {
    field.step(nullptr, true, size, t);
  }
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(field.motes()[i].x, before[i].x) << "still: nothing moves";
    EXPECT_EQ(field.motes()[i].age, before[i].age);
  }
  EXPECT_EQ(field.last(), 400) << "but the time is kept";
  // The first moving step after a still stretch is held to the same 0.05 s limit, so the dust does
  // not jump when motion returns.
  field.step(nullptr, false, size, 500);
  EXPECT_NEAR(field.motes()[0].age, before[0].age + 0.05, 1e-9);
}

TEST(DustField, AMotePastItsLifeIsRebornInvisible) {
  DustField field;
  field.step(nullptr, false, QSizeF(300, 200), 0);
  DustField::Mote &old = field.motes()[0];
  old.life = 10;
  old.age = 9.99;
  old.x = 5;
  // The step takes the age from 9.99 to 10.01, past the life of 10, and the mote is replaced in
  // its own slot of the list.
  field.step(nullptr, false, QSizeF(300, 200), 0.02);
  const DustField::Mote &reborn = field.motes()[0];
  EXPECT_EQ(reborn.age, 0);
  EXPECT_EQ(DustField::opacity(reborn, 0.02), 0) << "fades in from nothing";
}

TEST(DustField, MotesWrapAroundTheEdges) {
  DustField field;
  const QSizeF size(300, 200);
  field.step(nullptr, false, size, 0);
  for (DustField::Mote &mote : field.motes()) {
    // A long life keeps motes from being reborn during the step, as a new random position would
    // hide the wrap.
    mote.life = 1000;
    mote.age = 5;
  }
  auto &motes = field.motes();
  // Motes may drift 10 points outside before they wrap to 10 points beyond the opposite edge:
  // -10.5 goes to 300 + 10 and 310.5 goes to -10, and the same holds for the height of 200. Each
  // velocity points outward and the step is a millisecond long, so no mote drifts back inside
  // first.
  motes[0].x = -10.5;
  motes[0].vx = -1;
  motes[1].x = 310.5;
  motes[1].vx = 1;
  motes[2].y = -10.5;
  motes[2].vy = -1;
  motes[3].y = 210.5;
  motes[3].vy = 1;
  field.step(nullptr, false, size, 0.001);
  EXPECT_EQ(field.motes()[0].x, 310);
  EXPECT_EQ(field.motes()[1].x, -10);
  EXPECT_EQ(field.motes()[2].y, 210);
  EXPECT_EQ(field.motes()[3].y, -10);
}

TEST(DustField, AResizeBySinglePointReseedsEveryMote) {
  DustField field;
  field.step(nullptr, false, QSizeF(300, 200), 0);
  const double x = field.motes()[0].x;
  // No seeding yields this position, so finding it after the resize would mean that the old motes
  // were kept.
  field.motes()[0].x = -1234;
  field.step(nullptr, false, QSizeF(301, 200), 0.01);
  EXPECT_NE(field.motes()[0].x, -1234);
  EXPECT_NE(field.motes()[0].x, x);
  EXPECT_EQ(field.size(), QSizeF(301, 200));
}

TEST(DustField, OpacityTwinklesAndFadesAtBothEnds) {
  DustField::Mote mote;
  mote.z = 1;
  mote.life = 20;
  mote.ph = 0;
  mote.age = 10;
  // brightness 0.68, twinkle 1 where sin(1.7 t) is 1.
  const double peak = std::numbers::pi / 2 / 1.7;
  EXPECT_NEAR(DustField::opacity(mote, peak), 0.68, 1e-9);
  // Both fades last 2.5 seconds. An age of 1.25 is half of the first, and at 19 out of 20 one
  // second is left, so the factor is 1 / 2.5 = 0.4.
  mote.age = 1.25;
  EXPECT_NEAR(DustField::opacity(mote, peak), 0.34, 1e-9) << "half faded in";
  mote.age = 19;
  EXPECT_NEAR(DustField::opacity(mote, peak), 0.68 * 0.4, 1e-9) << "fading out";
  // One second past its life the factor would be -0.4, which has to be held at 0 before it becomes
  // an opacity.
  mote.age = 21;
  EXPECT_EQ(DustField::opacity(mote, peak), 0) << "a negative fade counts as 0";
}

// Glass shows the backdrop through its blur, which a faint mote does not survive: a mote
// wholly under glass is neither drawn nor repainted; one only partly under it is both. Each
// case draws one mote, placed by the case, so that no other mote's edge can reach its pixels.
TEST(DustField, MotesUnderGlassAreNeitherDrawnNorRepainted) {
  const QRectF glass(100, 50, 100, 100);
  const auto moteAt = [](QPointF at) {
    DustField::Mote mote;
    mote.x = at.x();
    mote.y = at.y();
    mote.z = 1;
    mote.shows = true;
    mote.age = 5;
    mote.life = 20;
    return mote;
  };
  // How far from its centre a mote of this kind draws. The cases are placed relative to it, so
  // they keep their meaning if the drawn size changes.
  const double reach = DustField::reach(moteAt({}));
  struct Case {
    const char *what;
    QPointF at;
    bool drawn;
  };
  // The edge cases lie 0.25 inside the glass and 0.5 across its side, which pins the rule closely:
  // the mote's full reach decides, not its centre.
  const Case cases[] = {
      {"in the middle of the glass", glass.center(), false},
      {"its edge just inside the glass's left side", {glass.left() + reach + 0.25, 100}, false},
      {"its edge just inside the glass's bottom", {150, glass.bottom() - reach - 0.25}, false},
      {"only its soft edge across the left side", {glass.left() + reach - 0.5, 100}, true},
      {"its centre on the glass's top side", {150, glass.top()}, true},
      {"beside the glass", {40, 100}, true},
      {"below the glass", {150, 180}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DustField field;
    // A still step seeds the field for this area without moving anything. The seeded motes are
    // then swapped for the single one under test.
    field.step(nullptr, true, QSizeF(300, 200), 5);
    field.motes() = {moteAt(c.at)};
    field.setCovered({glass});
    // Without this the dark cases would prove nothing, because a mote that had faded out leaves no
    // lit pixel with or without glass.
    ASSERT_GT(DustField::opacity(field.motes().front(), 5), 0.3);
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      field.draw(painter, 5);
    }
    const QPoint centre(int(c.at.x()), int(c.at.y()));
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(0, 0, 0)) {
          ++lit;
          // Mote positions are points while x and y number pixels, so half a pixel is added to
          // measure from the pixel's centre.
          EXPECT_LE(std::abs(x + 0.5 - c.at.x()), reach) << "drawn beyond its reach";
          EXPECT_LE(std::abs(y + 0.5 - c.at.y()), reach) << "drawn beyond its reach";
        }
      }
    }
    if (c.drawn) {
      EXPECT_NE(image.pixel(centre), qRgb(0, 0, 0));
      EXPECT_TRUE(field.drawnArea().contains(centre));
    } else {
      EXPECT_EQ(lit, 0);
      // The area has to be empty too: a black picture alone would not show that the hidden mote
      // asks for no repaint.
      EXPECT_TRUE(field.drawnArea().isEmpty());
    }
  }
}

// The backdrop learns where glass stands from the glass drawing itself over it.
TEST(AuthBackdrop, KnowsWhereGlassOverItStands) {
  AuthBackdrop::installGlassBackdrop();
  QWidget window;
  window.resize(300, 200);
  auto *backdrop = new AuthBackdrop(true, false, false, &window);
  backdrop->setGeometry(window.rect());
  auto *card = new QWidget(&window);
  card->setGeometry(40, 30, 120, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The card is already in place but has not drawn through the hook, so the backdrop does not know
  // of it yet.
  EXPECT_TRUE(backdrop->glassAreas().empty());
  QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&image);
    ControlHooks::glassBackdrop(painter, QRectF(0, 0, 120, 100), 10, card);
  }
  ASSERT_EQ(backdrop->glassAreas().size(), 1u);
  const QRectF area = backdrop->glassAreas().front();
  // The backdrop fills the window from its corner, so the area and the card's geometry can be
  // compared in the same coordinates.
  EXPECT_TRUE(QRectF(card->geometry()).contains(area));
  EXPECT_GT(area.width(), 110) << "inset only from the rounded corners";
  card->move(60, 50);
  // The card moved without drawing through the hook again, so its area has to be worked out from
  // where the widget is now and not from a rectangle stored earlier.
  EXPECT_EQ(backdrop->glassAreas().front().topLeft(), area.topLeft() + QPointF(20, 20))
      << "follows the glass";
  // Glass that is deleted has to drop out by itself, as nothing else tells the backdrop here that
  // the card has gone.
  delete card;
  EXPECT_TRUE(backdrop->glassAreas().empty());
  ControlHooks::glassBackdrop = nullptr;
}

TEST(DustView, DrawsVisibleMotesInThePaleBlue) {
  DustView view(true);
  view.resize(300, 200);
  QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  // Drawing once makes sure that the field is seeded for this size before its motes are altered.
  view.render(&image);
  ASSERT_TRUE(view.field());
  for (DustField::Mote &mote : view.field()->motes()) {
    // The motes are made visible and set to an age past the fade-in and well before the fade-out,
    // so neither keeps them dark.
    mote.shows = true;
    mote.age = 5;
    mote.life = 20;
    mote.z = 1;
  }
  // Cleared again so that light left from the first drawing is not counted.
  image.fill(Qt::black);
  view.render(&image);
  int lit = 0;
  for (const DustField::Mote &mote : view.field()->motes()) {
    const QColor c = image.pixelColor(int(mote.x), int(mote.y));
    lit += c.blue() > 0 && c.blue() >= c.red();
  }
  // Half and not all of them: the twinkle may hold some motes low at this moment, and a mote that
  // has drifted past an edge lies outside the image.
  EXPECT_GT(lit, int(view.field()->motes().size()) / 2);
}

} // namespace backdroptest
} // namespace vto::test
