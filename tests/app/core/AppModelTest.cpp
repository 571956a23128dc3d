/*
 * Drives a whole AppModel through restore, sign-in, refresh, workspace switches, intros and
 * sign-out, and checks what it shows, keeps in the keychain and asks of the service. A typical
 * test scripts the server and seeds the keychain before start(), because the restore reads the
 * keychain and a restored session is refreshed at once. Timed steps move only when the manual
 * clock is advanced, while answers and keychain writes arrive through the event loop, so these are
 * waited for with qWaitFor, waitFor or settled(). Most refreshes are stalled so that no answer
 * disturbs the state under test.
 */
#include "AppFixture.h"
#include "PortalStandIn.h"

#include "core/BootIntro.h"
#include "core/Router.h"

#include "design/controls/VtoButtonStyle.h"
#include "overlays/host/Overlays.h"
#include "session/NativeGoogleClient.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>

namespace vto::test {
namespace appmodeltest {

using namespace std::chrono_literals;

const QByteArray mePath = "/api/v1/auth/me";

// The name of this class is the suite name of the tests below, and the child process started
// further down is filtered by it: renaming the class means changing that filter too.
class AppModelTest : public AppFixture {
protected:
  // An image address on the test server.
  QString image(const char *path) const { return server.url(QLatin1String(path)).toString(); }
};

TEST_F(AppModelTest, RestoreOpensTheLastWorkspace) {
  const auto list = QList{workspace("north"), workspace("south")};
  // "south" is second in the list, so finding it open shows that the stored slug decides and not
  // the order of the workspaces.
  seed(session(list, QStringLiteral("south")));
  server.on("GET", mePath).json(200, meJson(list));

  AppModel &app = start();
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
  ASSERT_TRUE(app.current());
  EXPECT_EQ(app.current()->slug, QStringLiteral("south"));
  ASSERT_TRUE(app.session());
  EXPECT_EQ(app.session()->workspace().slug, QStringLiteral("south"));
  EXPECT_EQ(app.sessionOrder(), QStringList{"south"});
  // The session is refreshed from the service in the background.
  EXPECT_TRUE(QTest::qWaitFor([&] { return count("GET", mePath) == 1; }, 10000));
}

TEST_F(AppModelTest, RestoreWithAVanishedWorkspaceOpensTheFirstAndRemembersIt) {
  const auto list = QList{workspace("north"), workspace("south")};
  seed(session(list, QStringLiteral("gone")));
  // With the service's answer stalled, the change from "gone" to "north" can only come from the
  // restore itself.
  server.on("GET", mePath).stall();

  AppModel &app = start();
  EXPECT_EQ(app.current()->slug, QStringLiteral("north"));
  EXPECT_EQ(app.stored()->currentSlug, QStringLiteral("north"));
  // The keychain is written in the background, so reading it before the write has ended could
  // still give "gone".
  ASSERT_TRUE(settled());
  EXPECT_EQ(keychainSession()->currentSlug, QStringLiteral("north"));
}

// Three ways for the keychain to hold nothing usable, with one outcome: signed out, no notice, and
// an empty keychain afterwards.
TEST_F(AppModelTest, UnusableStoredSessionsSignOutAndAreCleared) {
  struct Row {
    const char *name;
    std::function<void()> seedIt;
  };
  const Row rows[] = {
      {"expires this instant",
       [this] {
         auto s = session({workspace("north")});
         // The manual clock does not move between here and the restore, so the expiry equals the
         // present exactly. That boundary counts as expired.
         s.expiresAt = clock.now();
         seed(s);
       }},
      {"does not decode",
       [this] {
         // This row writes below SessionStore and so does without seed(), which would set the
         // flag. TearDown clears the item only when the flag is set. A failed assertion leaves
         // just this lambda, and the row's checks still run.
         keychainUsed = true;
         ASSERT_TRUE(
             QCoro::waitFor(Keychain(keychainService).write("{\"token\":1}", SessionStore::account))
                 .has_value());
       }},
      {"missing", [] {}},
  };
  // The rows share one keychain service and their order matters: "missing" seeds nothing and finds
  // the keychain empty because the row before it was cleared, as that row's last check confirms.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // The model of the previous row goes before the next item is written, so two models do not
    // work on one keychain service.
    model.reset();
    row.seedIt();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
    EXPECT_FALSE(app.stored());
    EXPECT_FALSE(appSignIn(app).notice()) << "no message";
    EXPECT_FALSE(keychainSession());
  }
  // The signed-out screen does ask for the sign-in methods, and serviceRequests() leaves that
  // request out. Zero therefore means that no unusable token was sent for a refresh.
  EXPECT_EQ(serviceRequests(), 0);
}

// Runs in a child of the test below, whose D-Bus session leads nowhere.
TEST_F(AppModelTest, ChildRestoresWithoutASecretService) {
  // The parent passes the name of its own keychain service here. Without the variable the test was
  // started in an ordinary run, where there is nothing to show.
  const QString service = qEnvironmentVariable("VTO_TEST_UNREADABLE_KEYCHAIN");
  if (service.isEmpty()) {
    GTEST_SKIP() << "runs only as the child of KeychainThatCannotBeReadKeepsTheStoredSession";
  }
  keychainService = service;
  AppModel &app = start();
  // start() has just set the flag. It is taken back because the item belongs to the parent, which
  // checks it after this process ends, and TearDown must not try to clear it.
  keychainUsed = false;
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  EXPECT_FALSE(app.stored());
  EXPECT_TRUE(app.isKeychainUnread());
  EXPECT_EQ(appSignIn(app).notice(), AppModel::keychainUnreadNotice()) << "said, not silent";
  EXPECT_TRUE(appSignIn(app).offersRetry());
  EXPECT_TRUE(settled());
}

// Needs two processes: this one has a working keychain and stores a session, and a child with a
// broken D-Bus address tries to restore it. Afterwards the item is read again here to see that the
// child's failed read did not lead to its removal.
TEST_F(AppModelTest, KeychainThatCannotBeReadKeepsTheStoredSession) {
  // A child that ran this test as well would start a child of its own, and so on.
  if (qEnvironmentVariableIsSet("VTO_TEST_UNREADABLE_KEYCHAIN")) {
    GTEST_SKIP();
  }
  const auto stored = session({workspace("north")}, QStringLiteral("north"));
  seed(stored);

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The fixture makes a random service name per instance, so the child could not find the seeded
  // item without being told its name.
  environment.insert(QStringLiteral("VTO_TEST_UNREADABLE_KEYCHAIN"), keychainService);
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent/vantoro-test-bus"));
  child.setProcessEnvironment(environment);
  // readAll() below reads one channel. Merging puts the child's error output into the failure
  // message as well.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=AppModelTest.ChildRestoresWithoutASecretService")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // Exit code 0 is not enough: GoogleTest also returns it when the test was skipped or the filter
  // matched nothing, and then reports 0 tests as passed.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

  EXPECT_EQ(keychainSession(), stored) << "an unreadable keychain is not an empty one";
}

// A restored session shows no sign-in screen, so nothing of signing in is asked of the service.
// The sign-in screen that follows a sign-out checks the methods, and starts no Google sign-in
// before the user picks it.
TEST_F(AppModelTest, ARestoredSessionSendsNoSignInRequest) {
  // Google is offered on purpose: the point is that its start address is not requested although it
  // could be.
  offerGoogle();
  const auto list = QList{workspace("a")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).json(200, meJson(list));
  server.on("POST", "/api/v1/auth/logout").reply(204);
  AppModel &app = start();
  // The refresh has to reach the server before the sign-out begins, or the order of paths compared
  // below would depend on timing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return count("GET", mePath) == 1; }, 10000));
  QCoro::waitFor(app.signOut());
  ASSERT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
  EXPECT_TRUE(appSignIn(app).googleOffered());

  // Joins the paths in the order of arrival, each followed by a space, so one comparison covers
  // the order, the number and the absence of other requests.
  std::string paths;
  for (const auto &request : server.requests()) {
    paths += request.path().toStdString() + ' ';
  }
  EXPECT_EQ(paths, "/api/v1/auth/me /api/v1/auth/logout /api/v1/auth/methods ");
}

// The phase says which screen is shown, not whether a session exists: with an empty workspace list
// there is nothing to open, so the phase is signedOut while stored() still holds the session.
TEST_F(AppModelTest, AUserWithoutWorkspacesIsShownTheSignInWithTheSessionKept) {
  seed(session({}));
  server.on("GET", mePath).json(200, meJson({}));
  AppModel &app = start();
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  EXPECT_TRUE(app.stored());
  EXPECT_FALSE(app.current());
  EXPECT_FALSE(app.session());
  EXPECT_TRUE(QTest::qWaitFor([&] { return count("GET", mePath) == 1; }, 10000))
      << "the refresh still runs";
}

// Traces the order of use, oldest first: a, then a b, then a b c. Activating a again gives b c a.
// Opening d makes a fourth, so b at the front is evicted and c a d remains. Activating c then
// gives a d c.
TEST_F(AppModelTest, KeepsThreeSessionsAndEvictsTheLeastRecentlyUsed) {
  const auto list = QList{workspace("a"), workspace("b"), workspace("c"), workspace("d")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  AppModel &app = start();

  app.activate(QStringLiteral("b"));
  // The test holds on to the session itself, because after the eviction it can no longer be looked
  // up in the model's cache.
  const auto b = app.session();
  app.activate(QStringLiteral("c"));
  const auto c = app.session();
  app.activate(QStringLiteral("a"));
  app.activate(QStringLiteral("d"));

  EXPECT_EQ(app.sessionOrder(), (QStringList{"c", "a", "d"}));
  // The same three sessions in the order of their keys, not of their use.
  EXPECT_EQ(app.sessions().keys(), (QList<QString>{"a", "c", "d"}));
  EXPECT_TRUE(b->hasEnded()) << "the evicted session ends, and its work with it";
  EXPECT_FALSE(c->hasEnded());

  app.activate(QStringLiteral("c"));
  EXPECT_EQ(app.session(), c) << "a cached session is reused";
  EXPECT_EQ(app.sessionOrder(), (QStringList{"a", "d", "c"}));
}

TEST_F(AppModelTest, ActivatingWithoutASlugShowsNothingAndWritesNothing) {
  const auto list = QList{workspace("a")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  AppModel &app = start();
  // The restore may still be writing. Taking the comparison value before that ends could make its
  // write look like one caused by activate().
  ASSERT_TRUE(settled());
  const auto before = keychainSession();
  app.activate(std::nullopt);
  EXPECT_FALSE(app.current());
  EXPECT_FALSE(app.session());
  // Checked before the event loop runs again, so a write begun by activate() could not have
  // finished unnoticed.
  EXPECT_FALSE(app.isSavingSession());
  EXPECT_EQ(keychainSession(), before);
}

TEST_F(AppModelTest, MemoryWarningKeepsOnlyTheShownSession) {
  const auto list = QList{workspace("a"), workspace("b"), workspace("c")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  AppModel &app = start();
  app.activate(QStringLiteral("b"));
  app.activate(QStringLiteral("c"));
  // At this point a, b and c are cached and c is shown, so a and b are the ones to go.
  app.trimCaches();
  EXPECT_EQ(app.sessionOrder(), QStringList{"c"});
  EXPECT_EQ(app.sessions().keys(), QList<QString>{"c"});
}

TEST_F(AppModelTest, ThePortalsMemoryWarningTrimsTheCache) {
  PortalStandIn portal;
  // The warning travels over the session bus, so without one the test cannot run and is skipped
  // rather than failed.
  if (!portal.claim()) {
    GTEST_SKIP() << "no session bus";
  }
  const auto list = QList{workspace("a"), workspace("b")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  AppModel &app = start();
  app.activate(QStringLiteral("b"));

  EXPECT_TRUE(portal.warn([&] { return app.sessions().size() == 1; }));
  EXPECT_EQ(app.sessionOrder(), QStringList{"b"});
}

TEST_F(AppModelTest, SignOutEndsTheSessionEverywhere) {
  const auto list = QList{workspace("a"), workspace("b")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  // The server fails the logout, which shows that clearing the local state does not depend on the
  // service agreeing.
  server.on("POST", "/api/v1/auth/logout").reply(500);
  AppModel &app = start();
  app.activate(QStringLiteral("b"));
  // Taken before the sign-out empties the map. Workspace "a" is cached but not shown, so this
  // checks that sessions in the background end too.
  const auto a = app.sessions().value(QStringLiteral("a"));

  QCoro::waitFor(app.signOut());
  EXPECT_EQ(count("POST", "/api/v1/auth/logout"), 1) << "a failed sign-out still ends locally";
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  EXPECT_FALSE(app.stored());
  EXPECT_FALSE(app.current());
  EXPECT_FALSE(app.session());
  EXPECT_TRUE(app.sessions().isEmpty());
  EXPECT_TRUE(app.sessionOrder().isEmpty());
  EXPECT_TRUE(a->hasEnded());
  ASSERT_TRUE(settled());
  EXPECT_FALSE(keychainSession());
}

TEST_F(AppModelTest, EndingTheSessionClosesItsModalAndDropsItsUndoToasts) {
  seed(session({workspace("north")}, QStringLiteral("north")));
  server.on("GET", mePath).stall();
  AppModel &app = start();
  ASSERT_TRUE(app.toasts() && app.overlays());

  // A confirmation over a form of the workspace, and a toast offering to undo.
  app.overlays()->present(QStringLiteral("Archived campaigns"), std::nullopt, 640,
                          [] { return new QWidget; });
  // Empty until the question is answered, so "no answer yet" can be told from an answer of false.
  std::optional<bool> answer;
  // Asking suspends until there is an answer, so it runs as a task of its own and the test can end
  // the session in the meantime.
  TaskHandle asking = TaskHandle::start([&]() -> QCoro::Task<> {
    auto confirming = app.overlays()->confirm(QStringLiteral("Delete for good?"),
                                              QStringLiteral("It goes."), QStringLiteral("Delete"),
                                              QStringLiteral("Cancel"), ButtonVariant::danger);
    answer = co_await confirming;
  });
  int undone = 0;
  // The action names the session it belongs to. That tie is why this toast goes with the session,
  // while "Saved", which has no action, stays.
  app.toasts()->show(
      QStringLiteral("Campaign archived."), Toasts::Tone::success,
      Toasts::Action{QStringLiteral("Undo"), app.session().get(), [&] { ++undone; }});
  app.showToast(QStringLiteral("Saved"), Toasts::Tone::standard);

  app.endSession();
  EXPECT_FALSE(app.overlays()->modal()) << "neither the confirmation nor the form under it";
  EXPECT_FALSE(app.overlays()->suspendedModal());
  EXPECT_EQ(toastMessages(), QStringList{"Saved"});
  // The waiting coroutine must be resumed with an answer and not left hanging. Closing from
  // outside counts as declining, so nothing is deleted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
  EXPECT_EQ(answer, false);
  EXPECT_EQ(undone, 0);
}

TEST_F(AppModelTest, SignOutWithoutASessionSendsNothing) {
  AppModel &app = start();
  QCoro::waitFor(app.signOut());
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  EXPECT_EQ(serviceRequests(), 0);
}

TEST_F(AppModelTest, RefreshTakesTheServicesWorkspaces) {
  const auto list = QList{workspace("a"), workspace("b")};
  seed(session(list, QStringLiteral("b")));
  // "b" is gone and "a" was renamed.
  server.on("GET", mePath).json(200, meJson({workspace("a", "Acme"), workspace("c")}, "c"));
  AppModel &app = start();
  // "a" comes first in the service's list, so landing on "c" shows that the service's last
  // workspace is preferred to the first one when the open workspace has gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.current()->slug == "c"; }, 10000));
  EXPECT_EQ(app.stored()->currentSlug, QStringLiteral("c"));
  EXPECT_EQ(app.stored()->workspaces.size(), 2);

  app.activate(QStringLiteral("a"));
  const auto sessionA = app.session();
  // The service still names "c" as the last workspace, yet "a" stays open: that hint does not move
  // the user away from a workspace that still exists.
  QCoro::waitFor(app.refreshSession());
  EXPECT_EQ(app.current()->name, QStringLiteral("Acme"));
  EXPECT_EQ(app.session(), sessionA) << "a rename needs no new session";
}

TEST_F(AppModelTest, RefreshFailuresOtherThanRefusalChangeNothing) {
  const auto list = QList{workspace("a")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).reply(503);
  AppModel &app = start();
  // Waits for the launch's own refresh first, so that the call below is a second attempt and both
  // meet the 503.
  ASSERT_TRUE(QTest::qWaitFor([&] { return count("GET", mePath) == 1; }, 10000));
  QCoro::waitFor(app.refreshSession());
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
  EXPECT_EQ(app.stored()->workspaces, list);
}

// Two answers mean that the session is no longer valid: a 401, and a 200 whose body has no "user".
// Unlike an unusable stored session at launch, both are explained to the user with a notice.
TEST_F(AppModelTest, RefreshWithoutAUserOrRefusedEndsTheSession) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "401" : "no user");
    model.reset();
    const auto list = QList{workspace("a")};
    seed(session(list, QStringLiteral("a")));
    if (refused) {
      server.on("GET", mePath).reply(401);
    } else {
      server.on("GET", mePath).json(200, QJsonObject{{"workspaces", QJsonArray{}}});
    }
    AppModel &app = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.phase() == AppModel::Phase::signedOut; }, 10000));
    EXPECT_EQ(appSignIn(app).notice(), AppModel::sessionEndedNotice());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(keychainSession());
  }
}

// A refresh is under way when the user signs out and in again. Its answer belongs to the earlier
// sign-in, so neither its refusal nor its workspaces may touch the new session.
TEST_F(AppModelTest, ALateRefreshOfAnEarlierSignInChangesNothing) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "401" : "another account's workspaces");
    model.reset();
    seed(session({workspace("a")}, QStringLiteral("a")));
    // Uses up the first request, so that the held answer scripted next goes to the refresh the
    // test starts itself.
    server.on("GET", mePath).stall().once(); // the launch's refresh
    if (refused) {
      server.on("GET", mePath).reply(401).hold();
    } else {
      server.on("GET", mePath).json(200, meJson({workspace("old")})).hold();
    }
    AppModel &app = start();
    auto refreshing = app.refreshSession();
    // The answer must be held before the new sign-in. Otherwise the request might not have left
    // yet, and the test would not be about a late answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));

    signInAnew({workspace("z")});
    server.release();
    QCoro::waitFor(refreshing);

    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    EXPECT_FALSE(appSignIn(app).notice());
    ASSERT_TRUE(app.stored());
    EXPECT_EQ(app.stored()->workspaces, QList{workspace("z")});
    EXPECT_EQ(app.current()->slug, QStringLiteral("z"));
  }
}

// The counterpart of restoring a session without workspaces: the screen and the stored session are
// the same, but a sign-in the user has just made is answered with a notice.
TEST_F(AppModelTest, SigningInWithoutAWorkspaceKeepsTheSignInScreen) {
  AppModel &app = start();
  app.signedIn(session({}));
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  EXPECT_EQ(appSignIn(app).notice(), AppModel::noWorkspaceNotice());
  ASSERT_TRUE(settled());
  EXPECT_TRUE(keychainSession()) << "the session is stored all the same";
}

TEST_F(AppModelTest, SigningInDropsAnEarlierAccountsSessionsAndWelcomes) {
  const auto list = QList{workspace("a"), workspace("b")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  AppModel &app = start();
  app.activate(QStringLiteral("b"));
  // A copy of the map, since signedIn() empties the model's own and the old sessions are still to
  // be examined.
  const auto old = app.sessions();

  auto other = session({workspace("z")});
  // Surplus spaces around and inside the name check that the greeting takes the first word,
  // "Grace", and not an empty piece before it.
  other.user.name = QStringLiteral("  Grace   Hopper ");
  app.signedIn(other);
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
  EXPECT_EQ(app.sessionOrder(), QStringList{"z"});
  for (const auto &session : old) {
    EXPECT_TRUE(session->hasEnded());
  }
  EXPECT_EQ(app.router()->page(), Page::dashboard);
  EXPECT_EQ(toastMessages(), QStringList{"Welcome back, Grace"});
  EXPECT_EQ(shownToasts().constFirst().tone, Toasts::Tone::success);

  // A name of nothing but spaces counts as no name, and the greeting falls back to the email
  // address.
  auto blank = session({workspace("y")});
  blank.user.name = QStringLiteral("   ");
  app.signedIn(blank);
  EXPECT_EQ(toastMessages(), (QStringList{"Welcome back, Grace", "Welcome back, ada@example.com"}));
}

TEST_F(AppModelTest, ReleaseNotesAreDue2Point5SecondsAfterARestoreOrSignInWhileSignedIn) {
  const auto list = QList{workspace("north")};
  seed(session(list, QStringLiteral("north")));
  server.on("GET", mePath).stall();
  // Has to be set before start(), which copies it into the model's setup.
  releaseNotes = true;
  AppModel &app = start();
  QSignalSpy due(&app, &AppModel::releaseNotesDue);
  clock.advance(2400ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(due.size(), 0);
  // 2400 ms and 100 ms make exactly 2.5 seconds, so the signal is due at the limit and not only
  // after it.
  clock.advance(100ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return due.size() == 1; }, 10000));
  EXPECT_TRUE(due.at(0).at(0).toBool()) << "restored";

  // Signed out within the wait after a sign-in: nothing is due.
  app.signedIn(session(list));
  // One second signed in and two signed out add up to three, past the 2.5 second wait. A wait that
  // survived the sign-out would have fired by the check below.
  clock.advance(1s);
  app.endSession();
  clock.advance(2s);
  // The absence of a signal cannot be waited for, so a few rounds of the event loop give a wrong
  // one the chance to show itself.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(due.size(), 1);

  app.signedIn(session(list));
  clock.advance(2500ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return due.size() == 2; }, 10000));
  EXPECT_FALSE(due.at(1).at(0).toBool()) << "a fresh sign-in";
}

TEST_F(AppModelTest, DeletingWorkspacesReportsTheOnesThatFailed) {
  const auto list = QList{workspace("a"), workspace("b"), workspace("c")};
  seed(session(list, QStringLiteral("a")));
  // Only the launch's refresh is stalled. A later one gets the answer scripted below, which no
  // longer lists "b".
  server.on("GET", mePath).stall().once();
  server.on("DELETE", "/api/v1/w/b/").reply(204);
  server.on("DELETE", "/api/v1/w/c/").reply(401);
  AppModel &app = start();
  app.activate(QStringLiteral("b"));
  app.activate(QStringLiteral("c"));
  // Visits all three workspaces and returns to "a", so the two being deleted have cached sessions
  // but neither is shown.
  app.activate(QStringLiteral("a"));
  server.on("GET", mePath).json(200, meJson({workspace("a"), workspace("c")}));

  const QStringList failed = QCoro::waitFor(app.deleteWorkspace({workspace("b"), workspace("c")}));
  // The result holds names for display and not slugs: workspace("c") is named "C" by default.
  EXPECT_EQ(failed, QStringList{"C"});
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn) << "a refusal here does not sign out";
  EXPECT_FALSE(app.sessions().contains("b"));
  EXPECT_TRUE(app.sessions().contains("c"));
}

// Goes through the near misses one at a time: the right host with a wrong scheme, then the right
// scheme with a wrong host. Neither raises the window or ends the wait. Only the address with both
// right is handed to the waiting sign-in.
TEST_F(AppModelTest, TheGoogleRedirectIsTakenOnlyWithItsSchemeAndHost) {
  offerGoogle();
  AppModel &app = start();
  QSignalSpy front(&app, &AppModel::bringToFront);
  GoogleSignIn *google = waitForGoogle(app);
  const QString scheme = callbackScheme(NativeGoogleClient::macos);
  app.handle(QUrl(QStringLiteral("https://auth/callback?code=1")));
  app.handle(QUrl(scheme + QStringLiteral("://other/callback?code=1")));
  EXPECT_EQ(front.count(), 0);
  EXPECT_TRUE(google->isWaiting());
  app.handle(QUrl(scheme + QStringLiteral("://auth/callback?code=1")));
  EXPECT_EQ(front.count(), 1);
  EXPECT_FALSE(google->isWaiting()) << "the sign-in took the redirect";
  // Taking the redirect leads to a token request. The test then waits until the sign-in is idle
  // again, because a second attempt follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return count("POST", "/api/v1/auth/token") == 1; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !appSignIn(app).busy(); }, 10000));

  google = waitForGoogle(app);
  app.signedIn(session({workspace("a")}));
  // Uses the iOS scheme and another path: both clients' schemes are accepted, and the path after
  // the host does not matter for bringing the window to the front.
  app.handle(QUrl(callbackScheme(NativeGoogleClient::ios) + QStringLiteral("://auth/x?code=2")));
  EXPECT_EQ(front.count(), 2);
  EXPECT_TRUE(google->isWaiting()) << "signed in: only brought to the front";
}

TEST_F(AppModelTest, NotificationForTheShownWorkspaceOpensAtOnce) {
  const auto list = QList{workspace("a"), workspace("b")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  reduceMotion = false;
  AppModel &app = start();
  // The launch intro waits for its view to appear, and no view exists here, so the test reports it
  // by hand.
  app.intro()->appear();
  clock.advance(20s); // the launch intro runs out
  ASSERT_FALSE(app.intro());

  // Thread and page change without an intro because "a" is already shown. Only a change of
  // workspace needs something to cover the window.
  app.openThread(QStringLiteral("a"), QStringLiteral("t1"));
  EXPECT_EQ(app.router()->page(), Page::inbox);
  EXPECT_EQ(app.router()->inboxThread(), QStringLiteral("t1"));
  EXPECT_FALSE(app.intro());

  // Another workspace: after the switch intro covers the window.
  app.open(QStringLiteral("b"), Page::accounts);
  ASSERT_TRUE(app.intro());
  EXPECT_EQ(app.intro()->caption(), QStringLiteral("Opening B\u2026"));
  EXPECT_EQ(app.router()->page(), Page::inbox);
  // The workspace and the page change together once the intro covers the window, 240 ms after it
  // began. Until then the old page stays, as checked just before.
  clock.advance(240ms);
  EXPECT_EQ(app.current()->slug, QStringLiteral("b"));
  EXPECT_EQ(app.router()->page(), Page::accounts);
  EXPECT_EQ(app.router()->inboxThread(), std::nullopt) << "a switch closes every detail";
}

TEST_F(AppModelTest, SwitchIsIgnoredWhileAnIntroPlaysAndRemembersTheWorkspace) {
  const auto list = QList{workspace("a"), workspace("b"), workspace("c")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  server.on("PUT", "/api/v1/auth/me/workspace").reply(204);
  reduceMotion = false;
  AppModel &app = start();
  app.intro()->appear();
  clock.advance(20s);

  app.switchWorkspace(workspace("b"));
  // Arrives while the intro for "b" is playing. It is dropped and not queued, so "b" is still the
  // workspace after 20 seconds.
  app.switchWorkspace(workspace("c"));
  clock.advance(20s);
  EXPECT_EQ(app.current()->slug, QStringLiteral("b"));
  EXPECT_FALSE(app.intro());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return count("PUT", "/api/v1/auth/me/workspace") == 1; }, 10000));
  // The new workspace's page stores load beside it: the switch is found by its path.
  const auto put = std::find_if(
      server.requests().begin(), server.requests().end(), [](const RecordedRequest &request) {
        return request.method == "PUT" && request.path() == "/api/v1/auth/me/workspace";
      });
  // Stops the test here if there is no such request, because the next line reads through the
  // iterator.
  ASSERT_NE(put, server.requests().end());
  EXPECT_EQ(put->body, QByteArray(R"({"slug":"b"})"));

  QSignalSpy changed(&app, &AppModel::changed);
  app.switchWorkspace(workspace("b"));
  EXPECT_EQ(changed.count(), 0) << "the workspace shown: nothing happens";
}

// Steps through the launch intro as its view would drive it. Counted from appear(), the flight has
// begun by 720 ms, the logo has landed 840 ms later, at 1560 ms, and the intro is gone after
// another 240 ms, at 1800 ms.
TEST_F(AppModelTest, LaunchIntroRunsItsSequence) {
  reduceMotion = false;
  AppModel &app = start();
  // Signed out, the intro does not go on until the methods are known. Waiting here keeps the
  // network out of the timings below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
  BootIntro *intro = app.intro();
  ASSERT_TRUE(intro);
  EXPECT_TRUE(intro->covering());
  EXPECT_FALSE(app.entryIn());
  EXPECT_TRUE(app.logoHidden());
  EXPECT_EQ(app.logoWords(), 0.0);

  clock.advance(1s);
  EXPECT_EQ(app.intro(), intro) << "waits until its view appeared";
  intro->appear();
  // Both screens report where their logo sits. The flight must use the box of the phase being
  // shown, here signedOut, and so goes to (20, 20) and not to (10, 10).
  app.reportLogoIconBox(QRectF(10, 10, 32, 32), AppModel::Phase::signedIn);
  app.reportLogoIconBox(QRectF(20, 20, 32, 32), AppModel::Phase::signedOut);
  clock.advance(20ms + 700ms); // appeared, ready (signed out), settled into the rest pose
  ASSERT_TRUE(intro->flight());
  EXPECT_EQ(intro->flight()->to, QRectF(20, 20, 32, 32));
  EXPECT_TRUE(app.entryIn());
  EXPECT_TRUE(app.logoHidden());
  app.reportLogoIconBox(QRectF(30, 30, 32, 32), AppModel::Phase::signedOut);
  EXPECT_EQ(intro->flight()->to, QRectF(30, 30, 32, 32)) << "a report moves the flight";
  clock.advance(840ms);
  // On landing the app's own logo takes over from the flying one, so it is hidden up to this
  // moment and visible from it on.
  EXPECT_TRUE(intro->landed());
  EXPECT_FALSE(app.logoHidden());
  clock.advance(240ms);
  EXPECT_FALSE(app.intro());
}

// Signed out, the sign-in screen is ready once it knows whether it offers Google.
TEST_F(AppModelTest, ASignedOutLaunchIntroWaitsForTheSignInMethods) {
  server.on("GET", methodsPath).json(200, QJsonObject{{"google", false}, {"dev", false}}).hold();
  reduceMotion = false;
  AppModel &app = start();
  BootIntro *intro = app.intro();
  ASSERT_TRUE(intro);
  intro->appear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  // Well beyond the 720 ms after which the flight has begun when the methods are known, so it is
  // the missing answer that holds the intro back.
  clock.advance(2s);
  EXPECT_FALSE(intro->flight()) << "the methods are not known yet";
  EXPECT_FALSE(app.entryIn());
  server.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
  clock.advance(50ms + 1s); // ready, then the spinner settles
  EXPECT_TRUE(app.entryIn()) << "ready: the intro moves on";
  clock.advance(8s);
  EXPECT_FALSE(app.intro());
}

// Nothing sets `appeared` here, as when the intro's view is not on screen:
// the window is never shown, or the view does not exist.
TEST_F(AppModelTest, ALaunchIntroNobodySeesEndsAsIfPlayedAndLeavesNoTimer) {
  const auto list = QList{workspace("a"), workspace("b"), workspace("c")};
  seed(session(list, QStringLiteral("a")));
  server.on("GET", mePath).stall();
  server.on("PUT", "/api/v1/auth/me/workspace").reply(204);
  reduceMotion = false;
  AppModel &app = start();
  ASSERT_TRUE(app.intro());
  clock.advance(1s);
  EXPECT_TRUE(app.intro()) << "not yet past its own length";
  clock.advance(1s);
  EXPECT_FALSE(app.intro());
  EXPECT_TRUE(app.entryIn());
  EXPECT_EQ(app.logoWords(), 1.0);
  EXPECT_FALSE(app.logoHidden());
  // Holds only because the fixture turns the release notes off, whose wait would be counted here.
  EXPECT_EQ(clock.pendingWaits(), 0) << "the idle app ticks no timer";

  // Switches from the Workspace menu and routes to another workspace go
  // through, each behind its own intro.
  app.switchWorkspace(workspace("b"));
  clock.advance(20s);
  EXPECT_EQ(app.current()->slug, QStringLiteral("b"));
  app.open(QStringLiteral("c"), Page::accounts);
  clock.advance(20s);
  EXPECT_EQ(app.current()->slug, QStringLiteral("c"));
  EXPECT_EQ(app.router()->page(), Page::accounts);
  EXPECT_FALSE(app.intro());
  EXPECT_EQ(clock.pendingWaits(), 0);
}

// The new session is not applied at once. A second intro takes the launch intro's place, and the
// phase changes when that one covers the window, so the dashboard does not appear uncovered.
TEST_F(AppModelTest, SigningInDuringTheLaunchIntroReplacesIt) {
  reduceMotion = false;
  AppModel &app = start();
  BootIntro *launch = app.intro();
  ASSERT_TRUE(launch && launch->covering());

  app.signedIn(session({workspace("north")}));
  ASSERT_TRUE(app.intro());
  EXPECT_FALSE(app.intro()->covering());
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut) << "signed in once the intro covers";
  clock.advance(240ms);
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
  EXPECT_EQ(app.router()->page(), Page::dashboard);
  EXPECT_TRUE(toastMessages().isEmpty()) << "the welcome follows the intro";
  // Moves on in steps of 100 ms, 20 seconds at most, to catch a welcome shown while the intro
  // still plays. A single long step would see only the final state.
  for (int step = 0; step < 200 && app.intro(); ++step) {
    EXPECT_TRUE(toastMessages().isEmpty());
    clock.advance(100ms);
  }
  EXPECT_FALSE(app.intro());
  EXPECT_EQ(toastMessages(), QStringList{"Welcome back, Ada"});
}

TEST_F(AppModelTest, SigningOutDuringAnIntroStopsItAtRest) {
  reduceMotion = false;
  AppModel &app = start();
  ASSERT_TRUE(app.intro());
  // Ending a session is allowed even though nobody is signed in. It must leave the entry and the
  // logo in their final state, or the sign-in screen would stay half hidden.
  app.endSession();
  EXPECT_FALSE(app.intro());
  EXPECT_TRUE(app.entryIn());
  EXPECT_EQ(app.logoWords(), 1.0);
  EXPECT_FALSE(app.logoHidden());
  // A step of the stopped intro that was still waiting on the clock would run now and could bring
  // it back.
  clock.advance(20s);
  EXPECT_FALSE(app.intro());
}

TEST_F(AppModelTest, WithReduceMotionNoIntroPlays) {
  AppModel &app = start();
  EXPECT_FALSE(app.intro());
  EXPECT_TRUE(app.entryIn());
}

// Observers read the model whenever it announces a change: the workspace
// shown and its session must be in step by then.
TEST_F(AppModelTest, ObserversNeverSeeTheWorkspaceAndItsSessionApart) {
  seed(session({workspace("a"), workspace("b")}, QStringLiteral("a")));
  // The service no longer lists "a".
  server.on("GET", mePath).json(200, meJson({workspace("b"), workspace("c")}));
  // Does not wait for the restore, so that the observer below is connected before the restore
  // announces its changes.
  AppModel &app = start(false);
  QStringList apart;
  QObject::connect(&app, &AppModel::changed, [&] {
    const auto &current = app.current();
    const auto &session = app.session();
    // The order of the branches matters: once this one is passed, the workspace and the session
    // are either both there or both missing, so the following branches may read through both after
    // testing one.
    if (bool(current) != bool(session)) {
      apart << QStringLiteral("a workspace without its session, or the reverse");
    } else if (current && current->slug != session->workspace().slug) {
      apart << current->slug + QStringLiteral(" shown with the session of ") +
                   session->workspace().slug;
    } else if (session && session->hasEnded()) {
      apart << QStringLiteral("an ended session of ") + session->workspace().slug;
    } else if (current && (!app.stored() || !app.stored()->workspaces.contains(*current))) {
      apart << current->slug + QStringLiteral(" shown, not a stored workspace");
    }
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.current() && app.current()->slug == "b"; }, 10000))
      << "the refresh opens another workspace";

  // Runs through the other ways of changing the workspace with the observer still connected:
  // opening one directly, switching, signing in as somebody else and ending the session.
  app.activate(QStringLiteral("c"));
  app.switchWorkspace(workspace("b"));
  auto other = session({workspace("z")});
  other.token = QStringLiteral("vto_sess_other");
  app.signedIn(other);
  app.endSession();
  EXPECT_TRUE(apart.isEmpty()) << apart.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppModelTest, ImagesToPreloadAreTheAvatarThenTheLogos) {
  auto list = QList{workspace("a"), workspace("b"), workspace("c")};
  list[0].logoUrl = image("/img/a.png");
  list[2].logoUrl = image("/img/c.png");
  auto s = session(list, QStringLiteral("a"));
  s.user.avatarUrl = image("/img/me.png");
  seed(s);
  server.on("GET", mePath).stall();
  AppModel &app = start();
  // The logos follow the order of the workspaces, and "b", which has none, leaves no empty entry.
  EXPECT_EQ(app.imageAddresses(),
            (QStringList{image("/img/me.png"), image("/img/a.png"), image("/img/c.png")}));
}

TEST_F(AppModelTest, SignInPreloadsTheImagesAndSignOutEmptiesTheirFolder) {
  // Encodes a small real PNG in memory, because the cache is later asked for decoded images and
  // arbitrary bytes would give none.
  const QByteArray picture = [] {
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return bytes;
  }();
  for (const char *path : {"/img/me.png", "/img/a.png", "/img/b.png"}) {
    server.on("GET", path).reply(200, picture);
  }
  server.on("GET", mePath).stall();
  AppModel &app = start();
  auto list = QList{workspace("a"), workspace("b"), workspace("c")};
  list[0].logoUrl = image("/img/a.png");
  list[1].logoUrl = image("/img/b.png");
  auto s = session(list, QStringLiteral("a"));
  s.user.avatarUrl = image("/img/me.png");
  app.signedIn(s);

  const QDir folder(images->folder());
  // Both conditions are needed: no running load is also true before the first one starts. Three
  // files are expected, the avatar and the logos of "a" and "b", as "c" has no logo.
  ASSERT_TRUE(waitUntil(
      [&] { return images->runningCount() == 0 && folder.entryList(QDir::Files).size() == 3; }));
  for (const QString &address : app.imageAddresses()) {
    EXPECT_FALSE(images->image(address).isNull()) << address.toStdString();
  }

  QCoro::waitFor(app.signOut());
  // The folder itself stays for the next sign-in, and only the files in it go. Pictures of the
  // earlier account must not remain in memory either.
  EXPECT_TRUE(folder.exists());
  EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(images->isInMemory(image("/img/me.png")));
  EXPECT_TRUE(images->image(image("/img/me.png")).isNull());
}

TEST_F(AppModelTest, ThePortalsMemoryWarningEmptiesTheImagesInMemory) {
  PortalStandIn portal;
  if (!portal.claim()) {
    GTEST_SKIP() << "no session bus";
  }
  const QString address = image("/img/me.png");
  {
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Puts the picture where the cache would keep it, so it can be read from disk without a
    // request to the server.
    ASSERT_TRUE(red.save(images->filePath(address), "PNG"));
  }
  server.on("GET", mePath).stall();
  start();
  // Asking for the image is what loads it into memory, so this has to come before the check below
  // and before the warning.
  ASSERT_FALSE(images->image(address).isNull());
  ASSERT_TRUE(images->isInMemory(address));

  EXPECT_TRUE(portal.warn([&] { return !images->isInMemory(address); }));
  EXPECT_FALSE(images->image(address).isNull()); // the file stays
}

} // namespace appmodeltest
} // namespace vto::test
