/*
 * Checks what pages rely on in a workspace session: sending requests, turning errors into toasts,
 * hiding pages by feature switch and waiting for a job. The tests sign in with seeded workspaces,
 * script the server's answers and step the clock by hand, so that polls, cancellations and late
 * answers come in a known order. A refused token may end the sign-in for the whole app, while
 * other failures go back to the caller. Several tests keep a session pointer while the app moves
 * on, since a session can outlive its turn on screen and even the model.
 */
#include "AppFixture.h"

#include <QSignalSpy>

namespace vto::test {
namespace workspacesessiontest {

using namespace std::chrono_literals;

const QByteArray jobPath = "/api/v1/w/north/jobs/j1";

QJsonObject jobInState(const QString &state) {
  return {{"id", "j1"},
          {"kind", "check"},
          {"state", state},
          {"attempts", 1},
          {"createdAt", "2026-03-02T09:00:00Z"}};
}

class WorkspaceSessionTest : public AppFixture {
protected:
  // The list must not be empty, as its first workspace becomes the active one. The identity
  // request stays stalled, so that its answer cannot change the seeded sign-in.
  AppModel &signedIn(QList<WorkspaceSummary> list = {workspace("north"), workspace("south")}) {
    seed(session(list, list.first().slug));
    server.on("GET", "/api/v1/auth/me").stall();
    AppModel &app = start();
    EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
    return app;
  }

  qsizetype polls() const { return count("GET", jobPath); }

  // Starts a job wait that the test steps through with the clock.
  struct Wait {
    TaskHandle task;
    // Tells a wait that ended without a job from one that still runs, since job is empty in both
    // cases.
    bool done = false;
    std::optional<Job> job;
  };
  std::unique_ptr<Wait> waitForJob(const std::shared_ptr<WorkspaceSession> &session) {
    auto wait = std::make_unique<Wait>();
    // The Wait is on the heap, so the address the coroutine writes through stays right when the
    // pointer is returned. The caller has to keep the Wait while the task runs.
    Wait *w = wait.get();
    w->task = TaskHandle::start([session, w](CancelToken cancel) -> QCoro::Task<> {
      auto waiting = session->waitForJob(QStringLiteral("j1"), cancel);
      w->job = co_await waiting;
      w->done = true;
    });
    return wait;
  }
};

TEST_F(WorkspaceSessionTest, ReportJoinsContextAndMessageAndNeverShowsCancellations) {
  AppModel &app = signedIn();
  const auto session = app.session();
  const APIError offline = APIError::offline();

  session->report(APIError::cancelled(), QStringLiteral("Couldn\u2019t pause the campaign."));
  EXPECT_TRUE(shownToasts().isEmpty());

  // report puts its context and a space before the error's message; reportAPIError shows the
  // message alone.
  session->report(offline, QStringLiteral("Couldn\u2019t pause the campaign."));
  session->reportAPIError(offline);
  EXPECT_EQ(toastMessages(), (QStringList{QStringLiteral("Couldn\u2019t pause the campaign. ") +
                                              offline.userMessage(),
                                          offline.userMessage()}));
  for (const Toasts::Toast &toast : shownToasts()) {
    EXPECT_EQ(toast.tone, Toasts::Tone::error);
    EXPECT_FALSE(toast.hasAction());
  }
}

TEST_F(WorkspaceSessionTest, UnauthorizedFromAnySessionEndsTheSignInOnce) {
  AppModel &app = signedIn();
  const auto north = app.session();
  app.activate(QStringLiteral("south"));
  server.on("GET", "/api/v1/w/north/campaigns").reply(401);

  // A cached session that is not the shown one still signs the user out.
  const APIRequest<Empty> request(HTTPMethod::get, QStringLiteral("/campaigns"));
  const auto first = QCoro::waitFor(north->send(request));
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().kind(), APIError::Kind::unauthorized);
  EXPECT_EQ(app.phase(), AppModel::Phase::signedOut);
  EXPECT_EQ(appSignIn(app).notice(), AppModel::sessionEndedNotice());
  EXPECT_TRUE(app.sessions().isEmpty());
  // The stored session may still be on its way out when the phase changes, so the test settles
  // before it looks in the keychain.
  ASSERT_TRUE(settled());
  EXPECT_FALSE(keychainSession());

  QSignalSpy changed(&app, &AppModel::changed);
  // With the notice cleared, a second end of the sign-in would show, because it would set the
  // notice again.
  appSignIn(app).setNotice(std::nullopt);
  const auto second = QCoro::waitFor(north->send(request));
  EXPECT_EQ(second.error().kind(), APIError::Kind::unauthorized);
  EXPECT_FALSE(appSignIn(app).notice()) << "the second refusal only fails";
}

TEST_F(WorkspaceSessionTest, ARefusalOfAnEarlierSignInsTokenOnlyFails) {
  AppModel &app = signedIn();
  const auto earlier = app.session();
  // The 401 is held back until release, so that it arrives after another sign-in has taken the
  // place of the one that asked.
  server.on("GET", "/api/v1/w/north/campaigns").reply(401).hold();
  auto sending = earlier->send(APIRequest<Empty>(HTTPMethod::get, QStringLiteral("/campaigns")));
  // Only a request that has reached the server is sure to carry the earlier token, so the new
  // sign-in waits for that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));

  signInAnew({workspace("north")});
  server.release();
  const auto result = QCoro::waitFor(sending);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), APIError::Kind::unauthorized);
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn) << "the new sign-in stays";
  EXPECT_FALSE(appSignIn(app).notice());
}

TEST_F(WorkspaceSessionTest, OtherFailuresReachTheCallerUntouched) {
  AppModel &app = signedIn();
  server.on("GET", "/api/v1/w/north/campaigns").reply(503);
  const auto result = QCoro::waitFor(
      app.session()->send(APIRequest<Empty>(HTTPMethod::get, QStringLiteral("/campaigns"))));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), APIError::server(503));
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
}

TEST_F(WorkspaceSessionTest, ACancelledRequestEndsAsCancelledAndShowsNothing) {
  AppModel &app = signedIn();
  server.on("GET", "/api/v1/w/north/slow").stall();
  const auto session = app.session();
  // Declared before the task because the coroutine writes to it by reference, and locals are
  // destroyed in reverse order.
  std::optional<std::expected<Empty, APIError>> result;
  TaskHandle task = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
    auto sending =
        session->send(APIRequest<Empty>(HTTPMethod::get, QStringLiteral("/slow")), cancel);
    result = co_await sending;
    // The cancellation is reported like a failure; keeping it off the screen is the session's
    // part, not the caller's.
    session->report(result->error(), QStringLiteral("Couldn\u2019t load."));
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return count("GET", "/api/v1/w/north/slow") == 1; }, 10000));
  task.cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
  EXPECT_EQ(result->error().kind(), APIError::Kind::cancelled);
  EXPECT_TRUE(shownToasts().isEmpty());
  EXPECT_EQ(app.phase(), AppModel::Phase::signedIn);
}

TEST_F(WorkspaceSessionTest, FeatureSwitchesHidePagesAndNotifyOnlyOnChange) {
  AppModel &app = signedIn();
  const auto session = app.session();
  // applyFeatureSwitches accepts a list of this local type, so callers need no common item class,
  // just a key and an enabled flag.
  struct Item {
    QString key;
    bool enabled;
  };
  QSignalSpy changed(session.get(), &WorkspaceSession::featuresOffChanged);
  const QList<Item> items{{"warmup", false}, {"accounts", false}, {"leads", true}};
  session->applyFeatureSwitches(items);
  session->applyFeatureSwitches(items);
  EXPECT_EQ(changed.count(), 1);
  for (Page page : allPages) {
    // Two keys switched off hide four pages: warmup takes rampup and deliverability, accounts
    // takes accounts and inboxSetup. An enabled entry such as leads hides nothing, and neither
    // does the lack of an entry.
    const bool off = page == Page::rampup || page == Page::deliverability ||
                     page == Page::accounts || page == Page::inboxSetup;
    EXPECT_EQ(session->isPageOn(page), !off) << rawValue(page).toStdString();
  }
}

TEST_F(WorkspaceSessionTest, OriginAndUserFollowTheAppModel) {
  AppModel &app = signedIn();
  const auto session = app.session();
  EXPECT_EQ(session->webBaseURL(), app.environment().origin());
  EXPECT_EQ(session->currentUserId(), QStringLiteral("u1"));
  // The held pointer keeps the session alive without its model. It has to fall back to the
  // production origin and to no user; app refers to a destroyed object from here on.
  model.reset();
  EXPECT_EQ(session->webBaseURL(), APIEnvironment::production().origin());
  EXPECT_EQ(session->currentUserId(), std::nullopt);
}

TEST_F(WorkspaceSessionTest, JobFinishedAtTheFirstPollNeedsNoWait) {
  AppModel &app = signedIn();
  // A failed job is a finished one: the wait returns it after a single poll, with the clock never
  // moved.
  server.on("GET", jobPath).json(200, jobInState("failed"));
  const auto job = QCoro::waitFor(app.session()->waitForJob(QStringLiteral("j1")));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->state, QStringLiteral("failed"));
  EXPECT_EQ(polls(), 1);
}

TEST_F(WorkspaceSessionTest, JobIsPolledOnItsScheduleUntilItFinishes) {
  AppModel &app = signedIn();
  // The answers are used up in order: running, 503, Done, then done for every later poll. The
  // first three do not end the wait, which makes three pauses and four polls.
  server.on("GET", jobPath).json(200, jobInState("running")).once();
  server.on("GET", jobPath).reply(503).once();                    // a failed poll counts as a poll
  server.on("GET", jobPath).json(200, jobInState("Done")).once(); // not finished: case counts
  server.on("GET", jobPath).json(200, jobInState("done"));
  auto wait = waitForJob(app.session());
  for (qsizetype poll = 1; poll <= 3; ++poll) {
    // Every page's store shares the session's clock, so the poll's own wait is the one due
    // 0.6 s from now.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return polls() == poll && clock.waitsDueIn(600ms) == 1; }, 10000));
    // At 599 ms the next poll must not have gone out; the last millisecond completes the 600 ms
    // pause.
    clock.advance(599ms);
    EXPECT_EQ(polls(), poll) << "0.6 s between the first polls";
    clock.advance(1ms);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return wait->done; }, 10000));
  ASSERT_TRUE(wait->job);
  EXPECT_EQ(wait->job->state, QStringLiteral("done"));
  EXPECT_EQ(polls(), 4);
}

TEST_F(WorkspaceSessionTest, JobThatNeverFinishesIsGivenUpAfterSixtyPolls) {
  AppModel &app = signedIn();
  server.on("GET", jobPath).json(200, jobInState("running"));
  auto wait = waitForJob(app.session());
  Clock::Duration waited{0};
  for (qsizetype poll = 1; poll <= 60; ++poll) {
    // The first three pauses last 600 ms and the other 57 last 1200 ms: 1800 + 68400 = 70200 ms.
    // The sixtieth poll is followed by a pause too, before the wait gives up.
    const auto pause = poll <= 3 ? Clock::Duration(600ms) : Clock::Duration(1200ms);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return polls() == poll && clock.waitsDueIn(pause) == 1; }, 10000));
    waited += pause;
    clock.advance(pause);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return wait->done; }, 10000));
  EXPECT_FALSE(wait->job);
  EXPECT_EQ(polls(), 60);
  EXPECT_EQ(waited, Clock::Duration(70200ms));
}

TEST_F(WorkspaceSessionTest, JobWaitStopsWhenCancelledOrWhenItsSessionEnds) {
  for (const char *how : {"cancelled", "evicted", "signed out"}) {
    SCOPED_TRACE(how);
    model.reset();
    AppModel &app = signedIn({workspace("north"), workspace("a"), workspace("b"), workspace("c")});
    server.on("GET", jobPath).json(200, jobInState("running"));
    // Earlier rounds may have polled already, so each round counts from its own start.
    const qsizetype before = polls();
    auto wait = waitForJob(app.session());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return polls() == before + 1 && clock.waitsDueIn(600ms) == 1; }, 10000));

    if (QByteArray(how) == "cancelled") {
      wait->task.cancel();
    } else if (QByteArray(how) == "evicted") {
      // Three further workspaces push north out of the cached sessions. The waiting task holds a
      // pointer to the session, so the eviction itself has to end the wait; the session's
      // destruction would not come while the task waits.
      app.activate(QStringLiteral("a"));
      app.activate(QStringLiteral("b"));
      app.activate(QStringLiteral("c"));
    } else {
      app.endSession();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait->done; }, 10000));
    EXPECT_FALSE(wait->job);
    // Ten seconds are well past either pause, so a wait that was still alive would poll now.
    clock.advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(polls(), before + 1) << "no poll after the end";
  }
}

} // namespace workspacesessiontest
} // namespace vto::test
