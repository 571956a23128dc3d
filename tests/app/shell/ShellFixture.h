#pragma once

#include "app/core/AppFixture.h"

#include "core/BootIntro.h"
#include "shell/MainWindow.h"
#include "core/Router.h"
#include "shell/IntroOverlay.h"
#include "shell/MainShell.h"
#include "shell/RootView.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "platform/StandardDefaults.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

namespace vto::test {

// The app in its main window, against the test server and the real keychain, with the app
// model's manual clock also driving every animation: one `advance` moves the intro, the
// cross-fades and the page transitions together.
class ShellFixture : public AppFixture {
protected:
  void SetUp() override {
    FrameClock::shared().setTimeSource(
        [this] { return std::chrono::duration<double>(clock.uptime()).count(); });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  void TearDown() override {
    window.reset();
    runEvents();
    StandardDefaults::remove(QLatin1String(Router::railKey));
    AppFixture::TearDown();
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
  }

  static void runEvents(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Moves the clock in frames, as a display would.
  void play(std::chrono::milliseconds span,
            std::chrono::milliseconds frame = std::chrono::milliseconds(16)) {
    for (auto done = std::chrono::milliseconds(0); done < span; done += frame) {
      clock.advance(std::min(frame, span - done));
      FrameClock::shared().tick();
      runEvents(1);
    }
  }

  MainWindow &openWindow(AppModel &app, QSize size = QSize(1320, 860)) {
    window = std::make_unique<MainWindow>(&app);
    window->resize(size);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    runEvents();
    return *window;
  }

  RootView *root() const { return window->rootView(); }

  // A signed-in app on workspace "north" whose session refresh never answers.
  AppModel &startSignedIn(QList<WorkspaceSummary> workspaces = {workspace("north", "North Co"),
                                                                workspace("south", "South Co")}) {
    seed(session(std::move(workspaces), QStringLiteral("north")));
    server.on("GET", "/api/v1/auth/me").stall();
    server.on("PUT", "/api/v1/auth/me/workspace").reply(204);
    return start();
  }

  // Saves what the window shows now.
  QImage shot(const QString &name) {
    runEvents();
    const QImage image = window->grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    return image;
  }

  std::unique_ptr<MainWindow> window;
};

} // namespace vto::test
