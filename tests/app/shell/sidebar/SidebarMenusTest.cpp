/*
 * Reads the workspace and account menus as plain lists, without opening a window. A test seeds a
 * session, starts the app model and asks the static items() functions for entries, then compares
 * their labels or runs an entry's action and looks at the router, the session or the link opener
 * for its effect. The lists reflect the model at the moment of the call, so they are built after
 * the state they should show. The last test needs no model: it maps version strings to captions.
 */
#include "SidebarFixture.h"

#include "core/Router.h"
#include "platform/VersionLabel.h"

#include "api/Format.h"
#include "design/foundation/Icons.h"
#include "overlays/images/ExternalLink.h"

#include <QSignalSpy>
#include <QTimeZone>

namespace vto::test {
namespace sidebarmenustest {

// The entries of the two sidebar menus, built from the app model's state when they open.
class SidebarMenusTest : public SidebarFixture {
protected:
  // Seeds a session with north as the current workspace, then starts the model; seeding comes
  // first so that the model finds the session when it starts. An empty optional leaves the admin
  // flag unset, which is a case of its own beside true and false.
  AppModel &signedInAs(std::optional<bool> platformAdmin,
                       QList<WorkspaceSummary> workspaces = {workspace("north", "North Co"),
                                                             workspace("norway", "Norway & Fjords"),
                                                             workspace("south", "South Co")}) {
    StoredSession stored = session(std::move(workspaces), QStringLiteral("north"));
    stored.user.isPlatformAdmin = platformAdmin;
    seed(stored);
    // Left unanswered, so no user data from the service can take the place of the seeded flag
    // during a test.
    server.on("GET", "/api/v1/auth/me").stall();
    return start();
  }
};

TEST_F(SidebarMenusTest, WorkspaceEntriesFollowTheAdminFlag) {
  struct Case {
    const char *name;
    std::optional<bool> admin;
    QStringList labels;
  };
  // An absent flag must give the same list as false: only an explicit true adds the entry for a
  // new client workspace.
  const QList<Case> cases{
      {"admin",
       true,
       {"Workspaces", "North Co", "Norway & Fjords", "South Co", "---", "New client workspace",
        "Workspace settings"}},
      {"not admin",
       false,
       {"Workspaces", "North Co", "Norway & Fjords", "South Co", "---", "Workspace settings"}},
      {"flag absent",
       std::nullopt,
       {"Workspaces", "North Co", "Norway & Fjords", "South Co", "---", "Workspace settings"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AppModel &app = signedInAs(c.admin);
    const auto items = WorkspaceSwitcher::items(&app);
    EXPECT_EQ(labels(items), c.labels);
    const VtoMenuItem *north = entry(items, QStringLiteral("ws-north"));
    // Stops here if the entry or its mark is missing, since both are dereferenced below.
    ASSERT_TRUE(north && north->mark);
    EXPECT_TRUE(north->mark->current);
    EXPECT_FALSE(north->checked) << "the mark says it, not a check";
    EXPECT_FALSE(entry(items, QStringLiteral("ws-south"))->mark->current);
    EXPECT_EQ(entry(items, QStringLiteral("settings"))->icon, QString(Icons::settings));
    // Ends this model before the next case seeds another session; app and its entries must not be
    // used past this point.
    model.reset();
  }
}

TEST_F(SidebarMenusTest, WithoutAStoredSessionOnlyTheFixedEntriesRemain) {
  AppModel &app = start();
  // Nothing was seeded, so there are no workspaces to list and no address to show, yet settings
  // and signing out stay within reach.
  ASSERT_FALSE(app.stored());
  EXPECT_EQ(labels(WorkspaceSwitcher::items(&app)),
            (QStringList{"Workspaces", "---", "Workspace settings"}));
  const auto account = AccountMenu::items(&app, std::nullopt);
  EXPECT_EQ(labels(account),
            (QStringList{"Vantoro Credits", "Settings", "Help center", "What's new", "Sign out",
                         "---", AccountMenu::versionCaption()}));
}

TEST_F(SidebarMenusTest, SearchingKeepsMatchingWorkspaces) {
  AppModel &app = signedInAs(true);
  const auto items = WorkspaceSwitcher::items(&app);
  struct Case {
    QString query;
    QStringList rows;
  };
  // Matching ignores case and the blanks around the query: "  NOR " finds the same two names as
  // "nor". South Co does not contain it, and the "Workspaces" heading is not kept as a row either.
  const QList<Case> cases{
      {QStringLiteral("nor"), {"North Co", "Norway & Fjords"}},
      {QStringLiteral("  NOR "), {"North Co", "Norway & Fjords"}},
      {QStringLiteral("&"), {"Norway & Fjords"}},
      {QStringLiteral("zzz"), {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.query.toStdString());
    const MenuPanel::Sections sections = MenuPanel::sections(items, c.query);
    EXPECT_EQ(labels(sections.rows), c.rows);
    // The entries under the separator stay whatever is typed.
    EXPECT_EQ(labels(sections.foot), (QStringList{"New client workspace", "Workspace settings"}));
  }
}

TEST_F(SidebarMenusTest, AccountEntriesAndTheirActions) {
  AppModel &app = signedInAs(false);
  QList<QUrl> opened;
  // Collects links instead of opening a browser. The closure refers to the local list, so the
  // opener is reset at the end of the test.
  ExternalLink::setOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  const auto items = AccountMenu::items(&app, 12500);
  EXPECT_EQ(labels(items),
            (QStringList{"Vantoro Credits", "ada@example.com", "Settings", "Help center",
                         "What's new", "Sign out", "---", AccountMenu::versionCaption()}));
  EXPECT_EQ(entry(items, QStringLiteral("credits"))->hint, Format::num(12500));
  // Grouped as the user's locale groups digits.
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  // The fixed locale makes the separator certain; the check before it compares with Format::num()
  // and holds in any locale. constFirst() relies on the credits entry leading the list.
  EXPECT_EQ(AccountMenu::items(&app, 12500).constFirst().hint, QStringLiteral("12,500"));
  Format::resetEnvironment();
  EXPECT_EQ(entry(items, QStringLiteral("settings"))->hint, QStringLiteral("Ctrl+,"));
  EXPECT_FALSE(AccountMenu::items(&app, std::nullopt).constFirst().hint) << "no balance yet";

  struct Case {
    const char *id;
    SettingsTab tab;
  };
  for (const Case &c :
       {Case{"credits", SettingsTab::credits}, Case{"settings", SettingsTab::account}}) {
    // Leaves the settings page before each action, so that arriving there is the action's doing
    // and not left over from the previous pass.
    app.router()->go(Page::dashboard);
    entry(items, QString::fromLatin1(c.id))->action();
    EXPECT_EQ(app.router()->page(), Page::settings);
    EXPECT_EQ(app.router()->settingsTab(), c.tab);
  }
  // Both menus have an entry with the id "settings", but this one leads to the workspace tab and
  // the account menu's to the account tab.
  entry(WorkspaceSwitcher::items(&app), QStringLiteral("settings"))->action();
  EXPECT_EQ(app.router()->settingsTab(), SettingsTab::workspace);

  entry(items, QStringLiteral("help"))->action();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.constFirst(), AccountMenu::helpCenter());
  EXPECT_EQ(opened.constFirst().scheme(), QStringLiteral("https"));

  QSignalSpy whatsNew(&app, &AppModel::whatsNewRequested);
  entry(items, QStringLiteral("whatsnew"))->action();
  ASSERT_EQ(whatsNew.size(), 1);
  EXPECT_FALSE(whatsNew.at(0).at(0).toBool());
  ExternalLink::setOpener(nullptr);
}

TEST_F(SidebarMenusTest, ChoosingTheCurrentWorkspaceStaysAndAnotherSwitches) {
  server.on("PUT", "/api/v1/auth/me/workspace").reply(204);
  AppModel &app = signedInAs(false);
  const auto before = app.session();
  // Choosing the workspace already in use must leave the very same session in place, not build a
  // new one.
  entry(WorkspaceSwitcher::items(&app), QStringLiteral("ws-north"))->action();
  EXPECT_EQ(app.session(), before);
  entry(WorkspaceSwitcher::items(&app), QStringLiteral("ws-south"))->action();
  // Checked with no wait: the switch shows at once, without waiting for the service's answer to
  // the PUT.
  EXPECT_EQ(app.current()->slug, QStringLiteral("south"));
}

TEST(VersionCaptionTest, NamesTheVersionOfEachEdition) {
  struct Case {
    bool test;
    QString version;
    QString caption;
  };
  // The plain edition shows its version unchanged. The test edition drops the patch number and
  // raises the minor by one as a whole number, so 2.3.7 gives 2.4 and 12.9 gives 12.10, not 13.0.
  // A missing minor counts as 0, so 3 gives 3.1. A major below 2, or text that is no number, gives
  // 2.0.
  const QList<Case> cases{
      {false, "1.4", "Version 1.4"},          {true, "1.4", "Version 2.0 (Test)"},
      {true, "0", "Version 2.0 (Test)"},      {true, "2.3", "Version 2.4 (Test)"},
      {true, "2.3.7", "Version 2.4 (Test)"},  {true, "3", "Version 3.1 (Test)"},
      {true, "12.9", "Version 12.10 (Test)"}, {true, "beta", "Version 2.0 (Test)"},
      {false, "2.3.7", "Version 2.3.7"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AccountMenu::versionCaption(c.test, c.version), c.caption)
        << c.version.toStdString() << (c.test ? " test" : "");
  }
  EXPECT_FALSE(shortVersion().isEmpty());
}

} // namespace sidebarmenustest
} // namespace vto::test
