#pragma once

#include "core/AppModel.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace vto::test {

// The app's real window with its frames stepped by hand and motion reduced, so that what a
// modal's entrance paints can be read from the window's surface. Restores the frame clock, the
// motion setting, the scheme and the overlay hooks when it goes.
class SteppedFrames {
public:
  SteppedFrames() {
    FrameClock::shared().setTimeSource([this] { return now_; });
    ThemeEnvironment::shared().setReduceMotion(true);
    installOverlayHooks();
  }
  ~SteppedFrames() {
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }
  SteppedFrames(const SteppedFrames &) = delete;
  SteppedFrames &operator=(const SteppedFrames &) = delete;

  void settle() {
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
      now_ += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // The main window at the default size, shown; the caller waits for it to be exposed.
  static std::unique_ptr<MainWindow> showWindow(AppModel *model) {
    auto window = std::make_unique<MainWindow>(model);
    window->overlayHost()->setContent(new QWidget);
    window->resize(1320, 860);
    window->show();
    return window;
  }

private:
  double now_ = 0;
};

} // namespace vto::test
