#pragma once

#include "design/controls/ControlHooks.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

#include <cmath>

namespace vto::test {

// Runs every control test on a clock that moves only when the test says so, in the light
// scheme with motion on, and with no hooks set.
class ControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(false);
    clearHooks();
  }

  void TearDown() override {
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    clearHooks();
  }

  void advance(double seconds) { now += seconds; }

  double now = 1000;

private:
  static void clearHooks() {
    ControlHooks::pointer = nullptr;
    ControlHooks::tooltip = nullptr;
    ControlHooks::showMenu = nullptr;
    ControlHooks::defer = nullptr;
  }
};

// The widget as it draws now.
inline QImage render(QWidget *widget) {
  QCoreApplication::processEvents();
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Saves `image` beside the test executable, scaled up by `zoom` so that single pixels show,
// for a person to look at. Returns whether it was written.
inline bool savePng(const QImage &image, const QString &name, int zoom = 1) {
  const QImage shown = zoom > 1 ? image.scaled(image.size() * zoom) : image;
  return shown.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

// The pointer entering (`in`) or leaving `widget`.
inline void hover(QWidget *widget, bool in = true) {
  if (in) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
  }
}

// Whether two colours agree within `tolerance` on each 8-bit channel.
inline bool near(const QColor &a, const QColor &b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// `color` drawn over `backdrop` (both as 8-bit sRGB).
inline QColor over(const QColor &color, const QColor &backdrop) {
  const double a = color.alphaF();
  return QColor::fromRgbF(float(color.redF() * a + backdrop.redF() * (1 - a)),
                          float(color.greenF() * a + backdrop.greenF() * (1 - a)),
                          float(color.blueF() * a + backdrop.blueF() * (1 - a)), 1);
}

// `a` mixed with `b` by `t`.
inline QColor mix(const QColor &a, const QColor &b, double t) {
  return QColor::fromRgbF(
      float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
      float(a.blueF() * (1 - t) + b.blueF() * t), float(a.alphaF() * (1 - t) + b.alphaF() * t));
}

} // namespace vto::test

#define EXPECT_COLOR_NEAR(actual, expected)                                                        \
  EXPECT_TRUE(::vto::test::near((actual), (expected)))                                             \
      << "actual " << qPrintable(QColor(actual).name(QColor::HexArgb)) << ", expected "            \
      << qPrintable(QColor(expected).name(QColor::HexArgb))
