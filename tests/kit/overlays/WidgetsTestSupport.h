#pragma once

#include "api/Format.h"
#include "api/TaskHandle.h"
#include "design/controls/ControlHooks.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <vector>

namespace vto::test {

// Runs a widget test on one manual clock: the frame clock reads it, and work deferred through
// the controls' hook waits on it. The light scheme, motion on, US English in UTC.
class WidgetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    FrameClock::shared().setTimeSource(
        [this] { return std::chrono::duration<double>(clock.uptime()).count(); });
    ControlHooks::defer = [this](QObject *context, int ms, std::function<void()> work) {
      QPointer<QObject> guard(context);
      deferred.push_back(TaskHandle::start(
          [this, guard, ms, work = std::move(work)](CancelToken cancel) -> QCoro::Task<> {
            if (!co_await clock.sleep(std::chrono::milliseconds(ms), cancel)) {
              co_return;
            }
            if (guard) {
              work();
            }
          }));
    };
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(false);
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
  }

  void TearDown() override {
    deferred.clear();
    ControlHooks::defer = nullptr;
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    Format::resetEnvironment();
  }

  // Moves time on by `seconds`, runs what came due and draws one frame.
  void advance(double seconds) {
    clock.advance(std::chrono::round<Clock::Duration>(std::chrono::duration<double>(seconds)));
    FrameClock::shared().tick();
    QCoreApplication::processEvents();
  }

  ManualClock clock;
  std::vector<TaskHandle> deferred;
};

// The widget as it draws now.
inline QImage render(QWidget *widget) {
  QCoreApplication::processEvents();
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Moves the pointer to `pos` in `widget`, as the window system would. The window only hears
// of a move to a new place, so it first passes close by.
inline void movePointer(QWidget *widget, QPoint pos) {
  QTest::mouseMove(widget, pos + QPoint(1, 1));
  QTest::mouseMove(widget, pos);
}

// Saves a picture next to the test executable, for looking at.
inline bool savePicture(const QImage &image, const QString &name) {
  return image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

// Whether two colours agree within `tolerance` on each 8-bit channel.
inline bool near(const QColor &a, const QColor &b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace vto::test

#define EXPECT_COLOR_NEAR(actual, expected)                                                        \
  EXPECT_TRUE(::vto::test::near((actual), (expected)))                                             \
      << "actual " << qPrintable(QColor(actual).name(QColor::HexArgb)) << ", expected "            \
      << qPrintable(QColor(expected).name(QColor::HexArgb))
