/*
 * Checks how the launch intro hands over to the logo on the sign-in page. The logo reports the box
 * of its mark to the model, the intro flies its own mark to that box, and the words beside it wipe
 * in as it arrives. A separate test takes the wipe's mask as a plain function of position and
 * progress.
 */
#include "ShellFixture.h"

#include "shell/LandingLogo.h"
#include "signin/SignInView.h"

namespace vto::test {
namespace landinglogotest {

using namespace std::chrono_literals;

TEST(LogoWordsInTest, TheMaskWipesFromLeadingToTrailing) {
  // The frame starts at 100 and not at 0, so a mask that forgot the frame's origin would fail. At
  // half progress the soft edge runs from 150 to 250: the last check's x works out as 100 + 200 -
  // 150 + 50 = 200, the middle of it, where the mask is 0.5.
  const QRectF frame(100, 0, 200, 40);
  struct Case {
    double p;
    double x;
    double mask;
  } cases[] = {
      {0, 100, 0},   {0, 300, 0},   // hidden: the opaque part lies left of the content
      {1, 100, 1},   {1, 300, 1},   // shown: the soft edge lies past its end
      {0.5, 100, 1}, {0.5, 300, 0}, // on the way
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(LogoWordsIn::maskAt(c.x, frame, c.p), c.mask, 1e-9) << c.p << " at " << c.x;
  }
  // The soft edge is 0.2 of 2.5 widths: 100 points here.
  EXPECT_NEAR(LogoWordsIn::maskAt(100 + 200 * 1.0 - 300 * 0.5 + 50, frame, 0.5), 0.5, 1e-9);
}

class LandingLogoTest : public ShellFixture {};

TEST_F(LandingLogoTest, TheLaunchIntroLandsOnTheSignInLogo) {
  // Motion is asked for before the app starts, because the flight and the wipe are what this test
  // measures.
  reduceMotion = false;
  AppModel &app = start();
  openWindow(app);
  ASSERT_TRUE(root()->signInView());
  QWidget *logo = root()->signInView()->logo();
  auto *landing = logo->findChild<LandingLogo *>();
  ASSERT_TRUE(landing);
  EXPECT_EQ(landing->words(), 0) << "the words wait for the intro";
  const QRectF box = landing->reportedBox();
  EXPECT_EQ(app.logoIconBox(), box) << "the sign-in logo told the model where its mark sits";
  EXPECT_NEAR(box.width(), 49.49 * SignInView::logoScale(), 1e-9);
  const QRectF lockup = RootView::mapToRoot(logo, SignInView::logoFrame());
  EXPECT_NEAR(box.left(), lockup.left() - 6.6 * SignInView::logoScale(), 1e-9);

  ASSERT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
  BootIntro *intro = app.intro();
  ASSERT_TRUE(intro);
  // Plays at most 200 steps of 50 ms, 10 seconds in all, and stops at the first step that shows a
  // flight. The times played below therefore count from within one step of its start.
  for (int i = 0; i < 200 && !intro->flight(); ++i) {
    play(50ms, 50ms);
  }
  ASSERT_TRUE(intro->flight());
  EXPECT_EQ(intro->flight()->to, box);
  play(700ms, 100ms);
  shot(QStringLiteral("signin-landing.png"));
  EXPECT_GT(landing->words(), 0);
  EXPECT_LT(landing->words(), 1) << "the words are wiping in";
  // By now 1.7 s of the flight have been played and the model has let go of its intro, so the
  // local pointer must not be used from here on.
  play(1s, 100ms);
  EXPECT_FALSE(app.intro());
  EXPECT_EQ(landing->words(), 1);
  shot(QStringLiteral("signin-landed.png"));

  // A window resize moves the logo; it tells its new place.
  window->resize(1500, 900);
  runEvents();
  EXPECT_EQ(app.logoIconBox(), landing->reportedBox());
  // Without this check the test would also pass if the logo had stayed put and both boxes were
  // simply the old one.
  EXPECT_NE(app.logoIconBox(), box);
}

} // namespace landinglogotest
} // namespace vto::test
