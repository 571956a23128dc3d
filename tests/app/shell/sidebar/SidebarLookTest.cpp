#include "SidebarFixture.h"
#include "kit/design/ControlTestSupport.h"

#include "core/Router.h"
#include "shell/sidebar/AccountMenu.h"
#include "shell/sidebar/AppearanceToggle.h"
#include "shell/sidebar/NavItem.h"
#include "shell/sidebar/NewClientWorkspaceModal.h"
#include "shell/sidebar/UpdateBox.h"

#include "design/controls/LoadingRing.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/ModalBox.h"
#include "overlays/host/ModalLayer.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/MenuLayer.h"
#include "shell/MainShell.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"

#include "support/LookChecks.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QScrollArea>

namespace vto::test {
namespace sidebarlooktest {

using namespace std::chrono_literals;

// Pictures of the sidebar for a person to look at, written beside the test executable.
class SidebarLookTest : public SidebarFixture {
protected:
  AppModel &signedIn() {
    server.on("GET", featuresPath("north")).json(200, switches({"warmup"}));
    server.on("GET", creditsPath("north")).json(200, credits(12500));
    QList<WorkspaceSummary> list{workspace("north", "North Co"), workspace("south", "South & Sons"),
                                 workspace("east", "East Ltd with a very long name indeed")};
    StoredSession stored = session(list, QStringLiteral("north"));
    stored.user.isPlatformAdmin = true;
    seed(stored);
    server.on("GET", "/api/v1/auth/me").stall();
    return start();
  }

  // Opens the inbox in a window; true once the sidebar shows the credit balance.
  bool showInbox(AppModel &app) {
    app.router()->go(Page::inbox);
    openWindow(app, QSize(1100, 760));
    return waitUntil([&] { return sidebar()->creditBalance().has_value(); });
  }

  // The update box has come in whole, between the page list and the footer, with room for its
  // texts (or as the rail's circle), on its fill.
  void expectUpdateBoxShown(bool collapsed) {
    UpdateBox *box = sidebar()->updateBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->presence(), 1);
    EXPECT_TRUE(inside(box, sidebar()));
    EXPECT_TRUE(apart({sidebar()->pageList(), box, sidebar()->accountMenu(),
                       sidebar()->appearanceToggle(), sidebar()->collapseButton()}));
    EXPECT_EQ(box->spinner()->isVisibleTo(box),
              box->state().kind == UpdaterState::Kind::installing);
    if (collapsed) {
      EXPECT_EQ(box->size(), QSize(int(UpdateBox::railSide), int(UpdateBox::railSide)));
    } else {
      // The glyph and its gap, the text, the refresh icon and its gap, and the insets: the
      // title always fits; so does the detail but for the ready state's, which is longer than
      // the wide sidebar's card and ends in an ellipsis.
      const UpdaterState &state = box->state();
      double text = QFontMetricsF(VtoType::bodyStrong()).horizontalAdvance(UpdateBox::title(state));
      if (state.kind != UpdaterState::Kind::ready) {
        text = std::max(
            text, QFontMetricsF(VtoType::small()).horizontalAdvance(UpdateBox::detail(state)));
      }
      const bool refresh = state.kind != UpdaterState::Kind::installing;
      EXPECT_GE(box->width(), 12 + 20 + 10 + text + (refresh ? 10 + 16 : 0) + 12);
    }
    // White in the light scheme, a light grey in the dark one while the pointer is away.
    const float level = schemeFor(box) == ColorScheme::dark ? 0.93f : 1.0f;
    EXPECT_TRUE(colourNear(shownColour(box, QPoint(box->width() / 2, 4)),
                           QColor::fromRgbF(level, level, level)));
  }

  // The open menu stands whole in the window, settled, clear of the button that opened it.
  void expectMenuBeside(const QWidget *button) {
    const OverlayHost *host = window->overlayHost();
    const auto *menus = qobject_cast<const MenuLayer *>(host->layer(OverlayHost::Layer::menus));
    ASSERT_TRUE(menus);
    EXPECT_TRUE(menus->isSettled());
    const QRect frame = menus->panelFrame();
    EXPECT_FALSE(frame.isEmpty());
    EXPECT_TRUE(host->rect().contains(frame));
    EXPECT_FALSE(frame.intersects(host->frameOf(button).toRect()));
    ASSERT_TRUE(menus->panel());
    EXPECT_TRUE(laidOut(menus->panel()));
  }

  // The sidebar and a strip of the page beside it.
  QImage sidebarShot(const QString &name) {
    const QImage whole = shot(name + QStringLiteral("-window.png"));
    const QImage strip = whole.copy(0, 0, 340, whole.height());
    strip.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png")));
    return strip;
  }
};

TEST_F(SidebarLookTest, FormsAndSchemes) {
  AppModel &app = signedIn();
  ASSERT_TRUE(showInbox(app));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    for (const bool collapsed : {false, true}) {
      app.router()->setCollapsed(collapsed);
      play(400ms);
      hover(sidebar()->navItem(Page::leads));
      const QString name = QStringLiteral("sidebar-%1-%2")
                               .arg(scheme == ColorScheme::light ? "light" : "dark")
                               .arg(collapsed ? "rail" : "wide");
      EXPECT_FALSE(sidebarShot(name).isNull());
      // The sidebar takes its form's width, and its rows and footer stand apart and whole.
      SCOPED_TRACE(name.toStdString());
      EXPECT_EQ(root()->mainShell()->pageArea()->x(), collapsed ? 72 : 260);
      QList<const QWidget *> rows;
      for (const NavItem *item : sidebar()->navItems()) {
        if (item->isVisibleTo(sidebar())) {
          rows.append(item);
        }
      }
      EXPECT_TRUE(apart(rows));
      EXPECT_TRUE(apart({sidebar()->pageList(), sidebar()->accountMenu(),
                         sidebar()->appearanceToggle(), sidebar()->collapseButton()}));
      EXPECT_TRUE(laidOut(sidebar()));
      // Near the row's end, clear of its icon and label, the row shows lighter or darker
      // while hovered than once the pointer has left.
      NavItem *hovered = sidebar()->navItem(Page::leads);
      const QPoint end(hovered->width() - 4, hovered->height() / 2);
      const QColor lit = shownColour(hovered, end);
      hover(hovered, false);
      play(400ms);
      EXPECT_FALSE(colourNear(lit, shownColour(hovered, end), 1));
    }
  }
}

TEST_F(SidebarLookTest, MenusOpen) {
  AppModel &app = signedIn();
  for (const bool collapsed : {false, true}) {
    app.router()->setCollapsed(collapsed);
    openWindow(app, QSize(1100, 760));
    ASSERT_TRUE(waitUntil([&] { return sidebar()->creditBalance().has_value(); }));
    play(300ms);
    QTest::mouseClick(sidebar()->switcher()->button(), Qt::LeftButton);
    play(300ms);
    ASSERT_TRUE(app.overlays()->menu());
    shot(QStringLiteral("sidebar-menu-workspaces-%1.png").arg(collapsed ? "rail" : "wide"));
    expectMenuBeside(sidebar()->switcher()->button());
    app.overlays()->closeMenu();
    play(400ms);
    QTest::mouseClick(sidebar()->accountMenu()->button(), Qt::LeftButton);
    play(400ms);
    ASSERT_TRUE(app.overlays()->menu());
    shot(QStringLiteral("sidebar-menu-account-%1.png").arg(collapsed ? "rail" : "wide"));
    expectMenuBeside(sidebar()->accountMenu()->button());
    app.overlays()->closeMenu();
    play(400ms);
    window.reset();
    runEvents();
  }
}

// The focus ring where Tab leaves it: on a page row, and on the row of a menu the keyboard
// opened and moved through.
TEST_F(SidebarLookTest, KeyboardFocus) {
  AppModel &app = signedIn();
  ASSERT_TRUE(showInbox(app));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const QString tone = scheme == ColorScheme::light ? "light" : "dark";
    NavItem *leads = sidebar()->navItem(Page::leads);
    leads->setFocus(Qt::TabFocusReason);
    play(300ms);
    EXPECT_TRUE(leads->showsFocusRing());
    EXPECT_FALSE(sidebarShot(QStringLiteral("sidebar-focus-%1").arg(tone)).isNull());
    sidebar()->collapseButton()->setFocus(Qt::TabFocusReason);
    play(300ms);
    EXPECT_FALSE(sidebarShot(QStringLiteral("sidebar-focus-collapse-%1").arg(tone)).isNull());

    sidebar()->switcher()->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sidebar()->switcher()->button(), Qt::Key_Return);
    play(300ms);
    ASSERT_TRUE(app.overlays()->menu());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    play(300ms);
    shot(QStringLiteral("sidebar-focus-menu-%1.png").arg(tone));
    app.overlays()->closeMenu();
    play(400ms);
  }
}

TEST_F(SidebarLookTest, UpdateStates) {
  AppModel &app = signedIn();
  const QList<std::pair<QString, UpdaterState>> states{
      {QStringLiteral("available"), UpdaterState::available(QStringLiteral("2.1"))},
      {QStringLiteral("ready"), UpdaterState::ready(QStringLiteral("2.1"))},
      {QStringLiteral("installing"), UpdaterState::installing()},
  };
  openWindow(app, QSize(1100, 760));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    for (const bool collapsed : {false, true}) {
      app.router()->setCollapsed(collapsed);
      for (const auto &[name, state] : states) {
        sidebar()->setUpdaterState(state);
        play(350ms);
        const QImage whole = shot(QStringLiteral("sidebar-update-window.png"));
        whole.copy(0, whole.height() - 260, 300, 260)
            .save(QDir(QCoreApplication::applicationDirPath())
                      .filePath(QStringLiteral("sidebar-update-%1-%2-%3.png")
                                    .arg(name, scheme == ColorScheme::light ? "light" : "dark",
                                         collapsed ? "rail" : "wide")));
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(name, scheme == ColorScheme::light ? "light" : "dark",
                              collapsed ? "rail" : "wide")
                         .toStdString());
        expectUpdateBoxShown(collapsed);
      }
    }
  }
}

TEST_F(SidebarLookTest, ModalWithItsErrors) {
  server.on("POST", "/api/v1/w/north/client-workspaces")
      .json(422, QJsonObject{{"title", "Workspace exists"},
                             {"detail", "A workspace with that name already exists."}});
  AppModel &app = signedIn();
  openWindow(app, QSize(1100, 760));
  play(400ms);
  // The panel comes in at once: its entrance is the overlays' concern, not this picture's.
  ThemeEnvironment::shared().setReduceMotion(true);
  openNewClientWorkspaceModal(&app);
  runEvents();
  auto *form = app.overlays()->modal()
                   ? qobject_cast<NewClientWorkspaceModal *>(app.overlays()->modal()->content())
                   : nullptr;
  ASSERT_TRUE(form);
  form->emailField()->editor()->setText(QStringLiteral("not an address"));
  form->create();
  play(400ms);
  shot(QStringLiteral("sidebar-modal-errors.png"));
  // Each field with its error, whole, in the modal over the dimmed window; no banner yet.
  const OverlayHost *host = window->overlayHost();
  EXPECT_TRUE(modalOver(host));
  EXPECT_TRUE(form->companyError().has_value());
  EXPECT_TRUE(form->emailError().has_value());
  EXPECT_FALSE(form->banner()->isVisibleTo(form));
  EXPECT_TRUE(laidOut(host->modalLayer()->panel()));
  form->companyField()->editor()->setText(QStringLiteral("Acme & Co"));
  form->emailField()->editor()->setText(QStringLiteral("Jo@Acme.com"));
  form->create();
  ASSERT_TRUE(waitUntil([&] { return form->problem().has_value(); }));
  play(400ms);
  shot(QStringLiteral("sidebar-modal-problem.png"));
  // The service's problem shows in the banner, inside the modal, above the buttons.
  EXPECT_TRUE(modalOver(host));
  EXPECT_FALSE(form->emailError().has_value());
  EXPECT_TRUE(form->banner()->isVisibleTo(form));
  EXPECT_TRUE(inside(form->banner(), host->modalLayer()->panel()));
  EXPECT_LT(form->banner()->mapTo(form, QPoint(0, form->banner()->height())).y(),
            form->createButton()->mapTo(form, QPoint(0, 0)).y());
  EXPECT_TRUE(laidOut(host->modalLayer()->panel()));
}

} // namespace sidebarlooktest
} // namespace vto::test
