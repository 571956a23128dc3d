/*
 * Checks the settings store against a scripted server: what it sends, what it keeps when an answer
 * fails and which toasts the user sees. A test stages the answers first and then calls the store.
 * finish blocks until a call has ended, while store.run starts one and returns, so that a held
 * answer lets the test look at the state in between. Answers staged with once are used up in the
 * order they were staged, before a lasting one takes over. The request log and the toast list keep
 * growing, so tests note their size and compare what came after.
 */
#include "SettingsFixture.h"

#include <QJsonDocument>

#include <functional>

namespace vto::test {
namespace settingsstoretest {

// Adds nothing to the fixture but a suite name of its own. There is no scheme parameter, as these
// tests look at data and not at colours.
class SettingsStoreTest : public SettingsFixture {};

// A missing request or a body that isn't a JSON object gives an empty object, so the comparison in
// the test fails instead of a null pointer being read.
QJsonObject bodyOf(const RecordedRequest *request) {
  return request != nullptr ? QJsonDocument::fromJson(request->body).object() : QJsonObject{};
}

TEST_F(SettingsStoreTest, LoadSendsTheThreeRequestsTogetherAndEndsWhenAllHaveEnded) {
  signedIn();
  SettingsStore &store = settings();
  EXPECT_TRUE(store.hasData()) << "the page never waits for this store";
  EXPECT_FALSE(store.loaded());
  server.on("GET", settingsBase).json(200, workspaceDetailJson()).hold();
  server.on("GET", membersPath).json(200, memberPageJson({})).hold();
  server.on("GET", invitesPath).json(200, QJsonObject{{"items", QJsonArray{}}}).hold();
  bool ended = false;
  // Started without waiting, because the test has to go on and watch the held answers. The token
  // is passed on so that cancelling the run reaches the load.
  store.run([&](CancelToken cancel) -> QCoro::Task<> {
    auto loading = store.load(std::move(cancel));
    co_await loading;
    ended = true;
  });
  // Proves the requests overlap: if each waited for the one before it, the first held answer would
  // block the rest and the count would stay at 1.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 3; }));
  EXPECT_EQ(workspaceRequests(), 3) << "all three are on their way before any answer";
  server.release(0);
  // A released answer leaves the held list, so index 0 now names the next one. After both calls
  // one of the three is still held.
  server.release(0);
  // Gives the two released answers time to arrive; without the pause the flag could read false
  // merely because nothing had been handled yet.
  QTest::qWait(20);
  EXPECT_FALSE(ended) << "one load still runs";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return ended; }));
  // Asserted, since the next line reads through the pointer.
  ASSERT_TRUE(store.workspace().value());
  EXPECT_EQ(store.workspace().value()->version, 3);
  EXPECT_TRUE(store.members().value());
  EXPECT_TRUE(store.invites().value()) << "an empty list is data, never the empty state";
}

// Each failing resource is on its own: the other two still load.
TEST_F(SettingsStoreTest, AFailedResourceFollowsTheLoadRulesWhileTheOthersLoad) {
  struct Case {
    const char *name;
    QByteArray path;
    bool held;    // loaded once before the failing load
    bool offline; // the connection drops rather than a 500
    std::function<ResourceBase &(SettingsStore &)> resource;
    // The three resources have different ScreenState types with their own kinds, so the table
    // stores functions that answer the question for each and the loop needs no branch by resource.
    std::function<bool(SettingsStore &)> hasValue;
    std::function<bool(SettingsStore &, bool offline)> inState;
  };
  const auto workspaceOf = [](SettingsStore &s) -> ResourceBase & { return s.workspace(); };
  const auto membersOf = [](SettingsStore &s) -> ResourceBase & { return s.members(); };
  const auto invitesOf = [](SettingsStore &s) -> ResourceBase & { return s.invites(); };
  using WK = ScreenState<WorkspaceDetail>::Kind;
  using MK = ScreenState<MemberPage>::Kind;
  using IK = ScreenState<InvitePage>::Kind;
  const auto workspaceState = [](SettingsStore &s, bool offline) {
    return s.workspace().state().kind() == (offline ? WK::offline : WK::error);
  };
  const auto membersState = [](SettingsStore &s, bool offline) {
    return s.members().state().kind() == (offline ? MK::offline : MK::error);
  };
  const auto invitesState = [](SettingsStore &s, bool offline) {
    return s.invites().state().kind() == (offline ? IK::offline : IK::error);
  };
  const auto workspaceHeld = [](SettingsStore &s) { return s.workspace().value() != nullptr; };
  const auto membersHeld = [](SettingsStore &s) { return s.members().value() != nullptr; };
  const auto invitesHeld = [](SettingsStore &s) { return s.invites().value() != nullptr; };
  const Case cases[] = {
      {"workspace, nothing held", settingsBase, false, false, workspaceOf, workspaceHeld,
       workspaceState},
      {"workspace, held", settingsBase, true, false, workspaceOf, workspaceHeld, workspaceState},
      {"workspace, offline", settingsBase, true, true, workspaceOf, workspaceHeld, workspaceState},
      {"members, nothing held", membersPath, false, false, membersOf, membersHeld, membersState},
      {"members, held", membersPath, true, false, membersOf, membersHeld, membersState},
      {"members, offline", membersPath, false, true, membersOf, membersHeld, membersState},
      {"invites, nothing held", invitesPath, false, false, invitesOf, invitesHeld, invitesState},
      {"invites, held", invitesPath, true, false, invitesOf, invitesHeld, invitesState},
      {"invites, offline", invitesPath, true, true, invitesOf, invitesHeld, invitesState},
  };
  signedIn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new session and store for each case, so nothing held by an earlier one counts. The network
    // is reported unusable in the offline cases, because a dropped connection alone does not make
    // the state offline.
    const auto session = sessionAs(Role::owner, model.get(), !c.offline);
    SettingsStore store;
    // The store gets a raw pointer to the session. Locals are destroyed in reverse order, so the
    // store goes first.
    store.setSession(session.get());
    // Staged again in each case, because the case before left one of the three paths failing.
    serveWorkspace();
    if (c.held) {
      finish(store.load());
    }
    if (c.offline) {
      server.on("GET", c.path).reset();
    } else {
      server.on("GET", c.path).reply(500);
    }
    // Noted after the first load, so that only toasts from the failing one are compared.
    const qsizetype toasts = everyToast.size();
    finish(store.load());
    EXPECT_EQ(c.hasValue(store), c.held) << "held data stays; none comes from a failure";
    // A toast is for the one situation where the screen keeps showing data: something is held and
    // the network is there. "workspace, held" gives the toast, while "workspace, offline" keeps
    // its data too but shows the offline state and no toast.
    if (c.held && !c.offline) {
      EXPECT_EQ(store.workspace().value() != nullptr && store.members().value() != nullptr &&
                    store.invites().value() != nullptr,
                true);
      EXPECT_EQ(everyToast.mid(toasts),
                QStringList{"Something went wrong on our side. Please try again."});
    } else {
      EXPECT_TRUE(c.inState(store, c.offline));
      EXPECT_EQ(everyToast.size(), toasts) << "the screen shows the state, not a toast";
    }
    // With a first load all three values are there and the failure takes none away, which makes 3.
    // Without one the failing resource has nothing, which leaves 2.
    EXPECT_EQ(int(store.workspace().value() != nullptr) + int(store.members().value() != nullptr) +
                  int(store.invites().value() != nullptr),
              c.held ? 3 : 2)
        << "the two other loads went on";
  }
}

TEST_F(SettingsStoreTest, PreferencesLoadOnceAndAFailedLoadShowsNothing) {
  signedIn();
  SettingsStore &store = settings();
  // The failure answers the first request only; the answer staged next serves the later ones.
  server.on("GET", prefsPath).reply(500).once();
  server.on("GET", prefsPath).json(200, prefsJson("instant", "off"));
  finish(store.loadPrefs());
  // Unlike the three main loads, this one fails without a toast or an error state: the preferences
  // just stay empty, and the next call tries again.
  EXPECT_FALSE(store.notificationPrefs());
  EXPECT_TRUE(everyToast.isEmpty());

  finish(store.loadPrefs());
  ASSERT_TRUE(store.notificationPrefs());
  EXPECT_EQ(store.notificationPrefs()->positiveReplies, "instant");
  EXPECT_EQ(store.notificationPrefs()->accountErrors, "off");
  finish(store.loadPrefs());
  // Three calls made two requests: the failed one, the one that filled the record, and none for
  // the third.
  EXPECT_EQ(count("GET", prefsPath), 2) << "held preferences are not fetched again";
}

TEST_F(SettingsStoreTest, SavingPreferencesSendsOnlyTheGivenFieldsAndTellsTheNotifier) {
  signedIn();
  SettingsStore &store = settings();
  // With no record held the call ends without a request, and it doesn't make up a record from the
  // given value either.
  finish(store.savePrefs(true, std::nullopt));
  EXPECT_EQ(count("PATCH", prefsPath), 0) << "nothing to change before the load";
  EXPECT_FALSE(store.notificationPrefs());

  server.on("GET", prefsPath).json(200, prefsJson("digest", "off"));
  finish(store.loadPrefs());
  struct Case {
    const char *name;
    std::optional<bool> positive;
    std::optional<bool> errors;
    QJsonObject sent;
    QString positiveAfter;
    QString errorsAfter;
  };
  // The cases run in order on one store, each starting from the last one's result: digest and off,
  // then digest and instant, then instant and instant, then off and off. Moving a case changes
  // what it has to expect.
  const Case cases[] = {
      {"errors on keeps a mode the app does not know",
       std::nullopt,
       true,
       {{"accountErrors", "instant"}},
       "digest",
       "instant"},
      {"positive replies on",
       true,
       std::nullopt,
       {{"positiveReplies", "instant"}},
       "instant",
       "instant"},
      {"both off",
       false,
       false,
       {{"accountErrors", "off"}, {"positiveReplies", "off"}},
       "off",
       "off"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The service answers what it now holds: the held record with the patch applied.
    const NotificationPrefs held = *store.notificationPrefs();
    // In the second case the held pair is digest and instant and the patch sets positive replies
    // to instant, so the answer is instant for both.
    QJsonObject answer = prefsJson(held.positiveReplies, held.accountErrors);
    for (auto it = c.sent.begin(); it != c.sent.end(); ++it) {
      answer.insert(it.key(), it.value());
    }
    server.on("PATCH", prefsPath).json(200, answer).once();
    const qsizetype refreshes = notifier.refreshed.size();
    finish(store.savePrefs(c.positive, c.errors));
    // Compares the whole body, so a field that wasn't given must be absent. That is how "digest"
    // survives the first case: it is not sent back at all.
    EXPECT_EQ(bodyOf(last("PATCH", prefsPath)), c.sent);
    EXPECT_EQ(store.notificationPrefs()->positiveReplies, c.positiveAfter);
    EXPECT_EQ(store.notificationPrefs()->accountErrors, c.errorsAfter);
    // The notifier may be told after the save itself has ended, so the test waits for exactly one
    // more entry.
    ASSERT_TRUE(waitUntil([&] { return notifier.refreshed.size() == refreshes + 1; }));
    EXPECT_EQ(notifier.refreshed.constLast(), "north");
  }
  EXPECT_TRUE(notifier.polls.isEmpty()) << "the port runs its own quiet pass";
  EXPECT_TRUE(everyToast.isEmpty()) << "a saved switch says nothing";
}

// A refused save writes back the whole value from before it, over whatever a later flip
// saved meanwhile: the other switch, or the same one again.
TEST_F(SettingsStoreTest, ARefusedSavePutsBackTheWholeValueFromBeforeIt) {
  signedIn();
  SettingsStore &store = settings();
  struct Case {
    const char *name;
    std::optional<bool> laterPositive;
    std::optional<bool> laterErrors;
    QJsonObject laterAnswer;
  };
  const Case cases[] = {
      {"the other switch flipped meanwhile", std::nullopt, true, prefsJson("instant", "instant")},
      {"the same switch flipped back meanwhile", false, std::nullopt, prefsJson("off", "off")},
  };
  server.on("GET", prefsPath).json(200, prefsJson("off", "off"));
  finish(store.loadPrefs());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from off and off. Nothing resets the store between them: the second relies
    // on the first having been put back.
    ASSERT_EQ(store.notificationPrefs()->positiveReplies, "off");
    ASSERT_EQ(store.notificationPrefs()->accountErrors, "off");
    const qsizetype toasts = everyToast.size();
    // Staging order decides who gets what: the first save takes the refusal, which is held, and
    // the later save takes the 200.
    server.on("PATCH", prefsPath)
        .json(422, QJsonObject{{"title", "Not allowed"}, {"status", 422}})
        .hold()
        .once();
    server.on("PATCH", prefsPath).json(200, c.laterAnswer).once();
    bool firstEnded = false;
    store.run([&](CancelToken) -> QCoro::Task<> {
      auto saving = store.savePrefs(true, std::nullopt);
      co_await saving;
      firstEnded = true;
    });
    // Checked before events are processed: the new value is written ahead of the request's answer.
    EXPECT_EQ(store.notificationPrefs()->positiveReplies, "instant") << "on at once";
    // The first request must have reached the server before the second is sent, or the two could
    // take each other's answers.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    // This save runs to its end while the first is still unanswered, so the refusal arrives last.
    finish(store.savePrefs(c.laterPositive, c.laterErrors));
    server.releaseAll();
    ASSERT_TRUE(waitUntil([&] { return firstEnded; }));
    // In the first case the pair goes from off and off to instant and off, then to instant and
    // instant with the later save. The refusal then writes off and off, which undoes the accepted
    // change of the other switch as well.
    EXPECT_EQ(store.notificationPrefs()->positiveReplies, "off");
    EXPECT_EQ(store.notificationPrefs()->accountErrors, "off");
    EXPECT_EQ(everyToast.mid(toasts), QStringList{"Not allowed"}) << "the error's message alone";
  }
}

TEST_F(SettingsStoreTest, RenameTrimsChecksTheLengthAndSendsTheHeldVersion) {
  signedIn();
  // signedIn left reads of the user's workspaces stalled; with an answer staged, one that follows
  // a rename can end.
  serveMe();
  SettingsStore &store = settings();
  // A lasting answer: whatever name is sent, the record comes back as "South" with version 4.
  server.on("PATCH", settingsBase).json(200, workspaceDetailJson(QStringLiteral("South"), 4));

  // No record held yet: nothing to send as the expected version.
  EXPECT_TRUE(finish(store.rename(QStringLiteral("South"))));
  ASSERT_TRUE(last("PATCH", settingsBase));
  EXPECT_FALSE(last("PATCH", settingsBase)->hasHeader("If-Match"));
  EXPECT_EQ(store.workspace().value()->name, "South") << "the answer replaces the record";
  EXPECT_EQ(everyToast.constLast(), "Workspace renamed.");

  // The emoji takes 5 UTF-16 units and the accented letter 2, so 80 of them make strings of 400
  // and 160. A check on the string's size would refuse both; the limit counts what a reader sees
  // as one character.
  const QString woman = QStringLiteral("\U0001F469\u200D\U0001F4BB"); // one character
  const QString accented = QStringLiteral("e\u0301");                 // one character
  struct Case {
    const char *name;
    QString typed;
    std::optional<QString> sent; // none: refused before sending
  };
  // White space is trimmed before the length is checked, so spaces or line breaks alone end as an
  // empty name and get the same message as one that is too long.
  const Case cases[] = {
      {"spaces only", QStringLiteral("   "), std::nullopt},
      {"line breaks only", QStringLiteral("\n\t\n"), std::nullopt},
      {"80 emoji", woman.repeated(80), woman.repeated(80)},
      {"81 emoji", woman.repeated(81), std::nullopt},
      {"80 combined letters", accented.repeated(80), accented.repeated(80)},
      {"81 combined letters", accented.repeated(81), std::nullopt},
      {"surrounding white space", QStringLiteral(" \t North \n"), QStringLiteral("North")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype patches = count("PATCH", settingsBase);
    const qsizetype toasts = everyToast.size();
    EXPECT_EQ(finish(store.rename(c.typed)), c.sent.has_value());
    if (!c.sent) {
      // The count is unchanged, so the name was refused in the app and not by the server.
      EXPECT_EQ(count("PATCH", settingsBase), patches);
      EXPECT_EQ(everyToast.mid(toasts), QStringList{"A name is 1 to 80 characters."});
      continue;
    }
    const RecordedRequest *sent = last("PATCH", settingsBase);
    EXPECT_EQ(bodyOf(sent), (QJsonObject{{"name", *c.sent}}));
    // The version travels as a quoted entity tag, the form this header takes. It stays 4 from case
    // to case because each accepted rename answers with version 4 again.
    EXPECT_EQ(sent->header("If-Match"), "\"4\"");
  }
}

TEST_F(SettingsStoreTest, ARefusedRenameReloadsOnAConflictAndReportsAnythingElse) {
  signedIn();
  serveMe();
  serveWorkspace();
  SettingsStore &store = settings();
  finish(store.load());
  const QString conflict = QStringLiteral("Someone else changed the workspace. Refreshing.");
  struct Case {
    const char *name;
    int status;
    QJsonObject problem;
    QString toast;
    bool reloads;
  };
  // Status 409 and 412 both count as a conflict, with or without a problem body. Other failures,
  // here a 500, show the error's own message after the prefix and don't reload.
  const Case cases[] = {
      {"409 problem", 409, {{"title", "Conflict"}, {"status", 409}}, conflict, true},
      {"412", 412, {}, conflict, true},
      {"409 without a body", 409, {}, conflict, true},
      {"500",
       500,
       {},
       QStringLiteral("Couldn\u2019t rename the workspace Something went wrong on our side. "
                      "Please try again."),
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.problem.isEmpty()) {
      server.on("PATCH", settingsBase).reply(c.status).once();
    } else {
      server.on("PATCH", settingsBase).json(c.status, c.problem).once();
    }
    // The first load already asked for the same three paths, so only requests from here on may be
    // counted.
    const qsizetype since = server.requests().size();
    const qsizetype toasts = everyToast.size();
    EXPECT_FALSE(finish(store.rename(QStringLiteral("South"))));
    const int reloads = c.reloads ? 1 : 0;
    EXPECT_EQ(countSince(since, "GET", settingsBase), reloads);
    EXPECT_EQ(countSince(since, "GET", membersPath), reloads);
    EXPECT_EQ(countSince(since, "GET", invitesPath), reloads);
    EXPECT_EQ(everyToast.mid(toasts), QStringList{c.toast});
    // Holds in both kinds of failure: after a conflict the reload brings "North" again, and after
    // a 500 the record was not touched.
    EXPECT_EQ(store.workspace().value()->name, "North");
  }

  // The toast comes before the reload, which it announces.
  server.on("PATCH", settingsBase).json(409, QJsonObject{{"status", 409}}).once();
  // Held for the reload's first read only. The lasting answers for the other two paths still
  // stand.
  server.on("GET", settingsBase)
      .json(200, workspaceDetailJson(QStringLiteral("North"), 5))
      .hold()
      .once();
  const qsizetype toasts = everyToast.size();
  bool ended = false;
  store.run([&](CancelToken) -> QCoro::Task<> {
    auto renaming = store.rename(QStringLiteral("South"));
    co_await renaming;
    ended = true;
  });
  // The held answer belongs to the reload, so the toast checked next is there while the reload is
  // still waiting.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(everyToast.mid(toasts), QStringList{conflict});
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return ended; }));
}

TEST_F(SettingsStoreTest, DeletingTheWorkspaceMovesTheAppToAnotherOne) {
  signedIn();
  SettingsStore &store = settings();
  server.on("DELETE", settingsBase).reply(500).once();
  EXPECT_FALSE(finish(store.deleteWorkspace()));
  EXPECT_EQ(everyToast, QStringList{"Couldn\u2019t delete the workspace Something went wrong on "
                                    "our side. Please try again."});
  // A failed delete must leave the app where it was, with the same current workspace.
  EXPECT_EQ(model->stored()->currentSlug, "north");

  server.on("DELETE", settingsBase).reply(204);
  // The answer no longer lists "north", so "south" is the only workspace left to move to.
  server.on("GET", mePath).json(200, meJson({workspace(QStringLiteral("south"))}));
  // Once this succeeds the app leaves the session that the store reference above came from, so the
  // checks below go through the server and the model.
  EXPECT_TRUE(finish(settings().deleteWorkspace()));
  const RecordedRequest *sent = last("DELETE", settingsBase);
  ASSERT_TRUE(sent);
  // The request carries the confirming word itself; the store adds it, as the caller passes
  // nothing.
  EXPECT_EQ(bodyOf(sent), (QJsonObject{{"confirm", "DELETE"}}));
  EXPECT_EQ(everyToast.constLast(), "Workspace deleted.");
  EXPECT_EQ(model->stored()->currentSlug, "south");
  // The stored slug has changed by the time the call ends, but the running session may follow a
  // little later, so this is waited for.
  ASSERT_TRUE(waitUntil([&] { return model->session()->workspace().slug == "south"; }));
}

TEST_F(SettingsStoreTest, RolesAndRemovalFollowTheSignedInRole) {
  struct Case {
    const char *name;
    Role mine;
    QJsonObject member;
    QList<Role> assignable;
  };
  const QList<Role> all = Role::all();
  const QList<Role> lower{Role::member, Role::viewer};
  // An owner may give any role to anyone but themselves. An admin may act on members and viewers
  // only, and may give only those two roles. Everyone else, a role the app does not know included,
  // may change nobody.
  const Case cases[] = {
      {"owner over an owner", Role::owner, memberJson("u2", "owner"), all},
      {"owner over a viewer", Role::owner, memberJson("u2", "viewer"), all},
      {"admin over a member", Role::admin, memberJson("u2", "member"), lower},
      {"admin over a viewer", Role::admin, memberJson("u2", "viewer"), lower},
      {"admin over an admin", Role::admin, memberJson("u2", "admin"), {}},
      {"admin over an owner", Role::admin, memberJson("u2", "owner"), {}},
      {"member", Role::member, memberJson("u2", "viewer"), {}},
      {"viewer", Role::viewer, memberJson("u2", "viewer"), {}},
      {"a role the app does not know",
       Role(QStringLiteral("auditor")),
       memberJson("u2", "viewer"),
       {}},
      {"owner over their own row", Role::owner, memberJson("u1", "owner"), {}},
  };
  signedIn();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The app model is passed in so that the session knows the signed-in user is "u1"; the last
    // case depends on it.
    const auto session = sessionAs(c.mine, model.get());
    SettingsStore &store = *SettingsStore::of(*session);
    const Member member = memberOf(c.member);
    EXPECT_EQ(store.assignableRoles(member), c.assignable);
    // Removal follows the same rule as role changes: a member can be removed exactly when there is
    // some role to assign to them.
    EXPECT_EQ(store.canRemove(member), !c.assignable.isEmpty());
  }
}

TEST_F(SettingsStoreTest, WithoutAKnownUserIdNoRowCountsAsOnesOwn) {
  signedIn();
  // A session without the app model knows no user id.
  const auto session = sessionAs(Role::owner, nullptr);
  SettingsStore &store = *SettingsStore::of(*session);
  // The same id that counts as one's own row when the app model is there. Here it is treated like
  // any other member, so an owner gets the full list.
  const Member me = memberOf(memberJson("u1", "admin"));
  EXPECT_EQ(store.assignableRoles(me), Role::all());
  EXPECT_TRUE(store.canRemove(me));
}

TEST_F(SettingsStoreTest, RoleChangesAndRemovalsHoldTheirRowBusyWhileTheyRun) {
  signedIn();
  serveWorkspace();
  SettingsStore &store = settings();
  finish(store.load());
  // A separate copy that stays "member" throughout, even after the store's own row has changed to
  // viewer.
  const Member grace = memberOf(memberJson("u2", "member", "Grace"));

  finish(store.changeRole(grace, Role::member));
  EXPECT_EQ(count("PATCH", membersPath + "/u2"), 0) << "the same role sends nothing";
  EXPECT_TRUE(everyToast.isEmpty());

  server.on("PATCH", membersPath + "/u2").reply(204).hold().once();
  bool ended = false;
  store.run([&](CancelToken) -> QCoro::Task<> {
    auto changing = store.changeRole(grace, Role::viewer);
    co_await changing;
    ended = true;
  });
  // Read straight after the start, before events are processed, so the row is marked before the
  // server has seen anything.
  EXPECT_EQ(store.busy(), QSet<QString>{"u2"}) << "busy from the moment it is sent";
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(bodyOf(last("PATCH", membersPath + "/u2")), (QJsonObject{{"role", "viewer"}}));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return ended; }));
  EXPECT_TRUE(store.busy().isEmpty());
  // Index 1 is "u2", as the served list puts "u1" first. The answer was an empty 204, so the new
  // role was written into the held list by the store.
  EXPECT_EQ(store.members().value()->items.at(1).role, Role::viewer);
  EXPECT_EQ(everyToast.constLast(), "Grace is now viewer.");

  server.on("PATCH", membersPath + "/u2").reply(500).once();
  finish(store.changeRole(grace, Role::admin));
  EXPECT_TRUE(store.busy().isEmpty());
  // The row keeps viewer from the earlier success: a failed change neither shows the new role nor
  // falls back to the first one.
  EXPECT_EQ(store.members().value()->items.at(1).role, Role::viewer);
  EXPECT_TRUE(everyToast.constLast().startsWith("Couldn\u2019t change the role "));

  // Removal: refused at the confirmation, failed, then done.
  const Member nameless = memberOf(memberJson("u2", "viewer"));
  // Starts as true so that turning false can only come from the call's own result.
  bool removed = true;
  store.run([&](CancelToken) -> QCoro::Task<> {
    auto asking = store.askRemove(nameless);
    removed = co_await asking;
  });
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Remove u2@example.com?");
  answerConfirm(false);
  ASSERT_TRUE(waitUntil([&] { return !removed; }));
  // A declined question sends no request.
  EXPECT_EQ(count("DELETE", membersPath + "/u2"), 0);

  // The failure has to come first: it leaves both rows in place for the second round, which then
  // brings the list down to 1.
  for (const int status : {500, 204}) {
    SCOPED_TRACE(status);
    // Staged before the question opens, because the request goes out as soon as the answer is yes.
    server.on("DELETE", membersPath + "/u2").reply(status).hold().once();
    bool done = false;
    store.run([&](CancelToken) -> QCoro::Task<> {
      auto asking = store.askRemove(grace);
      removed = co_await asking;
      done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
    answerConfirm(true);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    // The row is busy once the confirmed request runs, and free again after either outcome.
    EXPECT_EQ(store.busy(), QSet<QString>{"u2"});
    server.releaseAll();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(store.busy().isEmpty());
    EXPECT_EQ(removed, status == 204);
    EXPECT_EQ(store.members().value()->items.size(), status == 204 ? 1 : 2);
    EXPECT_EQ(everyToast.constLast(),
              status == 204 ? QStringLiteral("Grace removed.")
                            : QStringLiteral("Couldn\u2019t remove Grace Something went wrong on "
                                             "our side. Please try again."));
  }
}

TEST_F(SettingsStoreTest, InvitesGoOutCleanedAndRevokingDropsTheRowWithoutAReload) {
  signedIn();
  serveWorkspace();
  SettingsStore &store = settings();
  finish(store.load());

  // The answer holds just an id and not a whole invite, and the list is fetched once more after
  // it, hence the lists + 1 below.
  server.on("POST", invitesPath).json(201, QJsonObject{{"id", "i2"}});
  const qsizetype lists = count("GET", invitesPath);
  EXPECT_TRUE(finish(store.invite(QStringLiteral("  Bo.Smith@Example.COM \n"), Role::viewer)));
  EXPECT_EQ(bodyOf(last("POST", invitesPath)),
            (QJsonObject{{"email", "bo.smith@example.com"}, {"role", "viewer"}}));
  EXPECT_EQ(count("GET", invitesPath), lists + 1);
  EXPECT_EQ(everyToast.constLast(), "Invite sent to bo.smith@example.com.") << "what was sent";

  // A copy, so it stays valid when the store drops the row. The reload served the same list again,
  // so the row is still "i1".
  const Invite bo = store.invites().value()->items.constFirst();
  server.on("DELETE", invitesPath + "/i1").reply(500).once();
  finish(store.revoke(bo));
  EXPECT_EQ(store.invites().value()->items.size(), 1) << "a failed revoke keeps the row";
  EXPECT_TRUE(store.busy().isEmpty());
  EXPECT_EQ(everyToast.constLast(), "Couldn\u2019t revoke the invite Something went wrong on our "
                                    "side. Please try again.");

  server.on("DELETE", invitesPath + "/i1").reply(204).hold().once();
  bool ended = false;
  store.run([&](CancelToken) -> QCoro::Task<> {
    auto revoking = store.revoke(bo);
    co_await revoking;
    ended = true;
  });
  // Invites and members share one busy set; here the key is the invite's id, not a user's.
  EXPECT_EQ(store.busy(), QSet<QString>{"i1"});
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return ended; }));
  EXPECT_TRUE(store.busy().isEmpty());
  // The store took the row out itself. A reload would have brought it back, since the server still
  // serves the old list.
  EXPECT_TRUE(store.invites().value()->items.isEmpty());
  EXPECT_EQ(count("GET", invitesPath), lists + 1) << "no reload";
  EXPECT_EQ(everyToast.constLast(), "Invite to bo@example.com revoked.");
}

TEST_F(SettingsStoreTest, NothingIsSentWithoutASession) {
  signedIn();
  // Given no session, although the app is signed in and the test server is running, so a stray
  // request would be recorded.
  SettingsStore store;
  const Member grace = memberOf(memberJson("u2", "member", "Grace"));
  // Sign-in may already have made requests, so the check is against this count and not against
  // zero.
  const qsizetype before = server.requests().size();
  finish(store.load());
  finish(store.loadPrefs());
  finish(store.savePrefs(true, true));
  // Calls that report success return false here; the others simply end.
  EXPECT_FALSE(finish(store.rename(QStringLiteral("South"))));
  EXPECT_FALSE(finish(store.deleteWorkspace()));
  finish(store.changeRole(grace, Role::viewer));
  // Ends without opening its question. Otherwise finish would wait for an answer that nobody
  // gives.
  EXPECT_FALSE(finish(store.askRemove(grace)));
  EXPECT_FALSE(finish(store.invite(QStringLiteral("bo@example.com"), Role::member)));
  finish(store.revoke(*Invite::fromJson(inviteJson("i1", "bo@example.com"))));
  EXPECT_TRUE(store.assignableRoles(grace).isEmpty());
  EXPECT_FALSE(store.canRemove(grace));
  EXPECT_EQ(server.requests().size(), before);
  EXPECT_TRUE(everyToast.isEmpty());
  EXPECT_FALSE(confirmShown());
}

} // namespace settingsstoretest
} // namespace vto::test
