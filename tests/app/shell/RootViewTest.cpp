#include "ShellFixture.h"

#include "shell/IntroOverlay.h"
#include "shell/PageHost.h"
#include "shell/PageView.h"
#include "signin/SignInView.h"

#include "design/foundation/Palette.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"

#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QWindow>

namespace vto::test {
namespace rootviewtest {

using namespace std::chrono_literals;

class RootViewTest : public ShellFixture {
protected:
  // Plays until the app model holds no intro (at most 20 s).
  void playOut(AppModel &app) {
    for (int i = 0; i < 200 && app.intro(); ++i) {
      play(100ms, 50ms);
    }
    EXPECT_FALSE(app.intro());
    play(700ms); // the cross-fade, if any
  }
};

TEST_F(RootViewTest, ARestoredSessionPlaysTheCoveringIntroThenShowsTheShell) {
  reduceMotion = false;
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(root()->mainShell()) << "the shell is there under the intro";
  IntroOverlay *overlay = root()->introOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->intro(), app.intro());
  EXPECT_TRUE(app.intro()->covering());
  EXPECT_TRUE(app.intro()->appeared()) << "on screen, it started its clock";
  EXPECT_EQ(overlay->accessibleName(), QStringLiteral("Opening Vantoro\u2026"));
  EXPECT_EQ(overlay->geometry(), root()->rect());
  EXPECT_TRUE(root()->mainShell()->pageHost()->isVeiled()) << "the page waits to enter";

  playOut(app);
  EXPECT_FALSE(root()->introOverlay());
  EXPECT_TRUE(app.entryIn());
  ASSERT_TRUE(root()->mainShell());
  EXPECT_FALSE(root()->mainShell()->pageHost()->isVeiled()) << "the page has entered";
  auto *page = qobject_cast<PageView *>(root()->mainShell()->pageHost()->page());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), QStringLiteral("Dashboard"));
}

TEST_F(RootViewTest, SigningInPlaysTheOpeningIntroAndCrossFadesToTheShell) {
  reduceMotion = false;
  AppModel &app = start();
  openWindow(app);
  playOut(app); // the launch intro over the sign-in screen
  ASSERT_TRUE(root()->signInView());

  app.signedIn(session({workspace("north")}));
  IntroOverlay *overlay = root()->introOverlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->accessibleName(), QStringLiteral("Opening Vantoro\u2026"));
  EXPECT_FALSE(app.intro()->covering());
  EXPECT_TRUE(root()->signInView()) << "the sign-in screen stays until the intro covers it";
  play(260ms);
  EXPECT_TRUE(root()->mainShell());
  EXPECT_TRUE(root()->isCrossFading()) << "the sign-in screen fades out beneath the intro";
  EXPECT_EQ(root()->introOverlay(), overlay) << "the same intro stays above";
  playOut(app);
  EXPECT_FALSE(root()->isCrossFading());
  EXPECT_TRUE(root()->mainShell());
}

TEST_F(RootViewTest, ASwitchPlaysItsOwnIntroNamedAfterTheWorkspace) {
  reduceMotion = false;
  AppModel &app = startSignedIn();
  openWindow(app);
  playOut(app);

  app.switchWorkspace(workspace("south", "South Co"));
  ASSERT_TRUE(root()->introOverlay());
  EXPECT_EQ(root()->introOverlay()->accessibleName(), QStringLiteral("Opening South Co\u2026"));
  play(260ms);
  EXPECT_EQ(app.current()->slug, QStringLiteral("south"));
  EXPECT_EQ(root()->mainShell()->pageHost()->identity()->slug, QStringLiteral("south"));
  playOut(app);
  EXPECT_FALSE(root()->introOverlay());
}

TEST_F(RootViewTest, SigningOutCrossFadesBackToTheSignInScreen) {
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(root()->mainShell());
  EXPECT_FALSE(root()->introOverlay()) << "reduce motion: no intro";

  app.endSession();
  ASSERT_TRUE(root()->signInView());
  EXPECT_TRUE(root()->isCrossFading());
  play(700ms);
  EXPECT_FALSE(root()->isCrossFading());
}

TEST_F(RootViewTest, WithReduceMotionNoIntroPlaysAnywhere) {
  AppModel &app = start();
  openWindow(app);
  EXPECT_FALSE(root()->introOverlay());
  app.signedIn(session({workspace("north"), workspace("south")}));
  EXPECT_FALSE(root()->introOverlay());
  ASSERT_TRUE(root()->mainShell());
  app.switchWorkspace(workspace("south"));
  EXPECT_FALSE(root()->introOverlay());
  EXPECT_EQ(app.current()->slug, QStringLiteral("south"));
}

TEST_F(RootViewTest, LeavingTheBootScreenForSignInDoesNotFade) {
  AppModel &app = start(false);
  openWindow(app);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.isRestored(); }, 10000));
  EXPECT_TRUE(root()->signInView());
  EXPECT_FALSE(root()->isCrossFading());
}

// What never reached the screen has nothing to fade out: a session restored before the window
// was first drawn shows the shell without drawing the boot screen to fade it.
TEST_F(RootViewTest, AScreenNeverShownDoesNotFadeOut) {
  seed(session({workspace("north")}, QStringLiteral("north")));
  server.on("GET", "/api/v1/auth/me").stall();
  AppModel &app = start(false);
  window = std::make_unique<MainWindow>(&app);
  window->resize(1320, 860);
  window->show(); // no event has run: nothing is on the screen yet
  ASSERT_FALSE(window->windowHandle()->isExposed());
  ASSERT_TRUE(root()->bootMark());

  app.signedIn(session({workspace("north")}, QStringLiteral("north")));
  ASSERT_TRUE(root()->mainShell());
  EXPECT_FALSE(root()->isCrossFading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.isRestored(); }, 10000));
  EXPECT_TRUE(root()->mainShell());
  EXPECT_FALSE(root()->isCrossFading());
}

// The intro swallows every click while it is up, and nothing is left to swallow them after it
// was cut short.
TEST_F(RootViewTest, TheIntroSwallowsClicksUntilItIsGone) {
  reduceMotion = false;
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(root()->introOverlay());
  auto *button = new QPushButton(QStringLiteral("Beneath"), root()->mainShell());
  button->setGeometry(500, 300, 200, 60);
  button->show();
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  const QPoint at = button->mapTo(window.get(), button->rect().center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
  runEvents();
  EXPECT_EQ(clicks, 0) << "the overlay took it";

  app.endSession(); // cancels the intro
  runEvents();
  EXPECT_FALSE(root()->introOverlay());
  QWidget *beneath = window->childAt(at);
  EXPECT_FALSE(qobject_cast<IntroOverlay *>(beneath));
  EXPECT_TRUE(root()->signInView());
}

TEST_F(RootViewTest, KeepsTheWindowInOrder) {
  AppModel &app = start();
  MainWindow &main = openWindow(app);
  // The base colours by scheme, changing with it.
  runEvents();
  EXPECT_EQ(main.palette().color(QPalette::Window), QColor(22, 22, 24));
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  runEvents();
  EXPECT_EQ(main.palette().color(QPalette::Window), QColor(236, 241, 249));

  // A tool bar added by anything else goes at the next update.
  main.addToolBar(QStringLiteral("Stray"));
  app.signedIn(session({workspace("north")}));
  runEvents();
  EXPECT_TRUE(main.findChildren<QToolBar *>().isEmpty());

  // A second main window closes itself; a small one or another kind of window does not count.
  QWidget small;
  small.setObjectName(QStringLiteral("main"));
  small.resize(400, 200);
  small.show();
  QWidget panel;
  panel.resize(600, 600);
  panel.show();
  MainWindow second(&app);
  second.show();
  runEvents();
  EXPECT_FALSE(second.isVisible()) << "the older main window stays";
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(small.isVisible());
}

TEST_F(RootViewTest, TheOnlyMainWindowStaysWhenSmallWindowsAreOpen) {
  AppModel &app = start();
  QWidget tray;
  tray.setObjectName(QStringLiteral("tray"));
  tray.resize(360, 520);
  tray.show();
  MainWindow &main = openWindow(app);
  runEvents();
  EXPECT_TRUE(main.isVisible()) << "only windows named \"main\" count";
}

TEST_F(RootViewTest, BootScreenPicture) {
  AppModel &app = start(false);
  window = std::make_unique<MainWindow>(&app);
  window->resize(1320, 860);
  ASSERT_EQ(app.phase(), AppModel::Phase::booting);
  ASSERT_TRUE(root()->bootMark());
  window->show();
  const QImage image = window->grab().toImage();
  image.save(QDir(QCoreApplication::applicationDirPath()).filePath("shell-boot.png"));
  // Dark all over but for the white mark in the middle.
  const QPointF offCentre =
      QRectF(root()->bootMark()->geometry()).center() - QRectF(root()->rect()).center();
  EXPECT_LE(offCentre.manhattanLength(), 1);
  EXPECT_LT(QColor(image.pixel(20, image.height() - 20)).lightness(), 60);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.isRestored(); }, 10000));
}

TEST_F(RootViewTest, IntroPictures) {
  reduceMotion = false;
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(app.intro());
  play(400ms);
  shot(QStringLiteral("shell-intro-spinning.png"));
  // The intro covers the whole window in its backdrop, the mark in full, its bar and caption
  // showing apart inside it.
  ASSERT_TRUE(root()->introOverlay());
  EXPECT_EQ(root()->introOverlay()->geometry(), root()->rect());
  EXPECT_EQ(app.intro()->backdrop(), 1);
  EXPECT_EQ(app.intro()->mark(), 1);
  EXPECT_GT(app.intro()->chrome(), 0);
  const QRectF bar = IntroOverlay::barRect(root()->size());
  const QRectF caption = IntroOverlay::captionRect(root()->size());
  EXPECT_TRUE(QRectF(root()->rect()).contains(bar));
  EXPECT_TRUE(QRectF(root()->rect()).contains(caption));
  EXPECT_FALSE(bar.intersects(caption));
  // Once the page is ready the mark settles and flies; the sidebar reports no logo here, so
  // a logo box stands in for it.
  app.reportLogoIconBox(QRectF(28, 28, 49.49, 49.49), AppModel::Phase::signedIn);
  for (int i = 0; i < 600 && !app.intro()->flight(); ++i) {
    play(20ms, 20ms);
  }
  ASSERT_TRUE(app.intro()->flight());
  play(200ms);
  shot(QStringLiteral("shell-intro-flight.png"));
  // In flight the bar and caption have gone while the backdrop and the mark still show.
  EXPECT_EQ(app.intro()->chrome(), 0);
  EXPECT_EQ(app.intro()->mark(), 1);
  EXPECT_GT(app.intro()->backdrop(), 0);
  playOut(app);
}

TEST_F(RootViewTest, ShellPictures) {
  AppModel &app = startSignedIn();
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    for (const bool collapsed : {false, true}) {
      app.router()->setCollapsed(collapsed);
      openWindow(app);
      play(400ms);
      ASSERT_TRUE(root()->mainShell());
      EXPECT_EQ(root()->mainShell()->pageArea()->x(), collapsed ? 72 : 260);
      const QImage image = shot(QStringLiteral("shell-%1-%2.png")
                                    .arg(scheme == ColorScheme::light ? "light" : "dark")
                                    .arg(collapsed ? "rail" : "wide"));
      // The page surface fills the page area; the backdrop shows in its rounded corner.
      const QPoint inside = root()->mainShell()->pageArea()->geometry().center();
      const QColor surface = Palette::surfacePage.resolved(scheme);
      EXPECT_EQ(QColor(image.pixel(inside)).rgb(), surface.rgb());
      window.reset();
    }
  }
}

} // namespace rootviewtest
} // namespace vto::test
