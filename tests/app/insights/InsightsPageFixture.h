#pragma once

#include "InsightsFixture.h"

#include "shell/MainWindow.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"

#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace vto::test {

// The page's surface behind a page shown alone in a window.
class InsightsPageBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// An insight page shown alone in the main window, light or dark, with reduced motion and a
// frame clock the test turns.
class InsightsPageFixture : public InsightsFixture,
                            public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    InsightsFixture::SetUp();
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    ThemeEnvironment::shared().setReduceMotion(true);
    installOverlayHooks();
  }

  void TearDown() override {
    window.reset();
    InsightsFixture::TearDown();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // A new window showing what `make` builds (made once the window is there), `width` wide.
  void showInWindow(const std::function<QWidget *()> &make, int width = 1320) {
    // The app model sets the scheme of its own when it starts.
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new InsightsPageBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(make());
    window->overlayHost()->setContent(frame);
    window->setMinimumSize(QSize(100, 100));
    window->resize(width, 860);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
  }

  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // Saves the window as "<page>-<state>-<scheme>.png" beside the test.
  void saveWindow(const QString &page, const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("%1-%2-%3.png").arg(page, state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  double now = 0;
  std::unique_ptr<MainWindow> window;
};

} // namespace vto::test
