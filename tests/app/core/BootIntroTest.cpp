/*
 * Tests the launch intro at two levels, on a manual clock that moves only when a test advances it.
 * The first tests drive BootIntro directly: its easing curves, the spinner's phase and settling,
 * the logo's flight and the opacities. The timeline tests then run a whole AppModel and check when
 * the flight hands over to the real logo and when the overlay is dropped. BootIntro's times are
 * seconds on its own elapsed clock, so the tests add offsets to the recorded start of a settle or
 * flight.
 */
#include "AppFixture.h"

#include "core/BootIntro.h"

#include <cmath>

namespace vto::test {
namespace bootintrotest {

using namespace std::chrono_literals;

const QByteArray introUserPath = "/api/v1/auth/me";

// Rounds to the nearest nanosecond instead of truncating, which keeps the phases reached within
// the 1e-9 tolerances below.
std::chrono::nanoseconds secondsAsTime(double seconds) {
  return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}

// The curve's y at progress x, found by bisection on its parameter.
double bisected(double x, double x1, double y1, double x2, double y2) {
  // One coordinate of a cubic Bézier whose end points are 0 and 1: the first term vanishes and the
  // last is plain s³.
  auto bezier = [](double a, double b, double s) {
    return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
  };
  double low = 0;
  double high = 1;
  // Bisection needs x to rise with the parameter, which holds while x1 and x2 lie within 0 to 1,
  // as they do for the curves tested here. A hundred halvings go past the precision of a double.
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (bezier(x1, x2, mid) < x ? low : high) = mid;
  }
  return bezier(y1, y2, (low + high) / 2);
}

struct CurveCase {
  const char *name;
  double x1, y1, x2, y2;
};

TEST(BootIntroEase, MatchesBisectionOnEveryCurveTheIntroUses) {
  const CurveCase curves[] = {
      {"fade in", 0.2, 0, 0, 1},
      {"chrome in", 0, 0, 0.58, 1},
      {"backdrop out", 0.25, 0.1, 0.25, 1},
      {"flight and keys", 0.65, 0, 0.35, 1},
      {"words", 0.22, 1, 0.36, 1},
      {"linear", 0, 0, 1, 1},
  };
  for (const CurveCase &c : curves) {
    for (int i = 0; i <= 1000; ++i) {
      const double x = i / 1000.0;
      EXPECT_NEAR(bezierEase(x, c.x1, c.y1, c.x2, c.y2), bisected(x, c.x1, c.y1, c.x2, c.y2), 1e-4)
          << c.name << " at " << x;
    }
    // Progress outside 0 to 1 must clamp to exactly 0 or 1, so these compare without a tolerance.
    EXPECT_EQ(bezierEase(-0.5, c.x1, c.y1, c.x2, c.y2), 0) << c.name;
    EXPECT_EQ(bezierEase(1.5, c.x1, c.y1, c.x2, c.y2), 1) << c.name;
  }
}

class BootIntroTest : public ::testing::Test {
protected:
  // An intro that appeared and has spun to `phase`.
  std::unique_ptr<BootIntro> spunTo(double phase) {
    auto intro = std::make_unique<BootIntro>(QStringLiteral("Opening Vantoro\u2026"), true, clock);
    // The phase counts from appear(), so the clock may only be advanced after it.
    intro->appear();
    clock.advance(secondsAsTime(phase * BootIntro::loopSeconds));
    return intro;
  }

  ManualClock clock;
};

// The rest window runs from 0.24286 to 0.61429 of a loop. From 0.7, going back takes 0.08571 of a
// loop against 0.54286 forward; from 0.95, going forward takes 0.29286 against 0.33571 back.
TEST_F(BootIntroTest, SettlesIntoTheRestWindowTheShorterWay) {
  struct Case {
    double phase;
    // Not wrapped: a target above 1 means the motion crosses the loop's end, so the way from 0.95
    // to 1.24286 stays a single forward move.
    double target;
    // Seconds at a steady pace: 0.14286 of a loop in 0.333 s and 0.08571 in 0.2 s both come to
    // about 2.33 s a loop.
    double takes;
    const char *why;
  } cases[] = {
      {0.1, 0.24286, 0.333, "forward into the window"},
      {0.7, 0.61429, 0.2, "backward to the window's end"},
      {0.95, 1.24286, 0.683, "forward through the loop's end"},
      {0.4, 0.4, 0, "inside the window: frozen where it is"},
  };
  for (const Case &c : cases) {
    auto intro = spunTo(c.phase);
    EXPECT_NEAR(intro->phase(intro->elapsed()), c.phase, 1e-9) << c.why;
    const double takes = intro->settle();
    EXPECT_NEAR(takes, c.takes, 0.002) << c.why;
    ASSERT_TRUE(intro->settled());
    EXPECT_NEAR(intro->settled()->to, c.target, 1e-9) << c.why;
    // Half way, and then at rest for good.
    const double at = intro->settled()->at;
    // The expected value wraps because phase() does: half way from 0.95 to 1.24286 is 1.09643,
    // reported as 0.09643.
    EXPECT_NEAR(intro->phase(at + takes / 2), std::fmod(c.phase + (c.target - c.phase) / 2, 1.0),
                1e-9)
        << c.why;
    EXPECT_NEAR(intro->phase(at + takes + 5), std::fmod(c.target, 1.0), 1e-9) << c.why;
  }
}

TEST_F(BootIntroTest, SpinsOnALoopUntilSettled) {
  auto intro = spunTo(0);
  EXPECT_NEAR(intro->phase(0.5 * BootIntro::loopSeconds), 0.5, 1e-9);
  EXPECT_NEAR(intro->phase(2.25 * BootIntro::loopSeconds), 0.25, 1e-9);
  EXPECT_FALSE(intro->settled());
}

TEST_F(BootIntroTest, FlightMovesOnItsCurveToTheSnappedTarget) {
  const QRectF from(564, 334, 192, 192);
  // Fractional on purpose, so that snapping depends on the scale. At scale 1 the x of 10.3 becomes
  // 10; at scale 2 it is 20.6 device pixels, rounded to 21, which is 10.5. The size 49.49 likewise
  // becomes 49 or 49.5.
  const QRectF target(10.3, 20.75, 49.49, 49.49);
  // The flight lasts 0.62 s. Its curve is symmetric, so at 0.31 s the rectangle is exactly midway
  // between the start and the snapped target; at 3 s it still rests on the target.
  struct Case {
    double after;
    double scale;
    QRectF expected;
  } cases[] = {
      {0, 1, from},
      {0.31, 1, QRectF((564 + 10) / 2.0, (334 + 21) / 2.0, (192 + 49) / 2.0, (192 + 49) / 2.0)},
      {0.62, 1, QRectF(10, 21, 49, 49)},
      {0, 2, from},
      {0.31, 2, QRectF((564 + 10.5) / 2, (334 + 21) / 2.0, (192 + 49.5) / 2, (192 + 49.5) / 2)},
      {0.62, 2, QRectF(10.5, 21, 49.5, 49.5)},
      {3, 2, QRectF(10.5, 21, 49.5, 49.5)},
  };
  auto intro = spunTo(0.3);
  intro->flyLogo(target);
  const double at = intro->flight()->at;
  for (const Case &c : cases) {
    const QRectF r = intro->flightRect(at + c.after, from, c.scale);
    EXPECT_NEAR(r.x(), c.expected.x(), 1e-6) << c.after << " at scale " << c.scale;
    EXPECT_NEAR(r.y(), c.expected.y(), 1e-6) << c.after << " at scale " << c.scale;
    EXPECT_NEAR(r.width(), c.expected.width(), 1e-6) << c.after << " at scale " << c.scale;
    EXPECT_NEAR(r.height(), c.expected.height(), 1e-6) << c.after << " at scale " << c.scale;
  }
  EXPECT_EQ(BootIntro::snapped(-2.5, 1), -3) << "halves away from zero";
  // 2.25 at scale 2 is 4.5 device pixels, rounded up to 5, which is 2.5.
  EXPECT_EQ(BootIntro::snapped(2.25, 2), 2.5);
}

TEST_F(BootIntroTest, OpacitiesFadeOnTheClock) {
  // With false the intro does not cover from the start, so all three opacities begin at 0.
  BootIntro intro(QStringLiteral("Opening A\u2026"), false, clock);
  EXPECT_EQ(intro.backdrop(), 0);
  EXPECT_EQ(intro.mark(), 0);
  EXPECT_EQ(intro.chrome(), 0);
  clock.advance(1s);
  EXPECT_EQ(intro.backdrop(), 0) << "nothing moves before the overlay appears";

  intro.appear();
  EXPECT_NEAR(intro.elapsed(), 0, 1e-12) << "the spinner's clock starts when it appears";
  clock.advance(120ms);
  EXPECT_GT(intro.backdrop(), 0.5);
  EXPECT_LT(intro.backdrop(), 1);
  EXPECT_EQ(intro.chrome(), 0) << "the chrome waits 0.24 s";
  clock.advance(120ms);
  EXPECT_EQ(intro.backdrop(), 1);
  EXPECT_EQ(intro.mark(), 1);
  // Now 0.4 s after appearing: the chrome's fade began at 0.24 s and is complete by 0.56 s.
  clock.advance(160ms);
  EXPECT_GT(intro.chrome(), 0);
  EXPECT_LT(intro.chrome(), 1);
  clock.advance(160ms);
  EXPECT_EQ(intro.chrome(), 1);

  // From here the times count from the flight's start: the steps below land at 0.15, 0.16, 0.42,
  // 0.62 and 0.84 s.
  intro.flyLogo(QRectF(10, 10, 49.49, 49.49));
  clock.advance(150ms);
  EXPECT_GT(intro.chrome(), 0);
  clock.advance(10ms);
  EXPECT_EQ(intro.chrome(), 0) << "gone 0.16 s into the flight";
  clock.advance(260ms);
  EXPECT_EQ(intro.backdrop(), 1) << "the backdrop waits 0.42 s";
  clock.advance(200ms);
  EXPECT_GT(intro.backdrop(), 0);
  EXPECT_LT(intro.backdrop(), 1);
  clock.advance(220ms);
  EXPECT_EQ(intro.backdrop(), 0);
  EXPECT_EQ(intro.mark(), 1) << "the mark stays for the hand-over";
}

TEST_F(BootIntroTest, CoveringIntroIsOpaqueAtOnceAndClearFades) {
  BootIntro intro(QStringLiteral("Opening Vantoro\u2026"), true, clock);
  EXPECT_EQ(intro.backdrop(), 1);
  EXPECT_EQ(intro.mark(), 1);
  EXPECT_EQ(intro.chrome(), 0);
  intro.appear();
  clock.advance(1s);
  EXPECT_EQ(intro.chrome(), 1);

  // Unlike a flight, clear() takes the mark away with the backdrop. The two 130 ms steps look at
  // the middle and the end of its 0.26 s.
  intro.clear(Animation{0.26, Curve{0.25, 0.1, 0.25, 1}});
  clock.advance(130ms);
  EXPECT_GT(intro.backdrop(), 0);
  EXPECT_LT(intro.mark(), 1);
  clock.advance(130ms);
  EXPECT_EQ(intro.backdrop(), 0);
  EXPECT_EQ(intro.mark(), 0);
  EXPECT_EQ(intro.chrome(), 0);
}

// The app model's timeline around the flight, on the manual clock.
class IntroTimelineTest : public AppFixture {
protected:
  // Plays a signed-out launch intro up to its flight (or its fade, without a logo).
  BootIntro *playToLanding(AppModel &app, bool withLogo) {
    // This waits in real time with the event loop running; the intro's own timing stays on the
    // manual clock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
    BootIntro *intro = app.intro();
    EXPECT_TRUE(intro);
    if (!intro) {
      // ASSERT macros cannot be used in a function that returns a value, so the callers assert on
      // the pointer.
      return nullptr;
    }
    intro->appear();
    if (withLogo) {
      app.reportLogoIconBox(QRectF(400, 120, 49.49, 49.49), AppModel::Phase::signedOut);
    }
    // Steps of 10 ms keep the overshoot past the start of the flight or fade small, so the caller
    // can still check early moments. The limit of 200 steps, 2 s of clock time, ends the loop if
    // the entry never starts.
    for (int step = 0; step < 200 && !app.entryIn(); ++step) {
      clock.advance(10ms);
    }
    EXPECT_TRUE(app.entryIn());
    return intro;
  }
};

TEST_F(IntroTimelineTest, FlightHandsOverAndEndsOnTime) {
  reduceMotion = false;
  AppModel &app = start();
  BootIntro *intro = playToLanding(app, true);
  ASSERT_TRUE(intro && intro->flight());
  // Back to the moment of the flight's start.
  double since = intro->elapsed() - intro->flight()->at;
  auto until = [&](double seconds) {
    clock.advance(secondsAsTime(seconds - since));
    since = seconds;
  };
  EXPECT_EQ(app.logoWords(), 1.0) << "the words come in from the flight on";

  until(0.15);
  EXPECT_GT(intro->chrome(), 0);
  until(0.16);
  EXPECT_EQ(intro->chrome(), 0) << "chrome gone";
  until(0.83);
  EXPECT_FALSE(intro->landed());
  EXPECT_TRUE(app.logoHidden());
  until(0.84);
  EXPECT_TRUE(intro->landed()) << "hand-over";
  EXPECT_FALSE(app.logoHidden());
  until(1.07);
  EXPECT_EQ(app.intro(), intro);
  until(1.08);
  // The model has dropped the intro here, so the local pointer must not be used from this point
  // on.
  EXPECT_FALSE(app.intro()) << "overlay gone";
  // No timeline step may still be sleeping on the clock once the overlay is gone.
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(IntroTimelineTest, WithoutALogoTheIntroFadesInPlace) {
  reduceMotion = false;
  AppModel &app = start();
  BootIntro *intro = playToLanding(app, false);
  ASSERT_TRUE(intro);
  EXPECT_FALSE(intro->flight());
  EXPECT_LT(intro->backdrop(), 1) << "fading";
  clock.advance(260ms);
  EXPECT_EQ(intro->backdrop(), 0);
  EXPECT_EQ(intro->mark(), 0);
  clock.advance(1s);
  EXPECT_FALSE(app.intro());
}

// The logo of a phase left behind is gone: a later intro must not fly to where it was.
TEST_F(IntroTimelineTest, APhaseChangeForgetsTheLogoBox) {
  server.on("GET", introUserPath).stall();
  reduceMotion = false;
  AppModel &app = start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
  app.reportLogoIconBox(QRectF(400, 120, 49.49, 49.49), AppModel::Phase::signedOut);
  EXPECT_EQ(app.logoIconBox().width(), 49.49);

  app.signedIn(session({workspace("north")}));
  BootIntro *intro = app.intro();
  clock.advance(240ms); // covered: signed in now
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
  // An empty width is how the model says that no logo box is known.
  EXPECT_LE(app.logoIconBox().width(), 0);
  for (int step = 0; step < 200 && !app.entryIn(); ++step) {
    clock.advance(50ms);
  }
  // The pointer was taken before the phase changed: the same intro must have carried on through
  // it.
  ASSERT_EQ(app.intro(), intro);
  EXPECT_FALSE(intro->flight()) << "no sidebar logo reported: it fades instead of flying";
}

} // namespace bootintrotest
} // namespace vto::test
