/*
 * Drives the campaign screen inside the main window with real clicks and keys, and checks what it
 * shows, what it sends and where the router ends up. A test stubs the server, then show signs in
 * and opens a campaign through the router, and the view is fetched from the window's page host.
 * The view works on the store cached in the session, so a campaign opened again shows what the
 * earlier visit left. Opening starts the first load, which is why its stub comes before show. The
 * window is built on the app model and is reset before another sign-in and before the fixture is
 * torn down.
 */
#include "CampaignFixture.h"
#include "CampaignProblems.h"

#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignView.h"
#include "campaigns/header/SubsequencesIcon.h"
#include "campaigns/settings/CampaignSettingsTab.h"
#include "core/Router.h"
#include "shell/MainWindow.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoPills.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/MenuLayer.h"
#include "overlays/menus/OverlayHooks.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"
#include "shell/MainShell.h"
#include "shell/PageHost.h"
#include "shell/RootView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace vto::test {
namespace campaignviewtest {

// The campaign screen in the app's main window, over a signed-in app model.
class CampaignViewTest : public CampaignFixture {
protected:
  // The overlay hooks and the theme settings are shared by the whole process, so TearDown has to
  // undo each of them. Reduced motion and a fixed scheme keep animations and the desktop's own
  // appearance out of the checks.
  void SetUp() override {
    installOverlayHooks();
    ThemeEnvironment::shared().setReduceMotion(true);
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  }

  void TearDown() override {
    // The window was given a plain pointer to the model, so it goes before the fixture's own
    // teardown. Draining then lets work queued by its destruction run while the hooks are still
    // installed.
    window.reset();
    drainEvents();
    removeOverlayHooks();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    CampaignFixture::TearDown();
  }

  // Signs in with `role` and shows the campaign `id`, as the window shell does.
  CampaignView *show(const Role &role = Role::owner, const QString &id = QStringLiteral("c1")) {
    // showAgain reuses a window that exists. Tests that sign in more than once therefore reset the
    // window first, to get one built on the current model.
    session = signIn(role);
    return showAgain(id);
  }

  // Opens a campaign without signing in, which keeps the session and its cached stores. Tests use
  // it to come back to a campaign after leaving it.
  CampaignView *showAgain(const QString &id = QStringLiteral("c1")) {
    if (!window) {
      window = std::make_unique<MainWindow>(model.get());
      window->resize(1100, 700);
      window->show();
      window->activateWindow();
      // Focus and key events reach the widgets only in an active window. EXPECT is used here
      // because ASSERT returns without a value and cannot stand in a function that returns one.
      EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    model->router()->openCampaign(id);
    drainEvents();
    // Looked up after each opening, because leaving the page destroys the view and coming back
    // builds another.
    view = shownCampaign();
    EXPECT_NE(view, nullptr) << "the shell shows the campaign";
    // Pictures are taken of the page itself, not of the veil that carries it in.
    EXPECT_TRUE(
        waitUntil([this] { return !window->rootView()->mainShell()->pageHost()->isVeiled(); }));
    return view;
  }

  // The campaign view the window's page host shows now.
  CampaignView *shownCampaign() const {
    MainShell *shell = window->rootView()->mainShell();
    // The result is null while there is no main shell, and also when the page shown is not a
    // campaign.
    return shell ? qobject_cast<CampaignView *>(shell->pageHost()->page()) : nullptr;
  }

  // Goes to another page and waits until the campaign's view is gone with its fade.
  void leave() {
    model->router()->go(Page::analytics);
    // The pointer turns null only when the view is destroyed, so this waits for its end and not
    // just for it to be hidden.
    EXPECT_TRUE(waitUntil([this] { return view.isNull(); }));
  }

  bool loadedCampaign() {
    // Both conditions are needed: during a reload the earlier value is still there, and only the
    // refreshing flag tells that a newer one is on its way.
    return waitUntil([this] {
      return view->store()->campaign()->value() != nullptr &&
             !view->store()->campaign()->refreshing();
    });
  }

  void save(const QString &name) {
    drainEvents();
    const QImage picture = window->grab().toImage();
    // Pictures go next to the test program to be looked at by eye. Only the writing is checked;
    // there is no comparison with a stored picture.
    EXPECT_TRUE(picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // Opens the More menu and leaves it open, so the caller has to pick an item or close it.
  // Separators come back as "-", which lets the expected lists fix their place too.
  QStringList moreIds() {
    QStringList ids;
    view->moreButton()->click();
    drainEvents();
    const auto &menu = model->overlays()->menu();
    EXPECT_TRUE(menu.has_value());
    if (menu) {
      for (const VtoMenuItem &item : menu->items) {
        ids << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.id);
      }
    }
    return ids;
  }

  void pick(const QString &id) {
    const auto &menu = model->overlays()->menu();
    ASSERT_TRUE(menu.has_value());
    for (const VtoMenuItem &item : menu->items) {
      if (item.id == id) {
        // The item belongs to the menu that closeMenu takes away, so its action is copied first.
        // The return right after the action also keeps the loop from going on over that menu.
        const auto action = item.action;
        model->overlays()->closeMenu();
        action();
        return;
      }
    }
    FAIL() << "no menu item " << id.toStdString();
  }

  std::shared_ptr<WorkspaceSession> session;
  std::unique_ptr<MainWindow> window;
  // The window's page host owns the view; this pointer only watches it and becomes null when the
  // view is destroyed.
  QPointer<CampaignView> view;
};

TEST_F(CampaignViewTest, EachStateOfTheShellLooksRightInBothSchemes) {
  struct Case {
    const char *name;
    Role role;
    std::optional<Campaign> campaign; // none: the campaign load fails; loading when held
    bool hold = false;
  };
  Campaign running = wholeCampaign("c1", "Spring outreach", CampaignStatus::running);
  Campaign sub = wholeCampaign("c1", "Warm replies", CampaignStatus::paused);
  sub.parent = Campaign::Parent{QStringLiteral("c0"), 3, QStringLiteral("Spring outreach")};
  const QList<Case> cases{
      {"loading", Role::owner, wholeCampaign(), true},
      {"error", Role::owner, std::nullopt},
      {"draft", Role::owner, wholeCampaign()},
      {"running", Role::owner, running},
      {"paused", Role::member, wholeCampaign("c1", "Spring outreach", CampaignStatus::paused)},
      {"completed", Role::owner, wholeCampaign("c1", "Spring outreach", CampaignStatus::completed)},
      {"viewer", Role::viewer, running},
      {"subsequence", Role::owner, sub},
  };
  // Eight cases and one open menu in each of two schemes give 18 pictures, with names such as
  // campaign-loading-light.png.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    const QString schemeName = scheme == ColorScheme::dark ? "dark" : "light";
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      window.reset();
      if (c.campaign) {
        // The reference lets the hold below apply to the stub just registered, before show starts
        // the load.
        auto &route = server.on("GET", path("/c1")).json(200, c.campaign->toJson());
        if (c.hold) {
          route.hold();
        }
      } else {
        server.on("GET", path("/c1"))
            .json(500, QJsonObject{{"title", "Server trouble"}, {"requestId", "req_8f2"}});
      }
      show(c.role);
      // The app model applies the stored appearance; the picture asks for its own scheme.
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      if (c.hold) {
        // The request has arrived but its answer is withheld, so the picture is sure to catch the
        // loading state.
        ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
        EXPECT_TRUE(view->store()->campaign()->isLoading());
      } else if (c.campaign) {
        ASSERT_TRUE(loadedCampaign());
      } else {
        ASSERT_TRUE(waitUntil([this] { return view->store()->campaign()->error().has_value(); }));
      }
      save(QStringLiteral("campaign-%1-%2.png").arg(QLatin1String(c.name), schemeName));
      if (c.hold) {
        // The withheld answer is let go and taken in before the next case begins, so it cannot
        // disturb that case.
        server.releaseAll();
        ASSERT_TRUE(loadedCampaign());
      }
    }
    // The More menu, open over a draft.
    window.reset();
    // The last case left a subsequence on this path, and the menu is to be shown over a draft.
    server.on("GET", path("/c1")).json(200, wholeCampaign().toJson());
    show();
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    ASSERT_TRUE(loadedCampaign());
    view->moreButton()->click();
    drainEvents();
    save(QStringLiteral("campaign-menu-%1.png").arg(schemeName));
    model->overlays()->closeMenu();
  }
}

TEST_F(CampaignViewTest, TheHeaderOffersWhatTheStatusAndRoleAllow) {
  struct Case {
    const char *name;
    Role role;
    CampaignStatus status;
    std::optional<QString> primary;
    ButtonVariant variant;
    bool success;
    QStringList menu;
  };
  const QStringList full{"duplicate", "link", "refresh", "-", "delete"};
  // The main button depends on the status and is missing where none of Pause, Resume or Launch
  // applies, and for a viewer. The menu depends only on the role: a viewer loses duplicate and
  // delete, and with them the separator. The dot follows the status alone, so a viewer also sees a
  // running campaign in the success colour.
  const QList<Case> cases{
      {"running", Role::owner, CampaignStatus::running, "Pause", ButtonVariant::secondary, true,
       full},
      {"paused", Role::member, CampaignStatus::paused, "Resume", ButtonVariant::primary, false,
       full},
      {"draft", Role::admin, CampaignStatus::draft, "Launch", ButtonVariant::primary, false, full},
      {"completed", Role::owner, CampaignStatus::completed, std::nullopt, {}, false, full},
      {"archived for a member",
       Role::member,
       CampaignStatus::archived,
       std::nullopt,
       {},
       false,
       full},
      {"unknown status",
       Role::owner,
       CampaignStatus(QStringLiteral("needs_review")),
       std::nullopt,
       {},
       false,
       full},
      {"viewer",
       Role::viewer,
       CampaignStatus::running,
       std::nullopt,
       {},
       true,
       {"link", "refresh"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    serveCampaign(wholeCampaign("c1", "Spring outreach", c.status));
    show(c.role);
    ASSERT_TRUE(loadedCampaign());
    EXPECT_EQ(view->statusWord()->accessibleName(), c.status.label());
    const QImage header = view->statusWord()->grab().toImage();
    // The dot is drawn at the left end of the status word, so a point three pixels in and halfway
    // down lands on it.
    const QColor dot = header.pixelColor(3, header.height() / 2);
    const QColor expected = resolved(c.success ? Palette::success : Palette::textMuted, view);
    // Only the hue is compared, with less than 12 degrees allowed, so a lighter or darker pixel at
    // the dot's soft edge still passes.
    EXPECT_LT(std::abs(dot.hue() - expected.hue()) % 360, 12) << "the status colour";
    EXPECT_EQ(view->primaryButton()->isVisible(), c.primary.has_value());
    // Without a main button the variant in the case is just a filler and is not compared.
    if (c.primary) {
      EXPECT_EQ(view->primaryButton()->title(), *c.primary);
      EXPECT_EQ(view->primaryButton()->variant(), c.variant);
    }
    EXPECT_EQ(moreIds(), c.menu);
    // Closed first, so that the click below reaches the title and not an open menu.
    model->overlays()->closeMenu();
    // A viewer's click on the title starts nothing.
    QTest::mouseClick(view->titleButton(), Qt::LeftButton);
    EXPECT_EQ(view->isRenaming(), c.role != Role::viewer);
  }
  // The loop compares the word with the status's own label. This pins the wording itself for the
  // last case, a running campaign.
  EXPECT_EQ(view->statusWord()->accessibleName(), QStringLiteral("Running"));
}

TEST_F(CampaignViewTest, RenameSendsOnceOnReturnNothingOnEscapeAndCommitsWhenClickingAway) {
  serveCampaign(wholeCampaign());
  show();
  ASSERT_TRUE(loadedCampaign());
  server.on("PATCH", path("/c1"))
      .json(200, bareCampaign("c1", "Summer push", CampaignStatus::draft).toJson());
  // The field exists before any renaming starts and is used for all three rounds, so it is fetched
  // once.
  auto *field = qobject_cast<QLineEdit *>(view->renameField());
  ASSERT_NE(field, nullptr);

  // Return: one request, even though the field then loses the focus.
  QTest::mouseClick(view->titleButton(), Qt::LeftButton);
  ASSERT_TRUE(view->isRenaming());
  EXPECT_TRUE(field->isVisible());
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("Spring outreach"));
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  save(QStringLiteral("campaign-rename-light.png"));
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Summer push"));
  QTest::keyClick(field, Qt::Key_Return);
  drainEvents();
  EXPECT_FALSE(view->isRenaming());
  ASSERT_TRUE(waitUntil([this] {
    return view->store()->campaign()->value()->name == QStringLiteral("Summer push");
  }));
  // Gives a second request, caused by the field losing the focus, time to turn up before the
  // count.
  drainEvents(10);
  EXPECT_EQ(requestsTo("PATCH", path("/c1")).size(), 1);
  EXPECT_TRUE(view->titleButton()->isVisible());

  // Escape: nothing goes out, the old name stays.
  QTest::mouseClick(view->titleButton(), Qt::LeftButton);
  QTest::keyClicks(field, QStringLiteral(" again"));
  QTest::keyClick(field, Qt::Key_Escape);
  drainEvents(10);
  EXPECT_FALSE(view->isRenaming());
  // Still the one request from the Return round: Escape added none.
  EXPECT_EQ(requestsTo("PATCH", path("/c1")).size(), 1);
  EXPECT_EQ(view->titleButton()->accessibleName(), QStringLiteral("Summer push"));

  // Clicking elsewhere on the screen commits.
  server.on("PATCH", path("/c1"))
      .json(200, bareCampaign("c1", "Autumn push", CampaignStatus::draft).toJson());
  QTest::mouseClick(view->titleButton(), Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Autumn push"));
  // The click lands on the page below the header, outside the field.
  QTest::mouseClick(view->body(), Qt::LeftButton, {}, QPoint(20, 200));
  // The total becomes two, one for Return and one for this click.
  ASSERT_TRUE(waitUntil([this] { return requestsTo("PATCH", path("/c1")).size() == 2; }));
  EXPECT_FALSE(view->isRenaming());
}

TEST_F(CampaignViewTest, AFailedRenameIsReportedByTheStoreAndTheTitleGoesBackToIdle) {
  struct Case {
    const char *name;
    int status;
    QJsonObject body;
    QString message;
  };
  // The toast takes the title the server gave for 409 and the text for invalid input for 422. The
  // 500 comes without a body, so the standard message for that status is used.
  const QList<Case> cases{
      {"a change made between the read and the patch",
       409,
       {{"title", "Version conflict"}, {"status", 409}},
       "Version conflict"},
      {"the name refused", 422, nameTooLong(), "Invalid input: Some fields are not valid."},
      {"trouble on the way", 500, {}, APIError::server(500).userMessage()},
  };
  serveCampaign(wholeCampaign());
  show();
  ASSERT_TRUE(loadedCampaign());
  auto *field = qobject_cast<QLineEdit *>(view->renameField());
  ASSERT_NE(field, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Toasts of the case before have to go. Otherwise the wait below would end at once on the old
    // message, and the exact comparison would find two.
    for (const Toasts::Toast &toast : shownToasts()) {
      model->toasts()->dismiss(toast.id);
    }
    // An empty body says nothing: the answer is a bare status.
    server.on("PATCH", path("/c1")).json(c.status, c.body);
    // The request log grows over all cases, so each one counts from its own start.
    const qsizetype patches = requestsTo("PATCH", path("/c1")).size();
    QTest::mouseClick(view->titleButton(), Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("My name"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(toastMessages(), QStringList{"Couldn\u2019t rename the campaign. " + c.message});
    drainEvents();
    EXPECT_FALSE(view->isRenaming()) << "the shell shows nothing of its own";
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(view->titleButton()->isVisible());
    // A refused rename leaves the record as it was, so each case begins and ends with the same
    // title.
    EXPECT_EQ(view->titleButton()->accessibleName(), QStringLiteral("Spring outreach"));
    // One request for each try: a failure, even a 500, is not sent again.
    EXPECT_EQ(requestsTo("PATCH", path("/c1")).size(), patches + 1);
  }
}

TEST_F(CampaignViewTest, TheSettingsTabShowsTheRunningBannerWholeOnThePageSurface) {
  serveCampaign(wholeCampaign("c1", "Spring outreach", CampaignStatus::running));
  // The settings tab also loads mailboxes and tags. Empty lists are enough, as only the banner and
  // the surface around it are looked at.
  server.on("GET", "/api/v1/w/north/mailboxes").json(200, QJsonObject{{"items", QJsonArray{}}});
  server.on("GET", "/api/v1/w/north/tags").json(200, QJsonObject{{"items", QJsonArray{}}});
  show();
  window->resize(1320, 860);
  ASSERT_TRUE(loadedCampaign());
  view->store()->setTab(CampaignTab::settings);
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // The app model's appearance setting has spoken by now; the test's scheme wins.
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    CampaignSettingsTab *tab = nullptr;
    // The tab appears only after the view has handled the store's change of tab, so the search is
    // repeated until it succeeds.
    ASSERT_TRUE(waitUntil([&] {
      tab = view->body()->findChild<CampaignSettingsTab *>();
      return tab != nullptr;
    }));
    drainEvents(10);
    VtoBanner *banner = tab->runningBanner();
    ASSERT_TRUE(banner->isVisible());
    // The visible region equals the whole rectangle only if nothing clips or covers the banner.
    EXPECT_EQ(banner->visibleRegion().boundingRect(), banner->rect());
    const QImage picture = window->grab().toImage();
    const QColor surface = resolved(Palette::surfacePage, tab);
    // The picture is of the whole window, so both corners are converted to the window's
    // coordinates.
    const QPoint bannerAt = banner->mapTo(window.get(), QPoint());
    const QPoint tabAt = tab->mapTo(window.get(), QPoint());
    // Beside the banner and in the gap above it: the page's surface, as under the tab bar.
    for (const QPoint at : {QPoint(tabAt.x() + 8, bannerAt.y() + banner->height() / 2),
                            QPoint(bannerAt.x() + banner->width() / 2, tabAt.y() - 2),
                            QPoint(tabAt.x() + 8, tabAt.y() + 300)}) {
      SCOPED_TRACE(at.y());
      // Points are in logical units and the picture is in device pixels. At a ratio of 2, the
      // point (8, 100) is read at (16, 200).
      EXPECT_EQ(picture.pixelColor(at * picture.devicePixelRatio()).rgb(), surface.rgb());
    }
    if (scheme == ColorScheme::light) {
      save(QStringLiteral("campaign-settings-running-light.png"));
    } else {
      save(QStringLiteral("campaign-settings-running-dark.png"));
    }
  }
}

TEST_F(CampaignViewTest, BackGoesToTheListByButtonAndByControlBracket) {
  serveCampaign(wholeCampaign());
  show();
  ASSERT_TRUE(loadedCampaign());
  Router *router = model->router();
  // Set to forward beforehand, so the -1 checked below can only come from going back.
  router->setDirection(1);
  QTest::keyClick(window.get(), Qt::Key_BracketLeft, Qt::ControlModifier);
  drainEvents();
  EXPECT_FALSE(router->campaign());
  EXPECT_EQ(router->direction(), -1);
  EXPECT_EQ(router->page(), Page::campaigns);

  // The same window gets a new view, and the forward direction is set again so that the button has
  // to prove the same as the key did.
  showAgain();
  router->setDirection(1);
  view->backButton()->click();
  EXPECT_FALSE(router->campaign());
  EXPECT_EQ(router->direction(), -1);
}

TEST_F(CampaignViewTest, ASubsequenceLinksToItsParentAndHasNoSubsequencesButtonOnceLoaded) {
  Campaign sub = wholeCampaign("c1", "Warm replies", CampaignStatus::draft);
  sub.parent = Campaign::Parent{QStringLiteral("c0"), 3, QStringLiteral("Spring outreach")};
  // Held back, so the header can be checked before the record says that this campaign has a
  // parent.
  server.on("GET", path("/c1")).json(200, sub.toJson()).hold();
  show();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  EXPECT_TRUE(view->subsequencesButton()->isVisible()) << "shown until the record comes";
  EXPECT_FALSE(view->parentLink()->isVisible());
  server.releaseAll();
  ASSERT_TRUE(loadedCampaign());
  EXPECT_FALSE(view->subsequencesButton()->isVisible());
  ASSERT_TRUE(view->parentLink()->isVisible());
  EXPECT_EQ(view->parentLink()->accessibleName(), QStringLiteral("Subsequence of Spring outreach"));
  EXPECT_EQ(TooltipModifier::of(view->parentLink())->text(),
            QStringLiteral("Open Spring outreach"));
  // Set to backward first: following the link counts as going forward and has to change it to 1.
  model->router()->setDirection(-1);
  QTest::mouseClick(view->parentLink(), Qt::LeftButton);
  EXPECT_EQ(model->router()->campaign(), QStringLiteral("c0"));
  EXPECT_EQ(model->router()->direction(), 1);
}

TEST_F(CampaignViewTest, TabsFollowTheStoreAndTheSubsequencesButtonOnlyOpensItsTab) {
  serveCampaign(wholeCampaign());
  show();
  ASSERT_TRUE(loadedCampaign());
  EXPECT_EQ(view->tabPills()->selection().toString(), QStringLiteral("sequence"));
  // The body's widget carries the object name "tab-" followed by the tab's name, which is how
  // these tests find out which tab is built.
  EXPECT_NE(view->body()->findChild<QWidget *>(QStringLiteral("tab-sequence")), nullptr);

  // Index 1 is the second pill, leads. The pills are one widget, so the click is aimed at the
  // middle of that item's rectangle.
  QTest::mouseClick(view->tabPills(), Qt::LeftButton, {},
                    view->tabPills()->itemRects()[1].center().toPoint());
  EXPECT_EQ(view->store()->tab(), CampaignTab::leads);
  // The store changes within the click itself, but the new tab's widget is looked for only after
  // the queued events have run.
  drainEvents();
  EXPECT_NE(view->body()->findChild<QWidget *>(QStringLiteral("tab-leads")), nullptr);

  view->subsequencesButton()->click();
  EXPECT_EQ(view->store()->tab(), CampaignTab::subsequences);
  EXPECT_TRUE(view->subsequencesButton()->isOn());
  // Subsequences has a button of its own and no pill, so the row has nothing to mark.
  EXPECT_EQ(view->tabPills()->selectedIndex(), -1) << "no pill is picked";
  view->subsequencesButton()->click();
  EXPECT_EQ(view->store()->tab(), CampaignTab::subsequences) << "it does not switch back";
}

TEST_F(CampaignViewTest, TheTabKeepsItsViewWhileTheRecordChangesAndAnotherTabBuildsAnew) {
  using namespace std::chrono_literals;
  serveCampaign(wholeCampaign());
  show();
  ASSERT_TRUE(loadedCampaign());
  // A watching pointer serves two checks: it must still be the same widget after the record
  // changes, and null after the tab changes.
  QPointer<QWidget> sequence = view->body()->findChild<QWidget *>(QStringLiteral("tab-sequence"));
  ASSERT_NE(sequence, nullptr);
  // Something the user is writing in the tab, with the caret in it and an undo history.
  auto *writing = new QLineEdit(sequence);
  writing->show();
  writing->setFocus();
  QTest::keyClicks(writing, QStringLiteral("Hello"));
  ASSERT_TRUE(writing->isUndoAvailable());

  // An autosave: its answer replaces the record.
  Campaign saved = wholeCampaign();
  // A version of its own makes the moment when the save's answer has replaced the record visible.
  saved.version = 5;
  server.on("PUT", path("/c1/steps")).json(200, saved.toJson());
  CampaignSequence *drafts = view->store()->sequence();
  QList<DraftStep> steps = drafts->steps();
  steps[0].variants[0].subject = QStringLiteral("Edited");
  drafts->setSteps(steps);
  // Changing the steps does not start a save; this call does, after a delay measured on the test
  // clock.
  drafts->scheduleSave();
  // Moves the clock past the delay without any real waiting.
  clock.advance(900ms);
  ASSERT_TRUE(waitUntil([this] { return count("PUT", path("/c1/steps")) == 1; }));
  // The count rises when the server gets the request, the version only when the answer has been
  // taken in, so each needs its own wait.
  ASSERT_TRUE(waitUntil([this] { return view->store()->campaign()->value()->version == 5; }));
  drainEvents();
  // A reload that brings a changed record.
  Campaign renamed = saved;
  renamed.name = QStringLiteral("Renamed elsewhere");
  serveCampaign(renamed);
  auto reloading = view->store()->refresh();
  Q_UNUSED(reloading);
  ASSERT_TRUE(waitUntil([this] {
    return view->store()->campaign()->value()->name == QStringLiteral("Renamed elsewhere");
  }));
  drainEvents();
  // The very same widget, not just one of the same name. Focus and undo history, checked next,
  // would be lost if the tab were rebuilt.
  EXPECT_EQ(view->body()->findChild<QWidget *>(QStringLiteral("tab-sequence")), sequence.data());
  EXPECT_EQ(QApplication::focusWidget(), writing);
  EXPECT_TRUE(writing->isUndoAvailable());

  // To leads and straight back with no events handled in between: even then the old widget is not
  // kept.
  view->store()->setTab(CampaignTab::leads);
  view->store()->setTab(CampaignTab::sequence);
  drainEvents();
  EXPECT_TRUE(sequence.isNull()) << "a change of tab builds the tab anew";
  EXPECT_NE(view->body()->findChild<QWidget *>(QStringLiteral("tab-sequence")), nullptr);
}

TEST_F(CampaignViewTest, CopyLinkNamesTheWorkspaceAndTheCampaignsNumberElseItsId) {
  for (const bool numbered : {true, false}) {
    SCOPED_TRACE(numbered ? "numbered" : "without a number");
    window.reset();
    Campaign campaign = wholeCampaign();
    if (!numbered) {
      // Without a number the link falls back to the id, giving a path that ends in /c1 instead of
      // /12.
      campaign.number.reset();
    }
    serveCampaign(campaign);
    show();
    ASSERT_TRUE(loadedCampaign());
    // Emptied, so a link left by an earlier pass cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    // Called only to open the menu that pick works on; the ids are not needed.
    moreIds();
    pick(QStringLiteral("link"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              model->environment().origin() + QStringLiteral("/w/north/campaigns/") +
                  (numbered ? QStringLiteral("12") : QStringLiteral("c1")));
    EXPECT_EQ(toastMessages().constLast(), QStringLiteral("Link copied"));
  }
}

TEST_F(CampaignViewTest, ACachedCampaignReopensAsItWasLeftWithoutLoadingAgain) {
  serveCampaign(wholeCampaign());
  show();
  ASSERT_TRUE(loadedCampaign());
  // The tab is kept in the store, so it outlives the view that leave waits to see destroyed.
  view->store()->setTab(CampaignTab::settings);
  leave();
  const qsizetype before = requestsTo("GET", path("/c1")).size();
  showAgain();
  drainEvents(10);
  // The session's cache still has the loaded store, so opening sends no second read, even after
  // more events have run.
  EXPECT_EQ(requestsTo("GET", path("/c1")).size(), before);
  EXPECT_EQ(view->tabPills()->selection().toString(), QStringLiteral("settings"));
  EXPECT_TRUE(view->titleButton()->isVisible()) << "the held record shows at once";
}

TEST_F(CampaignViewTest, LeavingDuringTheFirstLoadLoadsAgainNextTime) {
  server.on("GET", path("/c1")).json(200, wholeCampaign().toJson()).hold();
  show();
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  // The view goes away while its first load is still waiting for the answer.
  leave();
  server.releaseAll();
  // A load cut short must leave the store marked as not loaded. If it counted as loaded, coming
  // back would show a campaign without data and ask for nothing.
  ASSERT_TRUE(
      waitUntil([this] { return !CampaignsPageStore::of(*session)->campaign("c1")->loaded(); }));
  serveCampaign(wholeCampaign());
  showAgain();
  // One request from the abandoned visit and one from this one.
  ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", path("/c1")).size() == 2; }));
}

TEST_F(CampaignViewTest, DeleteGoesBackOnlyWhileThatCampaignIsStillOpen) {
  serveCampaign(wholeCampaign());
  // Held, so that the user can move to another campaign between the request and its answer.
  server.on("DELETE", path("/c1")).reply(204).hold();
  show();
  ASSERT_TRUE(loadedCampaign());
  moreIds();
  pick(QStringLiteral("delete"));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  // The user opened another campaign meanwhile: the delete does not take them back.
  model->router()->openCampaign(QStringLiteral("c5"));
  server.releaseAll();
  // The toast shows that the delete has finished, so the router is checked after the moment when
  // it could have gone back.
  ASSERT_TRUE(waitUntil([this] { return !toastMessages().isEmpty(); }));
  drainEvents();
  EXPECT_EQ(model->router()->campaign(), QStringLiteral("c5"));

  server.on("DELETE", path("/c1")).reply(204);
  // Opens c1 again from c5, this time to stay there until the delete is done.
  showAgain();
  // Set to forward first, so the -1 at the end shows that the delete went back to the list.
  model->router()->setDirection(1);
  moreIds();
  pick(QStringLiteral("delete"));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([this] { return !model->router()->campaign(); }));
  EXPECT_EQ(model->router()->direction(), -1);
}

TEST_F(CampaignViewTest, AfterDeleteAndUndoTheCampaignOpensAsTheServiceRestoredIt) {
  serveCampaign(wholeCampaign("c1", "Spring outreach", CampaignStatus::running));
  server.on("DELETE", path("/c1")).reply(204);
  // The service restores a running campaign paused.
  server.on("POST", path("/c1/restore"))
      .json(200, wholeCampaign("c1", "Spring outreach", CampaignStatus::paused).toJson());
  show();
  ASSERT_TRUE(loadedCampaign());
  moreIds();
  pick(QStringLiteral("delete"));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([this] { return !model->router()->campaign(); }));
  // The newest toast is the one for the delete. Its id is needed to run the Undo action as a click
  // on it would.
  const Toasts::Toast deleted = shownToasts().constLast();
  ASSERT_EQ(deleted.actionLabel, QStringLiteral("Undo"));
  model->toasts()->runAction(deleted.id);
  ASSERT_TRUE(waitUntil(
      [this] { return toastMessages().contains(QStringLiteral("Spring outreach restored")); }));

  // Counted after the restore, so only a read caused by opening the campaign again would change
  // it.
  const qsizetype reads = requestsTo("GET", path("/c1")).size();
  showAgain();
  ASSERT_TRUE(loadedCampaign());
  EXPECT_EQ(requestsTo("GET", path("/c1")).size(), reads) << "the held record, not a reload";
  EXPECT_EQ(view->statusWord()->accessibleName(), QStringLiteral("Paused"));
  // The header follows the restored record: a paused campaign offers Resume, where the running one
  // had offered Pause.
  ASSERT_TRUE(view->primaryButton()->isVisible());
  EXPECT_EQ(view->primaryButton()->title(), QStringLiteral("Resume"));
}

TEST_F(CampaignViewTest, DuplicateOpensTheCopy) {
  serveCampaign(wholeCampaign());
  server.on("POST", path("/c1/duplicate"))
      .json(200, bareCampaign("c2", "Spring outreach (copy)", CampaignStatus::draft).toJson());
  show();
  ASSERT_TRUE(loadedCampaign());
  moreIds();
  pick(QStringLiteral("duplicate"));
  // The copy gets its id from the server's answer, so the router can move to c2 only after the
  // request has come back.
  ASSERT_TRUE(waitUntil([this] { return model->router()->campaign() == QStringLiteral("c2"); }));
  // Opening the copy counts as going forward, unlike the return to the list after a delete.
  EXPECT_EQ(model->router()->direction(), 1);
}

} // namespace campaignviewtest
} // namespace vto::test
