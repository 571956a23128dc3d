/*
 * Drives the settings page inside a real main window, once in the light and once in the dark
 * scheme, and checks which menu rows show, which view fills the content column and how often the
 * page asks the server for data. Tests that open the page sign in first, since that creates the
 * app model, then stage the server's answers, and open the page last because opening starts its
 * load. Page, router and session share that one model, so a test can act on the router or the
 * stored session and read the effect from the widgets. Animations follow a clock the fixture
 * advances by hand.
 */
#include "SettingsFixture.h"
#include "support/LookChecks.h"

#include "settings/SettingsMenu.h"
#include "settings/SettingsMenuRow.h"
#include "settings/SettingsPage.h"
#include "settings/outreach/NotificationsTab.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"

#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto::test {
namespace settingspagetest {

// Stands behind the page and fills itself with the page's surface colour. The colour is resolved
// in each paint and not stored, so a repaint after a theme change picks up the new one.
class SettingsPageBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// The parameter is the colour scheme. openPage applies it, so a test that builds its own window
// has to set the preferred scheme itself.
class SettingsPageTest : public SettingsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The shared clock reads this fixture's counter through the captured pointer, so the source
    // must be replaced before the fixture is destroyed.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setReduceMotion(true);
    installOverlayHooks();
  }

  void TearDown() override {
    // The window was built on a raw pointer to the app model, so it is destroyed before the base
    // teardown runs.
    window.reset();
    SettingsFixture::TearDown();
    removeOverlayHooks();
    // The theme settings are shared by the whole process; left as they are, they would carry this
    // run's scheme and reduced motion into the next test.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // The page in the window's frame, as the shell routes it.
  SettingsPage *openPage(SettingsStore *store = nullptr) {
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    // A later call in the same test keeps the window and swaps its content, which puts a new page
    // over the same session.
    if (!window) {
      window = std::make_unique<MainWindow>(model.get());
      window->setMinimumSize(QSize(100, 100));
      window->resize(1200, 760);
    }
    auto *frame = new SettingsPageBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // Without a given store the page works on the current session's own one. Passing a store
    // detaches the page from that session's data.
    page = new SettingsPage(store != nullptr ? store : &settings(), model.get());
    column->addWidget(new PageView(QStringLiteral("Settings"), nullptr, page, false));
    window->overlayHost()->setContent(frame);
    window->show();
    // An ASSERT macro returns without a value and so can't be used in a function that returns a
    // pointer; the expectation records the failure and the call goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return page;
  }

  // Events can start an animation and a tick can post new events, so the two alternate for five
  // rounds, moving the time on by 5 in all. The last call delivers what the final tick posted.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    // The scheme is part of the name, so the two runs don't overwrite each other's image: the
    // credits menu gives settings-menu-credits-light.png and settings-menu-credits-dark.png,
    // beside the test program.
    const QString name = QStringLiteral("settings-%1-%2.png").arg(state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // The titles of the menu's rows that show, in order.
  QStringList shownRows() const {
    QStringList titles;
    for (const SettingsGroup &group : settingsGroups()) {
      for (const SettingsTab tab : group.tabs) {
        // Asks whether the row would show if the menu did, so the answer doesn't depend on the
        // state of the window around it.
        if (page->menu()->row(tab)->isVisibleTo(page->menu())) {
          titles << title(tab);
        }
      }
    }
    return titles;
  }

  // The time handed to the frame clock. It moves in settle alone, one unit before each tick.
  double now = 0;
  std::unique_ptr<MainWindow> window;
  // Not owned here: the widget tree deletes the page. It points to the page from the latest
  // openPage call.
  SettingsPage *page = nullptr;
};

// Kept in menu order, because shownRows is compared with it position by position.
const QStringList everyTab{
    "Account",       "Workspace", "Company",  "Members",      "Credits", "Client invites",
    "Notifications", "Blocklist", "Tags",     "Reply labels", "AI",      "Integrations",
    "MCP",           "Features",  "Migration"};

// Works on its own copy and keeps the order of what remains. Taking "Client invites" and
// "Migration" from the fifteen titles leaves thirteen.
QStringList without(QStringList titles, const QStringList &gone) {
  for (const QString &title : gone) {
    titles.removeAll(title);
  }
  return titles;
}

// Credits shows on the "credits" plan, and on "internal" for a platform admin; being a platform
// admin on "pro" is not enough. Client invites and Migration hide on the "credits" plan alone.
TEST_P(SettingsPageTest, TheMenuFollowsTheWorkspacesPlan) {
  struct Case {
    const char *name;
    std::optional<QString> plan;
    bool platformAdmin;
    QStringList hidden;
  };
  const Case cases[] = {
      {"credits", QStringLiteral("credits"), false, {"Client invites", "Migration"}},
      {"internal, platform admin", QStringLiteral("internal"), true, {}},
      {"internal", QStringLiteral("internal"), false, {"Credits"}},
      {"no plan", std::nullopt, false, {"Credits"}},
      {"pro", QStringLiteral("pro"), true, {"Credits"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    signedIn(Role::owner, c.plan, c.platformAdmin);
    serveWorkspace();
    openPage();
    EXPECT_EQ(shownRows(), without(everyTab, c.hidden));
    // The whole menu fits the page's height: the last row is drawn, not cut off.
    const SettingsMenuRow *lastRow = page->menu()->row(SettingsTab::features);
    EXPECT_LE(lastRow->mapTo(page->menu(), QPoint(0, lastRow->height())).y(),
              page->menu()->height());
    QStringList groups;
    for (const TextBlock *heading : page->menu()->groupTitles()) {
      groups << heading->text();
    }
    // The same four headings are expected in each case, whichever rows are hidden.
    EXPECT_EQ(groups, (QStringList{"General", "Outreach", "Connections", "Advanced"}));
    // An empty optional compares unequal to a string, so the case without a plan passes by here.
    if (c.plan == QStringLiteral("credits")) {
      save(QStringLiteral("menu-credits"));
    }
    window.reset();
    // The plan is seeded at sign-in, so each case needs a fresh app. SetUp also runs after the
    // last case, which leaves a prepared fixture for the TearDown that the test framework calls
    // itself.
    TearDown();
    SetUp();
  }
}

// The check is a static function of a tab and a stored session, so neither sign-in nor page is
// needed. Null gives the same result as a workspace without a plan.
TEST_P(SettingsPageTest, WithoutAStoredSessionTheMenuShowsEveryTabButCredits) {
  EXPECT_TRUE(SettingsMenu::shows(SettingsTab::clients, nullptr));
  EXPECT_TRUE(SettingsMenu::shows(SettingsTab::migration, nullptr));
  EXPECT_FALSE(SettingsMenu::shows(SettingsTab::credits, nullptr));
  EXPECT_TRUE(SettingsMenu::shows(SettingsTab::tags, nullptr));
  // A current slug that names no workspace counts as no workspace.
  StoredSession stored = session({workspace(QStringLiteral("north"))}, QStringLiteral("gone"));
  // The one listed workspace has the plan that would show Credits and hide Client invites, so both
  // expectations would fail if the lookup fell back to the first workspace.
  stored.workspaces.first().plan = QStringLiteral("credits");
  EXPECT_FALSE(SettingsMenu::shows(SettingsTab::credits, &stored));
  EXPECT_TRUE(SettingsMenu::shows(SettingsTab::clients, &stored));
}

TEST_P(SettingsPageTest, ThePlanIsReadAgainWhenTheStoredSessionChanges) {
  signedIn(Role::owner, QStringLiteral("pro"));
  serveWorkspace();
  openPage();
  EXPECT_FALSE(page->menu()->row(SettingsTab::credits)->isVisibleTo(page->menu()));
  WorkspaceSummary north = workspace(QStringLiteral("north"));
  north.plan = QStringLiteral("credits");
  // signedIn left this path stalled. The answer must be staged before the refresh, or the wait on
  // it would not end.
  server.on("GET", mePath).json(200, meJson({north}));
  finish(model->refreshSession());
  settle();
  EXPECT_TRUE(page->menu()->row(SettingsTab::credits)->isVisibleTo(page->menu()));
  EXPECT_FALSE(page->menu()->row(SettingsTab::clients)->isVisibleTo(page->menu()));
}

TEST_P(SettingsPageTest, RowsSelectTheRoutersTabAndAHiddenTabStillShows) {
  signedIn(Role::owner, QStringLiteral("pro"));
  serveWorkspace();
  server.on("GET", prefsPath).json(200, prefsJson("instant", "off"));
  openPage();
  EXPECT_EQ(page->shownTab(), SettingsTab::account);
  EXPECT_NE(page->tabView(), nullptr) << "the account tab has its view";
  EXPECT_TRUE(page->menu()->row(SettingsTab::account)->isSelected());

  SettingsMenuRow *row = page->menu()->row(SettingsTab::notifications);
  QTest::mouseMove(row, row->rect().center());
  settle();
  // Motion is reduced and the clock has ticked, so the opacity has reached its end value and can
  // be compared with the constant.
  EXPECT_DOUBLE_EQ(row->fillOpacity(), SettingsMenuRow::hoverFill);
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  settle();
  EXPECT_EQ(model->router()->settingsTab(), SettingsTab::notifications);
  EXPECT_TRUE(row->isSelected());
  EXPECT_DOUBLE_EQ(row->fillOpacity(), SettingsMenuRow::selectedFill);
  EXPECT_FALSE(page->menu()->row(SettingsTab::account)->isSelected());
  // Asserted, because the lines below dereference the tab view.
  ASSERT_TRUE(qobject_cast<NotificationsTab *>(page->tabView()));
  EXPECT_LE(page->tabView()->width(), SettingsPage::contentWidth);
  EXPECT_EQ(page->tabView()->mapTo(page->column(), QPoint(0, 0)).x(), 0) << "leading edge";
  save(QStringLiteral("notifications"));

  // Away and back: a fresh view.
  QPointer<QWidget> first = page->tabView();
  model->router()->setSettingsTab(SettingsTab::workspace);
  model->router()->setSettingsTab(SettingsTab::notifications);
  settle();
  // The guarded pointer turns null when its widget is deleted, so this shows the old view is gone
  // and not just hidden.
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(qobject_cast<NotificationsTab *>(page->tabView()));

  // Credits is hidden on this plan, yet the router may select it.
  model->router()->setSettingsTab(SettingsTab::credits);
  settle();
  EXPECT_EQ(page->shownTab(), SettingsTab::credits);
  for (const SettingsTab tab : allSettingsTabs) {
    const SettingsMenuRow *each = page->menu()->row(tab);
    // Both conditions are joined on purpose: the hidden Credits row may count as selected, but no
    // row that shows may.
    EXPECT_FALSE(each->isSelected() && each->isVisibleTo(page->menu())) << title(tab).toStdString();
  }
}

TEST_P(SettingsPageTest, ThePageLoadsOncePerSessionAndAgainAfterACutShortLoad) {
  signedIn();
  server.on("GET", settingsBase).stall();
  server.on("GET", membersPath).stall();
  server.on("GET", invitesPath).stall();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return count("GET", settingsBase) == 1; }));
  // The flag rises when the load starts: its answers are still stalled, yet it already reads true.
  EXPECT_TRUE(settings().loaded());

  // The page goes while its load runs: the next one loads again.
  window->overlayHost()->setContent(new QWidget);
  settle();
  EXPECT_FALSE(settings().loaded());
  serveWorkspace();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return settings().workspace().value() != nullptr; }));
  // One request from the load that was cut short and one from the load that finished.
  EXPECT_EQ(count("GET", settingsBase), 2);
  EXPECT_EQ(count("GET", membersPath), 2);

  // A load that ended is not repeated by a later page.
  openPage();
  settle();
  EXPECT_EQ(count("GET", settingsBase), 2);

  // The Refresh command reloads the page the router shows.
  model->router()->go(Page::settings);
  // openPage puts the page in the window without moving the router, so the router was sent there
  // first. The refresh goes by the routed page.
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return count("GET", invitesPath) == 3; }));
  EXPECT_EQ(count("GET", settingsBase), 3);
}

TEST_P(SettingsPageTest, WithoutTheStoresSessionTheColumnIsEmpty) {
  signedIn();
  // Notifications is chosen because its view would ask for the preferences, whose count is part of
  // the zero sum below.
  model->router()->setSettingsTab(SettingsTab::notifications);
  SettingsStore loose;
  openPage(&loose);
  EXPECT_EQ(page->tabView(), nullptr);
  EXPECT_TRUE(page->menu()->row(SettingsTab::notifications)->isVisibleTo(page->menu()));
  EXPECT_TRUE(loose.loaded()) << "the flag is the page's; the store sends nothing";
  settle();
  EXPECT_EQ(count("GET", settingsBase) + count("GET", membersPath) + count("GET", invitesPath) +
                count("GET", prefsPath),
            0);
}

TEST_P(SettingsPageTest, TheShellRoutesTheSettingsPage) {
  signedIn();
  serveWorkspace();
  ThemeEnvironment::shared().setPreferredScheme(GetParam());
  // The window is built here and not by openPage, so that the page arrives through the shell's own
  // routing.
  window = std::make_unique<MainWindow>(model.get());
  window->resize(1200, 760);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  model->router()->go(Page::settings);
  ASSERT_TRUE(waitUntil([&] { return window->findChild<SettingsPage *>() != nullptr; }));
  // The page's direct parent has to be the PageView; a widget put between them would turn this
  // cast null.
  auto *frame = qobject_cast<PageView *>(window->findChild<SettingsPage *>()->parentWidget());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->title(), "Settings");
  EXPECT_FALSE(frame->scrolls());
  ASSERT_TRUE(waitUntil([&] { return settings().workspace().value() != nullptr; }));
}

// Switched to the other scheme while the page shows, the menu column and the content column
// show the page's new colour at once, as the gap between them does.
TEST_P(SettingsPageTest, BothColumnsFollowAThemeChangeAtOnce) {
  signedIn();
  serveWorkspace();
  server.on("GET", prefsPath).json(200, prefsJson("instant", "off"));
  model->router()->setSettingsTab(SettingsTab::notifications);
  openPage();
  const ColorScheme other =
      GetParam() == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark;
  ThemeEnvironment::shared().setPreferredScheme(other);
  settle();
  // right() is the last pixel column inside the menu, so the point lies 12 pixels past it and 8
  // above the page's foot.
  const QPoint gap(page->menu()->geometry().right() + 12, page->height() - 8);
  const QColor pageColour = shownColour(page, gap);
  // The gap is first tied to the new scheme's colour. The columns are then compared with the gap,
  // so one left in the old colour fails on its own line.
  EXPECT_TRUE(colourNear(pageColour, resolved(Palette::surfacePage, page)));
  const QPoint menuFoot(page->menu()->rect().width() / 2, page->menu()->height() - 8);
  EXPECT_TRUE(colourNear(shownColour(page->menu(), menuFoot), pageColour)) << "the menu";
  const QPoint columnFoot(page->column()->width() / 2, page->column()->height() - 8);
  EXPECT_TRUE(colourNear(shownColour(page->column(), columnFoot), pageColour)) << "the content";
  save(QStringLiteral("after-a-theme-change"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsPageTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           // The returned word ends each test's name, so a filter can pick one
                           // scheme. The framework needs these names to be unique and free of
                           // spaces.
                           return info.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace settingspagetest
} // namespace vto::test
