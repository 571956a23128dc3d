#include "SettingsPortalStandIn.h"

#include "kit/overlays/WidgetsTestSupport.h"

#include "design/controls/ControlHooks.h"
#include "tables/layouts/TitleBarZone.h"
#include "tables/layouts/WindowAccessor.h"

#include <QWindow>

namespace vto {
namespace windowutilitiestest {

const QString doubleClickSetting =
    QStringLiteral("org.gnome.desktop.wm.preferences/action-double-click-titlebar");

// A window with a title-bar zone along its top.
class TitleBarZoneTest : public ::testing::Test {
protected:
  void SetUp() override {
    window.resize(600, 400);
    zone = new TitleBarZone(&window);
    zone->setGeometry(0, 0, 600, 40);
    zone->setMoveRequest([this](QWindow *w) {
      EXPECT_EQ(w, window.windowHandle());
      ++moves;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // The events of a double click, as the window system delivers them.
  void doubleClick() {
    QTest::mousePress(zone, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseDClick(zone, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(100, 20));
  }

  QWidget window;
  TitleBarZone *zone = nullptr;
  int moves = 0;
};

TEST_F(TitleBarZoneTest, DoesWhatTheDesktopSettingAsks) {
  test::SettingsPortalStandIn portal;
  if (!portal.claim()) {
    GTEST_SKIP() << "no session bus";
  }
  zone->setPortal(QDBusConnection::sessionBus(), portal.service());

  portal.values[doubleClickSetting] = QStringLiteral("minimize");
  doubleClick();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }));
  window.showNormal();

  // Anything else maximises, and a second double click restores.
  for (const char *setting : {"toggle-maximize", "toggle-maximize-vertically", "lower", "menu"}) {
    portal.values[doubleClickSetting] = QString::fromLatin1(setting);
    doubleClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); })) << setting;
    doubleClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized(); })) << setting;
  }

  // "none" does nothing: the double click after it, answered later on the same connection,
  // finds the window as it was.
  portal.values[doubleClickSetting] = QStringLiteral("none");
  doubleClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return portal.reads == 10; }));
  portal.values[doubleClickSetting] = QStringLiteral("toggle-maximize");
  doubleClick();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
  EXPECT_FALSE(window.isMinimized());
  window.showNormal();

  // No setting at all maximises.
  portal.values.remove(doubleClickSetting);
  doubleClick();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
  EXPECT_EQ(moves, 0);
}

TEST_F(TitleBarZoneTest, WithoutAPortalMaximises) {
  zone->setPortal(QDBusConnection::sessionBus(), QStringLiteral("com.vantoro.test.NoSuchPortal"));
  doubleClick();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
}

TEST_F(TitleBarZoneTest, AsksForOneMovePerPress) {
  // A press and a drag: one request, however far the drag goes.
  QTest::mousePress(zone, Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseMove(zone, QPoint(103, 21)); // within the drag distance: a click yet
  EXPECT_EQ(moves, 0);
  QTest::mouseMove(zone, QPoint(140, 20));
  QTest::mouseMove(zone, QPoint(200, 25));
  EXPECT_EQ(moves, 1);
  QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(200, 25));

  // The next press may start another.
  QTest::mousePress(zone, Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseMove(zone, QPoint(140, 20));
  EXPECT_EQ(moves, 2);
  QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(140, 20));

  // A drag after a double click moves nothing until the next press.
  zone->setPortal(QDBusConnection::sessionBus(), QStringLiteral("com.vantoro.test.NoSuchPortal"));
  QTest::mousePress(zone, Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseDClick(zone, Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_FALSE(zone->hasPress());
  QTest::mouseMove(zone, QPoint(180, 20));
  EXPECT_EQ(moves, 2);
  QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(180, 20));
  // A third press after the double click is a press like any other.
  QTest::mousePress(zone, Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_TRUE(zone->hasPress());
  QTest::mouseMove(zone, QPoint(180, 20));
  EXPECT_EQ(moves, 3);
  QTest::mouseRelease(zone, Qt::LeftButton, {}, QPoint(180, 20));

  // Other buttons start nothing.
  QTest::mousePress(zone, Qt::RightButton, {}, QPoint(100, 20));
  QTest::mouseMove(zone, QPoint(180, 20));
  QTest::mouseRelease(zone, Qt::RightButton, {}, QPoint(180, 20));
  EXPECT_EQ(moves, 3);
  // The double click without a portal maximised the window meanwhile.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
}

TEST(WindowAccessor, HandsOverTheWindowOnTheNextTurn) {
  QWidget window;
  window.resize(200, 100);
  QList<QWidget *> calls;
  auto *accessor = new WindowAccessor([&](QWidget *w) { calls.append(w); }, &window);
  window.show();
  EXPECT_TRUE(calls.isEmpty()); // not while the window is still being shown
  QCoreApplication::processEvents();
  ASSERT_FALSE(calls.isEmpty());
  for (QWidget *w : calls) {
    EXPECT_EQ(w, &window);
  }

  // Each new configuration runs too; so does a move to another window.
  calls.clear();
  accessor->setConfigure([&](QWidget *w) { calls.append(w); });
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, QList<QWidget *>{&window});
  QWidget other;
  accessor->setParent(&other);
  calls.clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, QList<QWidget *>{&other});
}

TEST(WindowAccessor, CallsNothingOnceGoneOrWithoutAWindow) {
  int calls = 0;
  {
    QWidget window;
    auto *accessor = new WindowAccessor([&](QWidget *) { ++calls; }, &window);
    window.show();
    delete accessor; // before the deferred call comes
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);

  WindowAccessor alone([&](QWidget *) { ++calls; });
  alone.setConfigure([&](QWidget *) { ++calls; });
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST(Pointer, ShowsTheShapeOfEachKind) {
  ControlHooks::pointer = nullptr;
  const QList<std::pair<VtoCursor, Qt::CursorShape>> cases = {
      {VtoCursor::arrow, Qt::ArrowCursor},
      {VtoCursor::link, Qt::PointingHandCursor},
      {VtoCursor::text, Qt::IBeamCursor},
      {VtoCursor::columnResize, Qt::SplitHCursor},
  };
  QWidget widget;
  for (const auto &[cursor, shape] : cases) {
    applyPointer(&widget, cursor);
    EXPECT_EQ(widget.cursor().shape(), shape);
  }
  // A hook, when set, decides instead.
  QList<VtoCursor> asked;
  ControlHooks::pointer = [&](QWidget *, VtoCursor cursor) { asked.append(cursor); };
  applyPointer(&widget, VtoCursor::text);
  ControlHooks::pointer = nullptr;
  EXPECT_EQ(asked, QList<VtoCursor>{VtoCursor::text});
  EXPECT_EQ(widget.cursor().shape(), Qt::SplitHCursor);
}

} // namespace windowutilitiestest
} // namespace vto
