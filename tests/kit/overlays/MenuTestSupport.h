#pragma once

#include "OverlayTestSupport.h"

#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/MenuPanel.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/TooltipLayer.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

namespace vto::test {

// An action row with only an id, a label and an action.
inline VtoMenuItem row(
    const QString &id, const QString &label, std::function<void()> action = [] {}) {
  return VtoMenuItem(id, label, std::nullopt, false, false, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

inline VtoMenuItem disabledRow(const QString &id, const QString &label) {
  return VtoMenuItem(id, label, std::nullopt, false, false, std::nullopt, true, false, std::nullopt,
                     [] {});
}

// A main window with a menu bar above the overlay host, as the app has, so that window and
// host coordinates differ. The overlays' hooks are installed; the pointer the panels read is
// the test's own and stays where the test puts it.
class MenuTest : public OverlayTest {
public:
  void SetUp() override {
    OverlayTest::SetUp();
    installOverlayHooks();
    MenuPanel::setPointerSource([this] { return pointer; });
  }

  void TearDown() override {
    OverlayTest::TearDown();
    MenuPanel::setPointerSource(nullptr);
    removeOverlayHooks();
  }

  void openMain(QSize size = QSize(900, 640)) {
    auto *main = new QMainWindow;
    window.reset(main);
    main->menuBar()->setNativeMenuBar(false);
    main->menuBar()->addMenu(QStringLiteral("File"));
    host = new OverlayHost(*overlays, toasts);
    main->setCentralWidget(host);
    page = new OverlaidPage;
    host->setContent(page);
    main->resize(size);
    main->show();
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    runEvents();
    EXPECT_GT(host->mapTo(main, QPoint(0, 0)).y(), 0) << "the menu bar sits above the host";
  }

  MenuLayer *menuLayer() const {
    return qobject_cast<MenuLayer *>(host->layer(OverlayHost::Layer::menus));
  }
  TooltipLayer *tooltipLayer() const {
    return qobject_cast<TooltipLayer *>(host->layer(OverlayHost::Layer::tooltips));
  }
  MenuPanel *menuPanel() const { return menuLayer()->panel(); }

  // The centre of an entry of the open panel, in the panel.
  QPoint entryCentre(const QString &id) const {
    return menuPanel()->entryRect(id).center().toPoint();
  }

  // Moves the pointer over `widget` at `pos`, as the window system would: the panels read the
  // new place.
  void movePointerTo(QWidget *widget, QPoint pos) {
    pointer = widget->mapToGlobal(pos);
    QTest::mouseMove(widget, pos);
    runEvents();
  }

  // A click at a point of the window, delivered to whatever stands there.
  void clickWindowAt(QPoint pos) {
    QWindow *handle = window->windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, {}, pos);
    runEvents();
  }

  // A click at the centre of `widget`, delivered to whatever stands there.
  void clickOver(QWidget *widget) {
    clickWindowAt(widget->mapTo(window.get(), widget->rect().center()));
  }

  // A key pressed and released where the keyboard is.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "something has the keyboard";
    QTest::keyClick(focused, key, modifiers);
    runEvents();
  }

  void type(const QString &text) {
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
    runEvents();
  }

  // Opens a menu anchored under a 120 x 32 rectangle at (40, 60) of the host.
  void showMenu(QList<VtoMenuItem> items, std::optional<QString> search = std::nullopt,
                std::function<QList<VtoMenuItem>()> source = {}, double minWidth = 0) {
    overlays->showMenu(
        std::move(items), QRectF(40, 60, 120, 32), MenuPlacement::bottom, minWidth,
        std::move(search), [this] { ++closes; }, std::move(source));
    runEvents();
  }

  QPoint pointer{-1000, -1000};
  int closes = 0;
};

} // namespace vto::test
