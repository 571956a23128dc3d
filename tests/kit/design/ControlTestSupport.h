#pragma once

#include "design/controls/ControlHooks.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <array>
#include <cmath>
#include <functional>
#include <string>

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
    ControlHooks::copyText = nullptr;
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

// Shows `window` and makes it the active window, as a person's click on it would.
inline void showActive(QWidget *window) {
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  window->activateWindow();
  QApplication::setActiveWindow(window);
}

// The colours just outside the middle of each edge of `control` (left, right, top, bottom), as
// `host` draws them now: where the keyboard's focus ring lies.
inline std::array<QColor, 4> aroundEdges(QWidget *host, const QWidget *control) {
  const QImage image = render(host);
  const QRect frame(control->mapTo(host, QPoint(0, 0)), control->size());
  const QPoint centre = frame.center();
  return {image.pixelColor(frame.left() - 1, centre.y()),
          image.pixelColor(frame.right() + 1, centre.y()),
          image.pixelColor(centre.x(), frame.top() - 1),
          image.pixelColor(centre.x(), frame.bottom() + 1)};
}

// One kind of control for a table of cases: its name and how it is made on a host.
struct ControlKind {
  const char *name;
  std::function<QWidget *(QWidget *host)> make;
};

// Checks that focus by Tab draws the focus ring around `control` and that focus by a click
// draws none, and that a click takes a ring away. `control` is the only widget of `host` that
// takes the focus, and `host` a shown, active window.
inline void expectRingOnlyForKeyboardFocus(QWidget *host, QWidget *control,
                                           const std::string &name) {
  SCOPED_TRACE(name);
  const auto edges = [&] { return aroundEdges(host, control); };
  const auto same = [](const std::array<QColor, 4> &a, const std::array<QColor, 4> &b) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (!near(a[i], b[i])) {
        return false;
      }
    }
    return true;
  };
  const auto allChanged = [](const std::array<QColor, 4> &a, const std::array<QColor, 4> &b) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (near(a[i], b[i], 12)) {
        return false;
      }
    }
    return true;
  };
  const QPoint middle = control->rect().center();
  control->clearFocus();
  const std::array<QColor, 4> bare = edges();

  QTest::keyClick(host, Qt::Key_Tab);
  ASSERT_TRUE(control->hasFocus()) << "Tab reaches the control";
  EXPECT_TRUE(allChanged(edges(), bare)) << "focus by Tab draws the ring on every side";
  control->clearFocus();
  EXPECT_TRUE(same(edges(), bare)) << "the ring goes with the focus";

  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, middle);
  ASSERT_TRUE(control->hasFocus()) << "a click gives the focus";
  EXPECT_TRUE(same(edges(), bare)) << "focus by a click draws no ring";
  control->clearFocus();

  QTest::keyClick(host, Qt::Key_Tab);
  ASSERT_TRUE(control->hasFocus());
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, middle);
  EXPECT_TRUE(same(edges(), bare)) << "a click takes the ring away";
  control->clearFocus();
}

} // namespace vto::test

#define EXPECT_COLOR_NEAR(actual, expected)                                                        \
  EXPECT_TRUE(::vto::test::near((actual), (expected)))                                             \
      << "actual " << qPrintable(QColor(actual).name(QColor::HexArgb)) << ", expected "            \
      << qPrintable(QColor(expected).name(QColor::HexArgb))
