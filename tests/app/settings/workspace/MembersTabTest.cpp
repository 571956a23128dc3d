/*
 * Drives the members tab against a scripted server and checks what its rows, toasts and requests
 * do. A test signs in with a role, scripts the replies, loads the settings store and only then
 * opens the tab, since the controls depend on the role and the loaded rows. Actions then go
 * through row controls, menus and the confirm dialog, and results are read from the tables, the
 * store's busy set and the request counts. Held replies freeze a request midway so that the state
 * in between can be checked. Tests that loop over roles or schemes rebuild the fixture by hand
 * after each pass.
 */
#include "settings/MembersTabFixture.h"

#include "settings/workspace/MemberColumns.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"

#include "support/LookChecks.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vto::test {
namespace memberstabtest {

class MembersTabTest : public MembersTabFixture {};

// What each role sees: the invite bar, each member row's role select (its items) or plain role,
// the remove control, the revoke control and the empty invites text.
TEST_F(MembersTabTest, TheUsersRoleDecidesEveryControl) {
  // One role's expectations. A trailing * in a menu label marks the role the member has now, as in
  // "Member*" for "um". A row missing from `menus` is not checked at all, which differs from an
  // empty list: that one demands plain text.
  struct Case {
    const char *name;
    Role role;
    bool bar;
    // Per member row ("uo", "ua", "um", "uv", "u1"): the role menu's rows, none for plain text.
    std::map<QString, QStringList> menus;
    // Compared only for rows that are keys of `menus`. "u1" is a key in each case but is never
    // listed here, so that row must offer no remove control, even to an owner.
    QStringList removable;
    bool revoke;
  };
  const QStringList all{"Owner", "Admin", "Member", "Viewer"};
  const QStringList lower{"Member", "Viewer"};
  const std::vector<Case> cases{
      {"owner",
       Role::owner,
       true,
       {{"uo", {"Owner*", "Admin", "Member", "Viewer"}},
        {"ua", {"Owner", "Admin*", "Member", "Viewer"}},
        {"um", {"Owner", "Admin", "Member*", "Viewer"}},
        {"uv", {"Owner", "Admin", "Member", "Viewer*"}},
        {"u1", {}}},
       {"uo", "ua", "um", "uv"},
       true},
      {"admin",
       Role::admin,
       true,
       {{"uo", {}},
        {"ua", {}},
        {"um", {"Member*", "Viewer"}},
        {"uv", {"Member", "Viewer*"}},
        {"u1", {}}},
       {"um", "uv"},
       true},
      {"member", Role::member, false, {{"uo", {}}, {"um", {}}, {"u1", {}}}, {}, false},
      {"viewer", Role::viewer, false, {{"uo", {}}, {"uv", {}}, {"u1", {}}}, {}, false},
      {"a role the app does not know",
       Role(QStringLiteral("auditor")),
       false,
       {{"uo", {}}, {"um", {}}, {"u1", {}}},
       {},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    signedIn(c.role);
    load(everyone(c.role.rawValue), {inviteJson("i1", "bo@example.com")});
    MembersTab &shown = open();
    EXPECT_EQ(shown.inviteButton() != nullptr, c.bar);
    ASSERT_EQ(members().rowCount(), 5);
    for (const auto &[key, menu] : c.menus) {
      SCOPED_TRACE(qPrintable(key));
      // The click reports whether there was a select to open, so plain text must give false and
      // leave no menu labels behind.
      const bool select = clickPiece(key, QStringLiteral("role"));
      EXPECT_EQ(select, !menu.isEmpty());
      EXPECT_EQ(menuLabels(), menu);
      // Without this, an open menu would still supply its labels when the next row is plain text,
      // and that row's comparison with an empty list would fail.
      model->overlays()->closeMenu();
      VtoIconButton *remove = actionButton(members(), key);
      EXPECT_EQ(remove != nullptr, c.removable.contains(key));
    }
    EXPECT_EQ(actionButton(invites(), "i1") != nullptr, c.revoke);

    // The empty invites text by the gate.
    load(everyone(c.role.rawValue), {});
    settle();
    EXPECT_TRUE(texts(shown.invitesCard())
                    .contains(c.bar
                                  ? "Invite a teammate by email. They sign in with Google to join."
                                  : "Admins invite teammates by email."));
    // The framework runs SetUp and TearDown once around the whole body, so each role gets its own
    // round here. The window goes first because its tab works on the store and model of the
    // fixture. Ending on SetUp leaves the fixture ready for the framework's final TearDown.
    // `shown` must not be used past this point.
    window.reset();
    tab = nullptr;
    TearDown();
    SetUp();
  }
}

TEST_F(MembersTabTest, OwnRowCarriesTheBadgeAndNamesFallBackToTheAddress) {
  signedIn(Role::owner);
  QJsonObject unnamed = memberJson("un", "member");
  QJsonObject emptyName = memberJson("ue", "member");
  emptyName.insert("name", "");
  QJsonObject seen = memberJson("us", "viewer", "Sam");
  seen.insert("lastSignInAt", "2026-03-01T10:00:00Z");
  load({memberJson("u1", "owner", "Ada"), unnamed, emptyName, seen}, {});
  open();
  EXPECT_EQ(MemberColumns::displayName(memberOf(unnamed)), "un@example.com");
  EXPECT_EQ(MemberColumns::displayName(memberOf(emptyName)), "ue@example.com");
  VtoIconButton *remove = actionButton(members(), "un");
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->label(), "Remove un@example.com");
  EXPECT_EQ(MemberColumns::lastSignIn(memberOf(unnamed), clock.now()), "Never");
  // Checked only as different from "Never", so the wording of the elapsed time can change without
  // breaking this test.
  EXPECT_NE(MemberColumns::lastSignIn(memberOf(seen), clock.now()), "Never");
  EXPECT_EQ(actionButton(members(), "us")->label(), "Remove Sam");

  // The e-mail cell copies the address.
  ASSERT_TRUE(clickPiece("us", QStringLiteral("email")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "us@example.com");
}

TEST_F(MembersTabTest, APickedRoleSendsOnePatchWhileTheRowShowsItsRing) {
  signedIn(Role::owner);
  load(everyone("owner"), {});
  open();
  ASSERT_TRUE(clickPiece("um", QStringLiteral("role")));
  // A baseline for two checks: picking the current role must leave it unchanged, and the later
  // total of before + 1 would also expose a request from that first pick that arrived late.
  const qsizetype before = count("PATCH", membersPath + "/um");
  pick("Member");
  EXPECT_EQ(count("PATCH", membersPath + "/um"), before) << "the same role sends nothing";

  // Holding the reply keeps the change in flight, so the busy row can be examined for as long as
  // needed until releaseAll().
  server.on("PATCH", membersPath + "/um").json(200, memberJson("um", "admin", "Mae")).hold().once();
  ASSERT_TRUE(clickPiece("um", QStringLiteral("role")));
  pick("Admin");
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_TRUE(settings().busy().contains("um"));
  EXPECT_FALSE(clickPiece("um", QStringLiteral("role"))) << "the select is disabled while busy";
  // This pointer is read again after the reply, so the row's actions widget has to survive the
  // update and swap the ring and the button inside itself.
  QWidget *actions = hover(members(), "um");
  ASSERT_NE(actions, nullptr);
  ASSERT_NE(actions->findChild<LoadingRing *>(), nullptr);
  // isVisibleTo() asks whether the child would show if `actions` did, so the answer does not
  // depend on the pointer still hovering over the row.
  EXPECT_TRUE(actions->findChild<LoadingRing *>()->isVisibleTo(actions));
  EXPECT_FALSE(actions->findChild<VtoIconButton *>()->isVisibleTo(actions));

  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return settings().busy().isEmpty(); }));
  settle();
  EXPECT_EQ(count("PATCH", membersPath + "/um"), before + 1);
  EXPECT_EQ(everyToast.constLast(), "Mae is now admin.");
  EXPECT_FALSE(actions->findChild<LoadingRing *>()->isVisibleTo(actions));
  ASSERT_TRUE(clickPiece("um", QStringLiteral("role")));
  EXPECT_EQ(menuLabels(), (QStringList{"Owner", "Admin*", "Member", "Viewer"}));
  model->overlays()->closeMenu();
}

TEST_F(MembersTabTest, RemoveAsksFirstAndRevokeDoesNot) {
  signedIn(Role::owner);
  load(everyone("owner"), {inviteJson("i1", "bo@example.com"), inviteJson("i2", "cy@example.com")});
  open();

  actionButton(members(), "um")->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Remove Mae?");
  answerConfirm(false);
  settle();
  EXPECT_EQ(count("DELETE", membersPath + "/um"), 0) << "Cancel sends nothing";

  server.on("DELETE", membersPath + "/um").reply(204);
  actionButton(members(), "um")->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  ASSERT_TRUE(waitUntil([&] { return members().rowCount() == 4; }));
  EXPECT_EQ(count("DELETE", membersPath + "/um"), 1);

  // A refused revoke keeps the row; a taken one removes it without a reload.
  const qsizetype reads = count("GET", invitesPath);
  server.on("DELETE", invitesPath + "/i1").reply(500).once();
  actionButton(invites(), "i1")->click();
  EXPECT_FALSE(confirmShown()) << "no confirmation";
  // The request is awaited first because the busy set could also be empty before the revoke has
  // begun; the second wait alone might then pass too early.
  ASSERT_TRUE(waitUntil([&] { return count("DELETE", invitesPath + "/i1") == 1; }));
  ASSERT_TRUE(waitUntil([&] { return settings().busy().isEmpty(); }));
  settle();
  EXPECT_EQ(invites().rowCount(), 2);
  server.on("DELETE", invitesPath + "/i1").reply(204);
  actionButton(invites(), "i1")->click();
  ASSERT_TRUE(waitUntil([&] { return invites().rowCount() == 1; }));
  EXPECT_EQ(invites().rowAt(0).id, "i2");
  EXPECT_EQ(count("GET", invitesPath), reads);
}

TEST_F(MembersTabTest, TheErrorStateShowsOnlyWhileNoMembersAreHeld) {
  signedIn(Role::admin);
  server.on("GET", settingsBase).json(200, workspaceDetailJson());
  // Only the members and invites reads fail. The workspace itself loads, so the error state has to
  // come from the missing members.
  server.on("GET", membersPath).reply(500).once();
  server.on("GET", invitesPath).reply(500).once();
  finish(settings().load());
  MembersTab &shown = open();
  ASSERT_NE(shown.errorState(), nullptr);
  EXPECT_TRUE(shown.errorState()->isVisible());
  EXPECT_FALSE(members().isVisible());
  EXPECT_NE(shown.inviteButton(), nullptr) << "the bar stays for admins";
  EXPECT_TRUE(invites().isVisible());
  EXPECT_FALSE(invites().isLoading()) << "the invites have no error state of their own";
  // No value means the invites were never loaded, which is distinct from a loaded, empty list.
  EXPECT_FALSE(invites().rows().has_value());

  // Retry: the loading table in its place.
  server.on("GET", membersPath).json(200, memberPageJson(everyone("admin"))).hold().once();
  // Answered without a hold, so the one held request awaited below is the members read.
  server.on("GET", invitesPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  shown.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  settle();
  EXPECT_FALSE(shown.errorState()->isVisible());
  EXPECT_TRUE(members().isVisible());
  EXPECT_TRUE(members().isLoading());
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return members().rowCount() == 5; }));

  // A failing reload with members held keeps the table.
  server.on("GET", membersPath).reply(500).once();
  // Five members are held by now, so this failure must not bring back the error state that the
  // same reply caused at the start.
  finish(settings().load());
  settle();
  EXPECT_FALSE(shown.errorState()->isVisible());
  EXPECT_EQ(members().rowCount(), 5);
}

// Pictures to look at: owner, admin and viewer views, loading, error and empty invites.
TEST_F(MembersTabTest, PicturesInBothSchemes) {
  // Every state keeps its parts inside their cards, uncut, on the card fill of the scheme.
  const auto looksRight = [this] { EXPECT_TRUE(shownRight(window.get())); };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    signedIn(Role::owner);
    model->appearance()->setTheme(scheme == ColorScheme::dark ? Appearance::Theme::dark
                                                              : Appearance::Theme::light);
    QJsonObject seen = memberJson("uo", "owner", "Olga Ortiz");
    seen.insert("lastSignInAt", clock.now().addDays(-2).toString(Qt::ISODate));
    QJsonArray people = everyone("owner");
    // Replaces by position, so it relies on everyone() putting "uo" second; otherwise the page
    // would carry that id twice and lose another member.
    people[1] = seen;
    load(people, {inviteJson("i1", "bo@example.com"), inviteJson("i2", "cy@example.com")});
    open();
    save("owner", scheme);
    looksRight();

    const auto admin = sessionAs(Role::admin, model.get());
    load(everyone("admin"), {}, SettingsStore::of(*admin));
    open(SettingsStore::of(*admin));
    save("admin-empty-invites", scheme);
    looksRight();

    const auto viewer = sessionAs(Role::viewer, model.get());
    load(everyone("viewer"), {inviteJson("i1", "bo@example.com")}, SettingsStore::of(*viewer));
    open(SettingsStore::of(*viewer));
    save("viewer", scheme);
    looksRight();

    // A separate store holds no members yet, so the tab can show its first load. The load is
    // started through run() and not awaited with finish(), because the stalled replies would keep
    // it from ending.
    SettingsStore loading;
    loading.setSession(model->session().get());
    server.on("GET", settingsBase).stall();
    server.on("GET", membersPath).stall();
    server.on("GET", invitesPath).stall();
    loading.run([&loading](CancelToken cancel) -> QCoro::Task<> {
      auto running = loading.load(std::move(cancel));
      co_await running;
    });
    open(&loading);
    save("loading", scheme);
    looksRight();

    // Again a fresh store: one that already held members would keep its table after the failure
    // and the error picture would show no error.
    SettingsStore failed;
    failed.setSession(model->session().get());
    server.on("GET", settingsBase).reply(500);
    server.on("GET", membersPath).reply(500);
    server.on("GET", invitesPath).reply(500);
    finish(failed.load());
    open(&failed);
    save("error", scheme);
    looksRight();
    // The tab in the window works on a store local to this pass, so the window has to go before
    // the stores and sessions leave scope.
    window.reset();
    tab = nullptr;
    TearDown();
    SetUp();
  }
}

} // namespace memberstabtest
} // namespace vto::test
