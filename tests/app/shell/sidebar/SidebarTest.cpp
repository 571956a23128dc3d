/*
 * Runs the sidebar inside a real window against a scripted server and checks how it follows the
 * router, the session and the updater. A test sets up the server's answers, starts a signed-in
 * model and opens the window, in that order, because the sidebar exists only with the window and
 * its requests may go out at once. Held answers wait until a test releases them, which fixes the
 * order of events that would otherwise race. waitUntil() covers network results, play() moves
 * animations on, and runEvents() lets queued work finish before a check. The logo tests at the end
 * follow the mark's position from the sidebar to the launch intro.
 */
#include "SidebarFixture.h"
#include "kit/design/ControlTestSupport.h"

#include "core/Router.h"
#include "notify/Updater.h"
#include "shell/LandingLogo.h"
#include "shell/sidebar/AppearanceToggle.h"
#include "shell/sidebar/NavItem.h"
#include "shell/sidebar/UpdateBox.h"

#include "api/Format.h"
#include "design/controls/VtoIconButton.h"
#include "overlays/menus/TooltipModifier.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QScrollArea>
#include <QScrollBar>

namespace vto::test {
namespace {

using namespace std::chrono_literals;

// Adds a three-workspace account and a way to switch between its workspaces to the shared fixture.
class SidebarTest : public SidebarFixture {
protected:
  QList<WorkspaceSummary> three() const {
    return {workspace("north", "North Co"), workspace("south", "South & Sons"),
            workspace("east", "East Ltd")};
  }

  // Runs the menu entry's action directly, without opening the menu. The entries are built anew on
  // each call, as they depend on the current workspace. A missing entry ends only this helper, not
  // the test that called it.
  void pickWorkspace(AppModel &app, const QString &slug) {
    const auto items = WorkspaceSwitcher::items(&app);
    const VtoMenuItem *item = entry(items, QStringLiteral("ws-") + slug);
    ASSERT_TRUE(item);
    item->action();
    runEvents();
  }

  static QString tooltip(QWidget *widget) { return TooltipModifier::of(widget)->text(); }
};

TEST_F(SidebarTest, SitsInTheShellAndListsEveryPageBeforeTheSwitchesArrive) {
  // With the switches never answered, the list below is what a user sees while waiting: every
  // page, with none held back.
  server.on("GET", featuresPath("north")).stall();
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(sidebar());
  EXPECT_EQ(sidebar()->parentWidget(), root()->mainShell()->sidebarColumn());
  EXPECT_EQ(sidebar()->width(), 260);
  EXPECT_EQ(sidebar()->shownPages(),
            QList<Page>(Sidebar::listedPages.begin(), Sidebar::listedPages.end()));
  EXPECT_TRUE(sidebar()->navItem(Page::dashboard)->isActive());
  // The app opens on the dashboard, which has a row, so the pill has somewhere to sit.
  EXPECT_FALSE(sidebar()->pillRect().isEmpty());
  EXPECT_EQ(sidebar()->switcher()->shownName(), QStringLiteral("North Co"));
  EXPECT_EQ(sidebar()->accountMenu()->shownName(), QStringLiteral("Ada Lovelace"));
}

// Return acts on whatever holds the keyboard, so each of the sidebar's controls shows the
// whole focus ring when Tab reaches it, in the wide sidebar and in the rail.
TEST_F(SidebarTest, EachControlTabReachesShowsTheWholeFocusRing) {
  AppModel &app = startSignedIn();
  openWindow(app);
  for (const bool collapsed : {false, true}) {
    app.router()->setCollapsed(collapsed);
    // Lets the fold finish first; a sidebar still changing width would shift the pixels between
    // the two samples.
    play(400ms);
    const QList<std::pair<const char *, QWidget *>> controls{
        {"the workspace switcher", sidebar()->switcher()->button()},
        {"search", sidebar()->searchButton()},
        {"a page row", sidebar()->navItem(Page::leads)},
        {"the account menu", sidebar()->accountMenu()->button()},
        {"the appearance toggle", sidebar()->appearanceToggle()->button()},
        {"collapse", sidebar()->collapseButton()},
    };
    for (const auto &[name, control] : controls) {
      SCOPED_TRACE(std::string(name) + (collapsed ? " in the rail" : " in the wide sidebar"));
      // The window gives its first control the focus when it opens; Tab comes from elsewhere.
      control->clearFocus();
      runEvents();
      // The same four edges are sampled without and with focus, so the test needs to know neither
      // the ring's colour nor the background's.
      const std::array<QColor, 4> bare = aroundEdges(window.get(), control);
      // What Qt does for Tab when the control is next in the chain.
      control->setFocus(Qt::TabFocusReason);
      runEvents();
      const std::array<QColor, 4> ringed = aroundEdges(window.get(), control);
      // Each edge must differ by more than the tolerance of 12, so a ring clipped on a single side
      // fails here.
      for (size_t edge = 0; edge < ringed.size(); ++edge) {
        EXPECT_FALSE(near(ringed[edge], bare[edge], 12)) << "edge " << edge;
      }
    }
  }
}

TEST_F(SidebarTest, AsksForSwitchesAndBalanceOfEachWorkspaceSideBySide) {
  for (const QString &slug : {QStringLiteral("north"), QStringLiteral("south")}) {
    // Held answers keep both requests open at once. If one waited for the other's answer, the
    // second would never be counted and the wait below would run out.
    server.on("GET", featuresPath(slug)).json(200, switches({})).hold();
    // Different balances, so one workspace's figure cannot pass for the other's.
    server.on("GET", creditsPath(slug)).json(200, credits(slug == "north" ? 12500 : 40)).hold();
  }
  AppModel &app = startSignedIn(three());
  openWindow(app);
  // Both asked before either answered.
  ASSERT_TRUE(waitUntil([&] {
    return count("GET", featuresPath("north")) == 1 && count("GET", creditsPath("north")) == 1;
  }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return sidebar()->creditBalance().has_value(); }));
  EXPECT_EQ(*sidebar()->creditBalance(), 12500);
  const auto items = AccountMenu::items(&app, sidebar()->creditBalance());
  EXPECT_EQ(entry(items, QStringLiteral("credits"))->hint, Format::num(12500));

  pickWorkspace(app, QStringLiteral("south"));
  EXPECT_EQ(app.current()->slug, QStringLiteral("south"));
  // South's answers are still held, so an empty balance here can only mean that north's was
  // cleared by the switch itself.
  EXPECT_FALSE(sidebar()->creditBalance()) << "the old balance goes at once";
  EXPECT_EQ(sidebar()->switcher()->shownName(), QStringLiteral("South & Sons"));
  ASSERT_TRUE(waitUntil([&] {
    return count("GET", featuresPath("south")) == 1 && count("GET", creditsPath("south")) == 1;
  }));
  EXPECT_EQ(server.heldCount(), 2) << "both held together";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return sidebar()->creditBalance() == 40; }));

  // Back again: asked anew, nothing kept per workspace.
  pickWorkspace(app, QStringLiteral("north"));
  // A second request to north shows that its earlier answer was not reused.
  ASSERT_TRUE(waitUntil([&] { return count("GET", creditsPath("north")) == 2; }));
  EXPECT_EQ(count("GET", featuresPath("north")), 2);
  // Lets go of the answers still held, so that none is pending when the test ends.
  server.releaseAll();
}

TEST_F(SidebarTest, SwitchedOffFeaturesHidePages) {
  struct Case {
    QStringList off;
    QList<Page> shown;
  };
  // One switch can cover several pages: "warmup" hides both rampup and deliverability, and
  // "accounts" hides inboxSetup along with accounts. The dashboard belongs to no switch and stays
  // even when all five are off. The remaining pages keep their order.
  const QList<Case> cases{
      {{},
       {Page::dashboard, Page::leads, Page::rampup, Page::deliverability, Page::campaigns,
        Page::inbox, Page::accounts, Page::inboxSetup}},
      {{"warmup"},
       {Page::dashboard, Page::leads, Page::campaigns, Page::inbox, Page::accounts,
        Page::inboxSetup}},
      {{"accounts"},
       {Page::dashboard, Page::leads, Page::rampup, Page::deliverability, Page::campaigns,
        Page::inbox}},
      {{"leads", "warmup", "campaigns", "inbox", "accounts"}, {Page::dashboard}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.off.join(',').toStdString());
    server.on("GET", featuresPath("north")).json(200, switches(c.off));
    AppModel &app = startSignedIn();
    openWindow(app);
    ASSERT_TRUE(waitUntil(
        [&] { return app.session()->featuresOff() == QSet<QString>(c.off.begin(), c.off.end()); }));
    // The session has the switches by now; this gives the sidebar its turn to act on them.
    runEvents();
    EXPECT_EQ(sidebar()->shownPages(), c.shown);
    // Compares the rows really on screen with shownPages(), so that the reported list and the
    // widgets cannot drift apart.
    QList<Page> visible;
    for (NavItem *item : sidebar()->navItems()) {
      if (item->isVisible()) {
        visible << item->page();
      }
    }
    EXPECT_EQ(visible, c.shown);
    // The window goes before the model its widgets work with, and the events run last to finish
    // any deferred deletion before the next case starts.
    window.reset();
    model.reset();
    runEvents();
  }
}

TEST_F(SidebarTest, TheCurrentPageSwitchedOffOpensTheFeaturesTab) {
  // Held, so the test can reach the campaigns page before the answer that switches it off arrives.
  server.on("GET", featuresPath("north")).json(200, switches({"campaigns"})).hold();
  AppModel &app = startSignedIn();
  openWindow(app);
  app.router()->go(Page::campaigns);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return app.router()->page() == Page::settings; }));
  EXPECT_EQ(app.router()->settingsTab(), SettingsTab::features);
  // The router remembers which feature sent the user away, so the tab can point it out.
  EXPECT_EQ(app.router()->offFeature(), QStringLiteral("campaigns"));
}

TEST_F(SidebarTest, AFailedSwitchRequestKeepsTheOldSwitchesAndStillChecksThePage) {
  server.on("GET", featuresPath("north")).reply(500).hold();
  AppModel &app = startSignedIn();
  // Set before the window opens, as the old switches a failed load must leave alone. Since inbox
  // is already off, the page check after the failure has something to find.
  app.session()->setFeaturesOff({QStringLiteral("inbox")});
  openWindow(app);
  app.router()->go(Page::inbox);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  // The redirect comes from the old switches: a failed answer still ends in the page check, it
  // just brings nothing new to check against.
  ASSERT_TRUE(waitUntil([&] { return app.router()->page() == Page::settings; }));
  EXPECT_EQ(app.session()->featuresOff(), QSet<QString>{QStringLiteral("inbox")});
  EXPECT_FALSE(sidebar()->shownPages().contains(Page::inbox));
  EXPECT_EQ(app.router()->offFeature(), QStringLiteral("inbox"));
  EXPECT_TRUE(toastMessages().isEmpty()) << "a failed load shows nothing";
}

TEST_F(SidebarTest, ABalanceHeldPastASwitchNeverShows) {
  // Balances are held for both workspaces, so north's can be made to arrive after the switch to
  // south. 999 must not appear at any point.
  server.on("GET", creditsPath("north")).json(200, credits(999)).hold();
  server.on("GET", creditsPath("south")).json(200, credits(7)).hold();
  AppModel &app = startSignedIn(three());
  openWindow(app);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  pickWorkspace(app, QStringLiteral("south"));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  server.release(0); // north's, late
  runEvents(20);
  // Waits until the late answer has left the server, then runs more events so the client has had
  // its chance to show it wrongly.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  runEvents(20);
  EXPECT_FALSE(sidebar()->creditBalance());
  // Held answers are counted from the oldest; with north's gone, south's has moved to index 0.
  server.release(0);
  ASSERT_TRUE(waitUntil([&] { return sidebar()->creditBalance() == 7; }));
}

TEST_F(SidebarTest, TheSearchButtonOpensThePalette) {
  AppModel &app = startSignedIn();
  openWindow(app);
  sidebar()->searchButton()->click();
  EXPECT_TRUE(app.router()->paletteOpen());
  sidebar()->searchButton()->click();
  EXPECT_TRUE(app.router()->paletteOpen()) << "it only opens";
}

TEST_F(SidebarTest, RowsGoToTheirPagesAndThePillSlides) {
  AppModel &app = startSignedIn();
  openWindow(app);
  play(100ms);
  const QRectF from = sidebar()->pillRect();
  // Clicks 4 pixels from the row's right end, where there is neither icon nor title, to show that
  // the whole row takes the click.
  QTest::mouseClick(sidebar()->navItem(Page::inbox), Qt::LeftButton, {},
                    QPoint(sidebar()->navItem(Page::inbox)->width() - 4, 22));
  EXPECT_EQ(app.router()->page(), Page::inbox) << "the empty end of the row counts";
  EXPECT_TRUE(sidebar()->navItem(Page::inbox)->isActive());
  EXPECT_FALSE(sidebar()->navItem(Page::dashboard)->isActive());
  play(100ms);
  // Caught partway: the pill must lie below its start here and lower still at the end, which a
  // jump straight to the new row would fail.
  const QRectF midway = sidebar()->pillRect();
  EXPECT_GT(midway.top(), from.top());
  play(400ms);
  const QRectF to = sidebar()->pillRect();
  EXPECT_GT(to.top(), midway.top());
  // The pill is measured from the sidebar's corner and the row from its parent's, so the row is
  // shifted by where that parent starts within the sidebar.
  EXPECT_EQ(
      to.top(),
      QRectF(sidebar()->navItem(Page::inbox)->geometry())
          .translated(sidebar()->navItem(Page::inbox)->parentWidget()->mapTo(sidebar(), QPoint()))
          .top());
  // A page without a row hides the pill instead of leaving it on the row last visited.
  app.router()->go(Page::analytics);
  EXPECT_TRUE(sidebar()->pillRect().isEmpty()) << "no row for the page";
}

TEST_F(SidebarTest, AShortListFollowsThePageAndFadesAtItsEdges) {
  AppModel &app = startSignedIn();
  openWindow(app, QSize(980, 640));
  QScrollArea *list = sidebar()->pageList();
  // The rest of the test means nothing unless the list overflows, so it stops here if the rows
  // fit.
  ASSERT_GT(list->widget()->height(), list->height()) << "the window is too short for the list";
  EXPECT_TRUE(list->viewport()->graphicsEffect()) << "edges fade while it scrolls";
  EXPECT_EQ(list->verticalScrollBar()->value(), 0);

  app.router()->go(Page::inboxSetup);
  play(100ms);
  const int midway = list->verticalScrollBar()->value();
  EXPECT_GT(midway, 0);
  play(400ms);
  const int end = list->verticalScrollBar()->value();
  EXPECT_GE(end, midway);
  NavItem *last = sidebar()->navItem(Page::inboxSetup);
  // QRect's bottom() is the last row of pixels inside, one short of the true edge, hence the + 1.
  // For example, a 44-high row at y = 600 in a list 500 high has bottom() 643; scrolled by 144,
  // its edge sits at 644 - 144 = 500, flush with the list's end.
  EXPECT_EQ(last->geometry().bottom() + 1 - end, list->height()) << "just enough to show it";
  shot(QStringLiteral("sidebar-short-list.png"));

  app.router()->go(Page::leads);
  play(500ms);
  // Going back up, the list again moves no further than it must, and this time the row's top meets
  // the list's top.
  EXPECT_EQ(list->verticalScrollBar()->value(), sidebar()->navItem(Page::leads)->y());

  // Tall enough for every row, so the fade has to be taken off again rather than merely stay
  // unused.
  window->resize(1320, 860);
  runEvents();
  EXPECT_FALSE(list->viewport()->graphicsEffect()) << "a list that fits does not fade";
}

TEST_F(SidebarTest, TheRailFoldsEverythingIntoTooltipsAndIsKept) {
  AppModel &app = startSignedIn();
  openWindow(app);
  EXPECT_EQ(sidebar()->collapseButton()->label(), QStringLiteral("Collapse sidebar"));
  // The wide sidebar spells these names out, so their tooltips are empty until the rail hides the
  // text.
  EXPECT_TRUE(tooltip(sidebar()->searchButton()).isEmpty());
  EXPECT_TRUE(tooltip(sidebar()->navItem(Page::leads)).isEmpty());
  EXPECT_TRUE(tooltip(sidebar()->switcher()->button()).isEmpty());

  sidebar()->collapseButton()->click();
  EXPECT_TRUE(app.router()->collapsed());
  play(400ms);
  EXPECT_EQ(sidebar()->width(), 72);
  EXPECT_EQ(sidebar()->collapseButton()->label(), QStringLiteral("Expand sidebar"));
  EXPECT_EQ(tooltip(sidebar()->searchButton()), QStringLiteral("Search  Ctrl+K"));
  EXPECT_EQ(tooltip(sidebar()->navItem(Page::leads)), QStringLiteral("Leads"));
  EXPECT_EQ(tooltip(sidebar()->switcher()->button()), QStringLiteral("North Co"));
  EXPECT_EQ(sidebar()->navItem(Page::leads)->size(), QSize(44, 44));
  // In the narrow rail both menus open to the side; in the wide form the workspace menu opens
  // below its button and the account menu above, as checked after expanding.
  EXPECT_EQ(sidebar()->switcher()->button()->placement(), MenuPlacement::right);
  EXPECT_EQ(sidebar()->accountMenu()->button()->placement(), MenuPlacement::right);
  // The toggle stands over the expand button.
  EXPECT_LT(sidebar()->appearanceToggle()->geometry().bottom(),
            sidebar()->collapseButton()->geometry().top());
  // A router made from scratch shares nothing with the app's own, so it can know the form only
  // from what was stored. The same check after expanding shows that the wide form is stored too.
  EXPECT_TRUE(Router().collapsed()) << "a new router opens in the rail";

  sidebar()->collapseButton()->click();
  play(400ms);
  EXPECT_FALSE(Router().collapsed());
  EXPECT_EQ(sidebar()->switcher()->button()->placement(), MenuPlacement::bottom);
  EXPECT_EQ(sidebar()->accountMenu()->button()->placement(), MenuPlacement::top);
  EXPECT_TRUE(tooltip(sidebar()->navItem(Page::leads)).isEmpty());
}

TEST_F(SidebarTest, TheWorkspaceMenuOpensFromThePill) {
  QList<WorkspaceSummary> list = three();
  AppModel &app = startSignedIn(list);
  openWindow(app);
  // A real mouse click, so this covers the way from the button to the overlay's menu that the
  // tests calling items() leave out.
  QTest::mouseClick(sidebar()->switcher()->button(), Qt::LeftButton);
  runEvents();
  ASSERT_TRUE(app.overlays()->menu());
  EXPECT_EQ(app.overlays()->menu()->placement, MenuPlacement::bottom);
  EXPECT_EQ(app.overlays()->menu()->search, QStringLiteral("Search workspaces"));
  EXPECT_EQ(sidebar()->switcher()->button()->search(), QStringLiteral("Search workspaces"));
  // No entry for a new client workspace: the default session does not have the admin flag set.
  EXPECT_EQ(labels(app.overlays()->menu()->items),
            (QStringList{"Workspaces", "North Co", "South & Sons", "East Ltd", "---",
                         "Workspace settings"}));
  EXPECT_TRUE(sidebar()->switcher()->button()->isOpen());
}

TEST_F(SidebarTest, SignOutFromTheAccountMenu) {
  server.on("POST", "/api/v1/auth/logout").reply(204);
  AppModel &app = startSignedIn();
  openWindow(app);
  const auto items = AccountMenu::items(&app, std::nullopt);
  const VtoMenuItem *out = entry(items, QStringLiteral("out"));
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->danger);
  out->action();
  // Signing out is not finished when the action returns, so the phase is awaited.
  ASSERT_TRUE(waitUntil([&] { return app.phase() == AppModel::Phase::signedOut; }));
}

TEST_F(SidebarTest, TheUpdateBoxComesAndGoesWithTheUpdaterState) {
  AppModel &app = startSignedIn();
  openWindow(app);
  // Taken with no box present, to show later that the box borrows its space from the page list and
  // gives it back in full.
  const int listHeight = sidebar()->pageList()->height();
  EXPECT_FALSE(sidebar()->updateBox());
  int clicks = 0;
  // The action belongs to the sidebar and not to a box, so it can be set before any box exists.
  sidebar()->setUpdateAction([&] { ++clicks; });
  sidebar()->setUpdaterState(UpdaterState::available(QStringLiteral("2.1")));
  ASSERT_TRUE(sidebar()->updateBox());
  play(400ms);
  EXPECT_EQ(sidebar()->updateBox()->presence(), 1);
  EXPECT_LT(sidebar()->pageList()->height(), listHeight) << "the footer grew";
  EXPECT_LT(sidebar()->updateBox()->geometry().bottom(),
            sidebar()->accountMenu()->geometry().top());
  sidebar()->updateBox()->click();
  EXPECT_EQ(clicks, 1);
  // The state changes while the box is shown, and the installing box must ignore the click: the
  // count stays at 1.
  sidebar()->setUpdaterState(UpdaterState::installing());
  sidebar()->updateBox()->click();
  EXPECT_EQ(clicks, 1) << "nothing while installing";

  // Idle does not remove the box at once. At 100 ms it is still there but fading; after 500 ms in
  // all it is gone and the list has its old height back.
  sidebar()->setUpdaterState(UpdaterState::idle());
  play(100ms);
  ASSERT_TRUE(sidebar()->updateBox()) << "it fades out";
  EXPECT_LT(sidebar()->updateBox()->presence(), 1);
  play(400ms);
  runEvents();
  EXPECT_FALSE(sidebar()->updateBox());
  EXPECT_EQ(sidebar()->pageList()->height(), listHeight);
}

TEST_F(SidebarTest, TheUpdateBoxShowsTheModelsUpdaterAndRunsItsAction) {
  AppModel &app = startSignedIn();
  Updater::Options options;
  // A preview version puts the updater straight into the ready state, with no check for a real
  // update.
  options.preview = QStringLiteral("2.1");
  Updater updater(std::move(options));
  // Set before the window opens, so the sidebar has to pick up a state that was reached before it
  // existed.
  app.setUpdater(&updater);
  openWindow(app);
  ASSERT_TRUE(sidebar()->updateBox());
  EXPECT_EQ(sidebar()->updateBox()->state(), UpdaterState::ready(QStringLiteral("2.1")));
  play(400ms);
  // The preview's install: installing for a moment, then nothing to show.
  sidebar()->updateBox()->click();
  // Read right after the click with no wait: the preview's installing state begins and ends within
  // it, and the sidebar has followed to idle as well.
  EXPECT_EQ(updater.state(), UpdaterState::idle());
  EXPECT_TRUE(sidebar()->updaterState().isIdle());
  play(600ms);
  runEvents();
  EXPECT_FALSE(sidebar()->updateBox());
  // The updater is a local and goes before the fixture's model does, so the model must let go of
  // it first.
  app.setUpdater(nullptr);
}

TEST_F(SidebarTest, RowsComeInOneAfterAnotherWithTheEntry) {
  // Set before the start, so that the launch intro and the staggered rows really play.
  reduceMotion = false;
  AppModel &app = startSignedIn();
  openWindow(app);
  // The launch intro holds the entry back.
  ASSERT_FALSE(app.entryIn());
  for (NavItem *item : sidebar()->navItems()) {
    EXPECT_EQ(item->entrance(), 0);
  }
  // Small steps stop close to the moment the entry begins, which the timing below counts from. The
  // bound of 800 steps of 20 ms, 16 s of play, ends the test if it never comes.
  for (int i = 0; i < 800 && !app.entryIn(); ++i) {
    play(20ms, 20ms);
  }
  ASSERT_TRUE(app.entryIn());
  // The eight rows begin between 0.48 s and 0.725 s, which is 0.245 s over seven gaps, or 0.035 s
  // from one row to the next. 0.6 s falls between the first start and the last.
  play(600ms);
  // 0.6 s in: the first row has begun (0.48 s), the last (0.725 s) has not.
  EXPECT_GT(sidebar()->navItem(Page::dashboard)->entrance(), 0);
  EXPECT_EQ(sidebar()->navItem(Page::inboxSetup)->entrance(), 0);
  // Now 2.1 s in, long past the last row's start, so every row must have arrived.
  play(1500ms);
  for (NavItem *item : sidebar()->navItems()) {
    EXPECT_EQ(item->entrance(), 1);
  }
}

} // namespace
} // namespace vto::test

namespace vto::test {
namespace {

using namespace std::chrono_literals;

// Covers the link between logo and intro: the sidebar's logo reports the box of its mark, and the
// model passes it on as the place for the intro to land.
class SidebarLogoTest : public SidebarFixture {};

TEST_F(SidebarLogoTest, TheLogoTellsWhereItsMarkSitsInBothForms) {
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(sidebar()->landingLogo());
  // The model's box must be the logo's own report, in the same coordinates, or the intro would aim
  // beside the mark.
  const QRectF wide = app.logoIconBox();
  EXPECT_EQ(wide, sidebar()->landingLogo()->reportedBox());
  EXPECT_GT(wide.width(), 34) << "the wordmark's mark";
  EXPECT_LT(wide.right(), 130) << "at the wordmark's leading end";

  app.router()->toggleSidebar();
  play(400ms);
  const QRectF rail = app.logoIconBox();
  // 36 is half the rail's width of 72, and 28 + 32 puts the centre at y = 60. The 34-pixel mark
  // therefore covers x 19 to 53 and y 43 to 77.
  EXPECT_EQ(rail.size(), QSizeF(34, 34));
  EXPECT_EQ(rail.center().x(), 36) << "centred in the rail";
  EXPECT_EQ(rail.center().y(), 28 + 32) << "in the middle of the logo's frame";
}

TEST_F(SidebarLogoTest, TheIntroLandsOnTheSidebarLogo) {
  reduceMotion = false;
  AppModel &app = startSignedIn();
  openWindow(app);
  ASSERT_TRUE(app.intro());
  // Steps up to the moment the intro's flight starts, for at most 600 steps of 20 ms, or 12 s.
  for (int i = 0; i < 600 && !app.intro()->flight(); ++i) {
    play(20ms, 20ms);
  }
  ASSERT_TRUE(app.intro()->flight());
  // The target has to be right as soon as the flight starts, so the box is compared before any
  // more time passes.
  EXPECT_EQ(app.logoIconBox(), sidebar()->landingLogo()->reportedBox());
  play(300ms);
  shot(QStringLiteral("sidebar-intro-landing.png"));
  // At most another 4 s of play for the intro to finish and be dropped by the model.
  for (int i = 0; i < 200 && app.intro(); ++i) {
    play(20ms, 20ms);
  }
  EXPECT_FALSE(app.intro());
  // Gives the rows time to come in, so the last picture shows the sidebar at rest.
  play(1500ms);
  shot(QStringLiteral("sidebar-intro-landed.png"));
}

} // namespace
} // namespace vto::test
