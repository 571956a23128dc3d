/*
 * Drives the account tab in a real window against a scripted server. A test seeds a session with
 * signedInWith, opens the tab with openTab, presses its controls and reads back labels, ticks,
 * requests and the model's current workspace. That order matters: openTab builds the window on the
 * model the sign-in started, and the row helpers read the tab openTab set last. A test that needs
 * a second session drops the window, then calls TearDown and SetUp itself.
 */
#include "settings/MembersTabFixture.h"

#include "overlays/widgets/CopyText.h"
#include "settings/account/AccountTab.h"
#include "settings/account/DeleteWorkspacesModal.h"
#include "settings/account/WorkspaceRow.h"
#include "settings/account/WorkspacesCard.h"

#include "core/Appearance.h"
#include "core/ports/UpdaterPort.h"

#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "overlays/images/UserAvatar.h"
#include "overlays/menus/TooltipModifier.h"
#include "platform/BundleInfo.h"
#include "platform/StandardDefaults.h"

#include "support/LookChecks.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace vto::test {
namespace accounttabtest {

// An updater that says what it is told and counts the checks asked of it.
class RecordingUpdater final : public UpdaterPort {
public:
  // The state stays idle throughout, so the two flags below are what a test varies.
  UpdaterState state() const override { return UpdaterState::idle(); }
  void primaryAction() override {}
  bool hasController() const override { return controller; }
  bool canCheckForUpdates() const override { return canCheck; }
  // Counts instead of checking, so a test can tell a click that got through from one that was
  // swallowed.
  void checkForUpdates() override { ++checks; }
  bool controller = true;
  bool canCheck = true;
  int checks = 0;
};

// Adds the tab and its lookups to the members fixture, and pins two process-wide settings, the
// stored theme and the default locale, for the length of a test.
class AccountTabTest : public MembersTabFixture {
protected:
  void SetUp() override {
    MembersTabFixture::SetUp();
    // Removed before as well as after a test: a theme left in the defaults would otherwise decide
    // the scheme the next session starts with.
    StandardDefaults::remove("vto-theme");
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  }
  void TearDown() override {
    StandardDefaults::remove("vto-theme");
    // The default locale belongs to the whole process, so the C locale is put back for tests
    // outside this fixture.
    QLocale::setDefault(QLocale::c());
    MembersTabFixture::TearDown();
  }

  // Signed in with `workspaces`, `currentSlug` open.
  AppModel &signedInWith(QList<WorkspaceSummary> workspaces, const QString &currentSlug,
                         const QString &name = QStringLiteral("Ada Lovelace"),
                         std::optional<bool> platformAdmin = std::nullopt) {
    StoredSession stored = session(workspaces, currentSlug);
    stored.user.name = name;
    // Three states reach the tab: true, false, and nullopt for a session that says nothing about
    // it.
    stored.user.isPlatformAdmin = platformAdmin;
    seed(stored);
    // Scripted before start(), so a session request made while starting stays open and can't
    // replace the seeded workspaces. A test that wants a refresh to finish gives this path a new
    // reply first.
    server.on("GET", mePath).stall();
    AppModel &app = start();
    EXPECT_TRUE(app.session());
    return app;
  }

  // Puts a new AccountTab into the window on each call, but makes the window once and keeps it
  // until a test resets it. After window.reset() the `account` pointer must not be used until this
  // has run again.
  AccountTab &openTab() {
    if (!window) {
      window = std::make_unique<MainWindow>(model.get());
      // QWidget::resize is held to the minimum size, so the minimum is lowered first to let 1000
      // by 1000 stand.
      window->setMinimumSize(QSize(100, 100));
      window->resize(1000, 1000);
    }
    account = new AccountTab(model.get());
    window->overlayHost()->setContent(account);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    return *account;
  }

  // Follows `account` without a check, so openTab must have run.
  WorkspacesCard &card() const { return *account->workspacesCard(); }

  QStringList rowNames() const {
    QStringList names;
    for (const WorkspaceRow *row : card().rows()) {
      names << row->workspace().name;
    }
    return names;
  }

  // Matches the exact name, case included, and gives nullptr when no row has it. Callers use the
  // result directly, so the list must be open and the name in it.
  WorkspaceRow *row(const QString &name) const {
    for (WorkspaceRow *row : card().rows()) {
      if (row->workspace().name == name) {
        return row;
      }
    }
    return nullptr;
  }

  // Gives nullptr both when no modal is up and when the modal holds some other content, since
  // qobject_cast fails on another type.
  DeleteWorkspacesModal *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<DeleteWorkspacesModal *>(modal->content()) : nullptr;
  }

  // Works on its own copy. A plain workspace() counts as owned, as the "Owner" header below shows,
  // so other roles are made here.
  static WorkspaceSummary as(WorkspaceSummary workspace, const Role &role) {
    workspace.role = role;
    return workspace;
  }

  // The tab opened last; replaced by openTab.
  AccountTab *account = nullptr;
};

TEST_F(AccountTabTest, TheVersionTextByFlavourAndKeys) {
  struct Case {
    const char *name;
    QVariantMap keys;
    bool test;
    QString text;
  };
  // The test flavour names the next version, one minor step up with a carry: 1.9 gives 2.0, 3.4
  // gives 3.5, and "Test" stands where the build number would. Outside it a missing version or
  // build reads as 0.
  const Case cases[] = {
      {"a normal build",
       {{"CFBundleShortVersionString", "2.3"}, {"CFBundleVersion", "41"}},
       false,
       "Version 2.3 (41)"},
      {"the test flavour at 1.9",
       {{"CFBundleShortVersionString", "1.9"}},
       true,
       "Version 2.0 (Test)"},
      {"the test flavour at 3.4",
       {{"CFBundleShortVersionString", "3.4"}},
       true,
       "Version 3.5 (Test)"},
      {"no build", {{"CFBundleShortVersionString", "2.3"}}, false, "Version 2.3 (0)"},
      {"nothing at all", {}, false, "Version 0 (0)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AccountTab::versionText(BundleInfo{c.keys}, c.test), c.text);
  }
}

// The button needs a port, a controller and leave to check, all three. Lacking one, it is disabled
// and its tooltip gives the reason; when enabled, the tooltip is empty.
TEST_F(AccountTabTest, CheckForUpdatesFollowsTheController) {
  signedInWith({workspace("north")}, "north");
  RecordingUpdater updater;
  struct Case {
    const char *name;
    UpdaterPort *port;
    bool controller;
    bool canCheck;
    bool enabled;
    QString tooltip;
  };
  const Case cases[] = {
      {"no updater", nullptr, false, false, false, AccountTab::updatesTooltip()},
      {"no controller", &updater, false, false, false, AccountTab::updatesTooltip()},
      {"a controller that can check", &updater, true, true, true, QString()},
      {"a check under way", &updater, true, false, false, AccountTab::updatesTooltip()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Flags and port are set before openTab, so each case is read from a tab built in that state.
    updater.controller = c.controller;
    updater.canCheck = c.canCheck;
    model->setUpdater(c.port);
    AccountTab &tab = openTab();
    EXPECT_EQ(tab.updateButton()->isEnabled(), c.enabled);
    EXPECT_EQ(tab.updateTooltip(), c.tooltip);
    EXPECT_EQ(TooltipModifier::of(tab.updateButton())->text(), c.tooltip);
    // One updater serves all the cases and its count is never reset, so the click is measured
    // against the count just before it. It may rise by 1 in the third case alone.
    const int before = updater.checks;
    tab.updateButton()->click();
    EXPECT_EQ(updater.checks, before + (c.enabled ? 1 : 0));
  }
  // The updater is a local of this test while the model lives on in the fixture, so the model has
  // to let go of it before the test returns.
  model->setUpdater(nullptr);

  QSignalSpy asked(model.get(), &AppModel::whatsNewRequested);
  account->whatsNewButton()->click();
  // Asserted rather than expected, because first() on an empty spy would be out of range.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().first().toBool(), false);
}

TEST_F(AccountTabTest, TheSignedInCardAndSignOut) {
  signedInWith({workspace("north")}, "north", QString(), false);
  AccountTab &tab = openTab();
  EXPECT_EQ(tab.nameLine()->text(), "ada@example.com") << "an empty name shows the e-mail";
  EXPECT_TRUE(tab.emailLine()->isVisible());
  EXPECT_EQ(tab.emailLine()->text(), "ada@example.com");
  EXPECT_FALSE(tab.adminBadge()->isVisible()) << "false shows no badge";
  // The window was built on the model, so it goes before the teardown. The framework calls SetUp
  // first and TearDown last; the pair by hand in between keeps them balanced and gives the second
  // half a fresh session.
  window.reset();
  TearDown();
  SetUp();

  signedInWith({workspace("north")}, "north", QStringLiteral("Ada Lovelace"), true);
  AccountTab &admin = openTab();
  EXPECT_EQ(admin.nameLine()->text(), "Ada Lovelace");
  EXPECT_TRUE(admin.adminBadge()->isVisible());

  // Each theme is stored and recolours at once.
  for (const auto &[label, raw, scheme] : {std::tuple{"Light", "light", ColorScheme::light},
                                           std::tuple{"Dark", "dark", ColorScheme::dark},
                                           std::tuple{"System", "system", ColorScheme::light}}) {
    SCOPED_TRACE(label);
    admin.appearanceSelect()->click();
    settle();
    // pick works on an open menu, hence the click and the settle before it.
    pick(label);
    // The defaults keep the raw word, "dark", while the select's value is the label, "Dark".
    EXPECT_EQ(StandardDefaults::value("vto-theme").toString(), raw);
    EXPECT_EQ(admin.appearanceSelect()->value(), label);
    // What "System" resolves to depends on the machine, so the scheme is compared for the two
    // fixed themes.
    if (QString(raw) != "system") {
      EXPECT_EQ(ThemeEnvironment::shared().scheme(), scheme);
    }
  }

  server.on("POST", "/api/v1/auth/logout").reply(204);
  admin.signOutButton()->click();
  // Signing out ends some time after the click. The model must have dropped its session and the
  // work settled before the keychain is read, or the item might still be there.
  ASSERT_TRUE(waitUntil([&] { return !model->stored(); }));
  ASSERT_TRUE(settled());
  EXPECT_FALSE(keychainSession().has_value()) << "the keychain item is gone";
}

TEST_F(AccountTabTest, TheCardsHeaderAndOrder) {
  signedInWith({workspace("north", "North")}, "north");
  openTab();
  // With a single workspace the role stands alone, and there is nothing to switch to or manage.
  EXPECT_EQ(card().headerRole()->text(), "Owner");
  EXPECT_EQ(card().switcher(), nullptr);
  EXPECT_EQ(card().manageButton(), nullptr);
  window.reset();
  TearDown();
  SetUp();

  // Given out of order on purpose, so the order of the rows must come from the card.
  signedInWith({as(workspace("zeta", "zeta"), Role::admin), workspace("beta", "beta"),
                workspace("alpha", "Alpha"), workspace("eclair", "\u00c9clair")},
               "zeta");
  openTab();
  EXPECT_EQ(card().headerName()->text(), "zeta");
  EXPECT_EQ(card().headerRole()->text(), "Admin, one of 4 workspaces");
  ASSERT_NE(card().switcher(), nullptr);
  card().manageButton()->click();
  settle();
  EXPECT_EQ(rowNames(), (QStringList{"zeta", "Alpha", "beta", "\u00c9clair"}))
      << "the current first, then by name whatever the case and accents";
  EXPECT_EQ(card().manageButton()->title(), "Close");

  // The current one changes nothing; another row switches.
  row("zeta")->click();
  // Gives a mistaken switch time to happen before the slug is checked.
  settle();
  EXPECT_EQ(model->current()->slug, "zeta");
  row("beta")->click();
  ASSERT_TRUE(waitUntil([&] { return model->current()->slug == "beta"; }));
  settle();
  // The list is sorted anew after a switch: beta now leads and zeta falls back among the names.
  EXPECT_EQ(rowNames().constFirst(), "beta");

  // The switcher: its items, checked on the current one.
  card().switcher()->click();
  settle();
  EXPECT_EQ(menuLabels(), (QStringList{"beta*", "Alpha", "\u00c9clair", "zeta"}));
  pick("Alpha");
  ASSERT_TRUE(waitUntil([&] { return model->current()->slug == "alpha"; }));
}

TEST_F(AccountTabTest, BulkModeTicksOnlyOwnedWorkspaces) {
  // Nothing here is owned, so bulk mode opens but offers nothing to tick: no "select all", a
  // disabled delete button and an explaining line.
  signedInWith(
      {as(workspace("north", "North"), Role::admin), as(workspace("south", "South"), Role::member)},
      "north");
  openTab();
  card().manageButton()->click();
  card().editButton()->click();
  settle();
  EXPECT_EQ(card().bulkLine()->text(), "Tick the workspaces you own to delete them");
  EXPECT_EQ(card().selectAllButton(), nullptr);
  EXPECT_FALSE(card().deleteButton()->isEnabled());
  WorkspaceRow *south = row("South");
  EXPECT_FALSE(south->isActionable());
  EXPECT_DOUBLE_EQ(south->tickBox()->opacity(), 0.35);
  EXPECT_EQ(south->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(TooltipModifier::of(south)->text(), "Only an owner can delete a workspace.");
  // The click must leave the picked set empty, not merely look disabled.
  south->click();
  EXPECT_TRUE(card().picked().isEmpty());
  window.reset();
  TearDown();
  SetUp();

  signedInWith({workspace("north", "North"), workspace("south", "South"), workspace("west", "West"),
                as(workspace("east", "East"), Role::viewer)},
               "north");
  openTab();
  card().manageButton()->click();
  card().editButton()->click();
  card().selectAllButton()->click();
  settle();
  // Four rows, three owned: "select all" passes over East, where the user is a viewer.
  EXPECT_EQ(card().picked().size(), 3);
  EXPECT_EQ(card().bulkLine()->text(), "3 selected");
  EXPECT_EQ(card().selectAllButton()->title(), "Clear");
  // The same button now clears, since everything that can be ticked is ticked.
  card().selectAllButton()->click();
  EXPECT_TRUE(card().picked().isEmpty());
  row("South")->click();
  // A single tick goes without a number; the count appears from two on.
  EXPECT_EQ(card().deleteButton()->title(), "Delete\u2026");
  row("West")->click();
  EXPECT_EQ(card().deleteButton()->title(), "Delete 2\u2026");

  // "Close" while ticked resets.
  card().manageButton()->click();
  // The first click closed the list, this one opens it again, to show that bulk mode and its ticks
  // did not survive the closing.
  card().manageButton()->click();
  settle();
  EXPECT_FALSE(card().isBulk());
  EXPECT_TRUE(card().picked().isEmpty());
  EXPECT_NE(card().editButton(), nullptr);
}

TEST_F(AccountTabTest, TheModalsTextsAndARunWithOneFailure) {
  signedInWith({workspace("north", "North"), workspace("south", "South"), workspace("west", "West"),
                workspace("east", "East")},
               "north");
  openTab();
  const QList<WorkspaceSummary> one{workspace("south", "South")};
  // One workspace is called by its name, several by their number.
  EXPECT_EQ(DeleteWorkspacesModal::title(one), "Delete South?");
  EXPECT_EQ(DeleteWorkspacesModal::warning(one),
            "Connected inboxes in it stop sending at once. Members lose access as soon as you "
            "confirm.");
  const QList<WorkspaceSummary> three = {workspace("south"), workspace("west"), workspace("east")};
  EXPECT_EQ(DeleteWorkspacesModal::title(three), "Delete 3 workspaces?");
  EXPECT_EQ(DeleteWorkspacesModal::description(three),
            "Every campaign, lead, mailbox and message in them goes with them. Type DELETE to "
            "confirm.");

  card().manageButton()->click();
  card().editButton()->click();
  for (const QString name : {"South", "West", "East"}) {
    row(name)->click();
  }
  card().deleteButton()->click();
  settle();
  DeleteWorkspacesModal *modal = shownModal();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->deleteButton()->title(), "Delete 3 workspaces");
  // Cancel keeps the ticks and bulk mode.
  modal->cancelButton()->click();
  settle();
  EXPECT_EQ(shownModal(), nullptr);
  EXPECT_TRUE(card().isBulk());
  EXPECT_EQ(card().picked().size(), 3);

  card().deleteButton()->click();
  settle();
  modal = shownModal();
  ASSERT_NE(modal, nullptr);
  for (const QString typed : {"delete", " DELETE"}) {
    // keyClicks adds to what is there, so the field is emptied first. Otherwise the second try
    // would read "delete DELETE" and prove nothing about the leading space.
    modal->field()->editor()->clear();
    QTest::keyClicks(modal->field()->editor(), typed);
    EXPECT_FALSE(modal->deleteButton()->isEnabled());
    // Return is a second way to confirm and must obey the same exact match as the button.
    QTest::keyClick(modal->field()->editor(), Qt::Key_Return);
    EXPECT_FALSE(modal->isBusy());
  }
  server.on("DELETE", "/api/v1/w/south/").reply(204);
  // West fails between two that succeed, so the run has to go on past an error to reach East.
  server.on("DELETE", "/api/v1/w/west/").reply(500);
  server.on("DELETE", "/api/v1/w/east/").reply(204);
  // Replaces the stalled reply from the sign-in, and lists what the server still holds after the
  // run: North and the undeleted West.
  server.on("GET", mePath)
      .json(200, meJson({workspace("north", "North"), workspace("west", "West")}));
  modal->field()->editor()->clear();
  QTest::keyClicks(modal->field()->editor(), "DELETE");
  EXPECT_TRUE(modal->deleteButton()->isEnabled());
  QTest::keyClick(modal->field()->editor(), Qt::Key_Return);
  // Return has already started the run. A second start must do nothing, which the single DELETE
  // for South confirms.
  modal->run();
  ASSERT_TRUE(waitUntil([&] { return shownModal() == nullptr; }));
  settle();
  EXPECT_EQ(count("DELETE", "/api/v1/w/south/"), 1);
  const QStringList toasts = [&] {
    QStringList out;
    for (const Toasts::Toast &toast : model->toasts()->toasts()) {
      out << toast.message;
    }
    return out;
  }();
  // Three were asked for and one failed, so the summary counts 2 and the failure gets a toast of
  // its own.
  EXPECT_TRUE(toasts.contains("2 workspaces deleted.")) << toasts.join('|').toStdString();
  EXPECT_TRUE(toasts.contains("Couldn't delete WEST.") || toasts.contains("Couldn't delete West."))
      << toasts.join('|').toStdString();
  // Bulk mode ends even after a partial failure, and West does not stay ticked.
  EXPECT_FALSE(card().isBulk());
  EXPECT_TRUE(card().picked().isEmpty());
}

TEST_F(AccountTabTest, DeletingTheCurrentWorkspaceMovesToAnotherAndTicksFollowTheSession) {
  signedInWith(
      {workspace("north", "North"), workspace("south", "South"), workspace("west", "West")},
      "north");
  openTab();
  card().manageButton()->click();
  card().editButton()->click();
  row("West")->click();
  row("North")->click();
  EXPECT_EQ(card().picked().size(), 2);

  // A refresh that drops a ticked workspace drops its tick.
  server.on("GET", mePath)
      .json(200, meJson({workspace("north", "North"), workspace("south", "South")}));
  // The refresh runs to its end here, so the ticks are compared with the new list.
  finish(model->refreshSession());
  settle();
  // Ticks are kept by id, not by slug or name.
  EXPECT_EQ(card().picked(), (QSet<QString>{"north-id"}));

  server.on("DELETE", "/api/v1/w/north/").reply(204);
  // Scripted before the delete, so the refresh that follows finds North gone.
  server.on("GET", mePath).json(200, meJson({workspace("south", "South")}));
  card().deleteButton()->click();
  settle();
  ASSERT_NE(shownModal(), nullptr);
  // A title naming one workspace confirms that West's dropped tick does not reach the modal.
  EXPECT_EQ(model->overlays()->modal()->title, "Delete North?");
  QTest::keyClicks(shownModal()->field()->editor(), "DELETE");
  shownModal()->deleteButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shownModal() == nullptr; }));
  // Waited for apart from the modal, because the card shrinks when the refreshed session arrives,
  // which need not be the moment the modal closes.
  ASSERT_TRUE(waitUntil([&] { return card().workspaces().size() == 1; }));
  settle();
  ASSERT_TRUE(model->current());
  EXPECT_EQ(model->current()->slug, "south") << "another workspace is current";
}

// Pictures: the tab as platform admin, the card collapsed, opened and in bulk mode, the modal.
TEST_F(AccountTabTest, PicturesInBothSchemes) {
  // Each scheme gets its own sign-in, window and teardown, so nothing opened or ticked in light
  // carries over to dark.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    signedInWith({workspace("north", "North Co"), as(workspace("south", "South Co"), Role::admin),
                  workspace("west", "West Co")},
                 "north", QStringLiteral("Ada Lovelace"), true);
    // Set before the tab is built, so the first picture already has the scheme.
    model->appearance()->setTheme(scheme == ColorScheme::dark ? Appearance::Theme::dark
                                                              : Appearance::Theme::light);
    openTab();
    save("account-collapsed", scheme);
    EXPECT_TRUE(shownRight(window.get()));
    card().manageButton()->click();
    save("account-opened", scheme);
    // The opened card lists every workspace, one row under another inside the card.
    QList<const QWidget *> rows;
    for (const WorkspaceRow *shown : card().rows()) {
      EXPECT_TRUE(inside(shown, &card()));
      rows.append(shown);
    }
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(apart(rows));
    EXPECT_TRUE(laidOut(window.get()));
    card().editButton()->click();
    row("West Co")->click();
    row("North Co")->click();
    save("account-bulk", scheme);
    // In bulk mode each row holds its tick box, and the bar's line and buttons stand apart.
    for (const WorkspaceRow *shown : card().rows()) {
      // Asserted, since the next line goes through the pointer.
      ASSERT_TRUE(shown->tickBox());
      EXPECT_TRUE(inside(shown->tickBox(), shown));
    }
    EXPECT_TRUE(apart({card().bulkLine(), card().deleteButton(), card().doneButton()}));
    EXPECT_TRUE(shownRight(window.get()));
    card().deleteButton()->click();
    save("account-modal", scheme);
    EXPECT_TRUE(modalOver(window->overlayHost()));
    EXPECT_TRUE(laidOut(window.get()));
    // The modal is dismissed before its window goes, and the window before the model.
    model->overlays()->dismiss();
    window.reset();
    TearDown();
    SetUp();
  }
}

} // namespace accounttabtest
} // namespace vto::test
