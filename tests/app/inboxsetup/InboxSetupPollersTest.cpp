/*
 * Drives the setup store's list poller and run poller on a test clock against a test server,
 * checking when requests go out and what their answers change. The usual order is to put a state
 * in the store, set the server's answer, let the app settle, start a poller and step the clock one
 * wait at a time. The stored state decides the first wait and each stored answer can change the
 * next, so both must be set before the start. The last two tests build stores of their own on a
 * separate session, because they end that session or delete the store while pollers are active.
 */
#include "InboxSetupFixture.h"

#include <QSignalSpy>

namespace vto::test {
namespace inboxsetuppollerstest {

using namespace std::chrono_literals;

class InboxSetupPollersTest : public InboxSetupFixture {
protected:
  // Lets the app settle before a poller starts.
  void noteIdle() { settle(); }
};

TEST_F(InboxSetupPollersTest, TheListPollerWaitsTwoSecondsWhileSomethingRunsElseTen) {
  signedIn();
  struct Case {
    const char *name;
    QList<SetupProject> projects;
    std::chrono::milliseconds wait;
  };
  // One project with running rows is enough for the short wait: p1 with 0 and p2 with 3 gives 2 s.
  // A finished run counts like no run at all, and an empty list is still polled every 10 s.
  const Case cases[] = {
      {"nothing ran", {setupProject("p1")}, 10s},
      {"a finished run", {setupProject("p1", 0), setupProject("p2")}, 10s},
      {"a run with rows running", {setupProject("p1", 0), setupProject("p2", 3)}, 2s},
      {"no projects", {}, 10s},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The same page is held and served, so the first poll changes nothing and the second wait must
    // equal the first.
    holdProjects(setupPage(c.projects));
    serveProjects(setupPage(c.projects));
    noteIdle();
    setup().startListPoller();
    setup().startListPoller(); // one poller at most
    // The first fetch comes one wait after the start, and the next one wait later.
    expectPollAfter(c.wait, setupProjectsPath);
    expectPollAfter(c.wait, setupProjectsPath);
    // Stopping here leaves no poller for the next case, whose start would otherwise meet one
    // already running.
    expectSleepEnds([this] { setup().stopListPoller(); });
    EXPECT_FALSE(setup().hasListPoller());
  }

  // The wait is chosen again before every sleep: a run that ends makes the next wait 10 s.
  holdProjects(setupPage(QList<SetupProject>{setupProject("p1", 2)}));
  // The held page has 2 running rows, so the first poll comes after 2 s. Its answer has 0, so the
  // following wait is 10 s.
  serveProjects(setupPage(QList<SetupProject>{setupProject("p1", 0)}));
  noteIdle();
  setup().startListPoller();
  expectPollAfter(2s, setupProjectsPath);
  expectPollAfter(10s, setupProjectsPath);
}

TEST_F(InboxSetupPollersTest, AStoppedListPollerSendsNothingUntilStartedAgain) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  serveProjects(setupPage(QStringList{"p1"}));
  noteIdle();
  setup().startListPoller();
  setup().stopListPoller();
  // A minute spans six idle waits of 10 s, so a poller that outlived the stop would show up in the
  // count.
  clock.advance(60s);
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 0);
  setup().startListPoller();
  expectPollAfter(10s, setupProjectsPath);
}

TEST_F(InboxSetupPollersTest, APolledListIsStoredOnlyWhenItChangedAndFailuresTouchNothing) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2"}));
  // Puts p2 in the selection, so that the last step can show it staying selected after the list
  // has dropped it.
  setup().toggleSelection("p2", false);
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  // The spy is created after the page is held, so it counts only the changes that polling causes.
  QSignalSpy state(&setup().projects(), &ResourceBase::stateChanged);
  const std::optional<QDateTime> loadedAt = setup().projects().loadedAt();
  noteIdle();
  setup().startListPoller();
  expectPollAfter(10s, setupProjectsPath);
  EXPECT_EQ(state.size(), 0) << "an equal page is not stored";
  EXPECT_EQ(setup().projects().loadedAt(), loadedAt);

  server.on("GET", setupProjectsPath).reply(500).once();
  expectPollAfter(10s, setupProjectsPath);
  EXPECT_EQ(state.size(), 0);
  EXPECT_TRUE(toastMessages().isEmpty());
  EXPECT_EQ(setup().projects().state().kind(), ScreenState<SetupProjectPage>::Kind::ready);

  // A changed page is stored; the poller never prunes the selection.
  serveProjects(setupPage(QStringList{"p1"}));
  expectPollAfter(10s, setupProjectsPath);
  // The count runs from the spy's creation: the equal page and the 500 added nothing, and the
  // changed page adds the one.
  EXPECT_EQ(state.size(), 1);
  EXPECT_EQ(setup().projects().value()->items.size(), 1);
  EXPECT_EQ(setup().selected(), QSet<QString>{"p2"});
}

// A failed fetch changes neither poller's pace: 500s and a 429 asking for 30 s alike.
TEST_F(InboxSetupPollersTest, FailedPollsKeepTheirUsualWaits) {
  signedIn();
  struct Case {
    const char *name;
    bool running;
    std::chrono::milliseconds wait;
  };
  const Case cases[] = {
      {"nothing runs", false, 10s},
      {"a project runs", true, 2s},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The flag converts to the number of running rows: false gives 0 and a 10 s wait, true gives 1
    // and a 2 s wait.
    const SetupProjectPage page = setupPage(QList<SetupProject>{setupProject("p1", c.running)});
    holdProjects(page);
    serveProjects(page);
    noteIdle();
    setup().startListPoller();
    expectPollAfter(c.wait, setupProjectsPath);
    for (int i = 0; i < 2; ++i) {
      server.on("GET", setupProjectsPath).reply(500).once();
    }
    server.on("GET", setupProjectsPath).reply(429).header("Retry-After", "30").once();
    // Three polls meet the two 500s and the 429, and the fourth gets the page. That fourth one
    // matters most: obeying the 30 s header would make it late.
    for (int i = 0; i < 4; ++i) {
      expectPollAfter(c.wait, setupProjectsPath);
    }
    setup().stopListPoller();
  }

  const SetupRun live = setupRun("p1", {RowState::creating});
  // The live run has to be in the store before the start, since the first wait is chosen from it.
  setup().storeRun("p1", live, setup().nextRunTicket());
  noteIdle();
  setup().startRunPoller("p1");
  server.on("GET", setupLatestRunPath).reply(500).once();
  server.on("GET", setupLatestRunPath).reply(429).header("Retry-After", "30").once();
  serveRun(live);
  for (int i = 0; i < 3; ++i) {
    expectPollAfter(2s, setupLatestRunPath);
  }
  EXPECT_TRUE(toastMessages().isEmpty());
  EXPECT_EQ(*setup().runOf("p1"), live);
}

TEST_F(InboxSetupPollersTest, TheRunPollerWaitsByTheRunsState) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  struct Case {
    const char *name;
    std::optional<SetupRun> run;
    std::chrono::milliseconds wait;
  };
  // A single row that is not final keeps the wait at 2 s, as with connected beside creating.
  // Pausing does not slow the poller, but termination does, even with live rows. A project without
  // a run is still polled, every 10 s.
  const Case cases[] = {
      {"live and running", setupRun("p1", {RowState::connected, RowState::creating}), 2s},
      {"live and paused", setupRun("p1", {RowState::waiting}, RunControl::paused), 2s},
      {"terminated with live rows", setupRun("p1", {RowState::gmail}, RunControl::terminated), 10s},
      {"every row final", setupRun("p1", {RowState::connected, RowState::error}), 10s},
      {"no run", std::nullopt, 10s},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    setup().storeRun("p1", c.run, setup().nextRunTicket());
    serveRun(c.run);
    noteIdle();
    setup().startRunPoller("p1");
    setup().startRunPoller("p1"); // one poller a project
    expectPollAfter(c.wait, setupLatestRunPath);
    expectPollAfter(c.wait, setupLatestRunPath);
    EXPECT_EQ(server.lastRequest().query(), "templateId=p1");
    EXPECT_TRUE(setup().runLoading().isEmpty()) << "the poller's loads are quiet";
    expectSleepEnds([this] { setup().stopRunPoller("p1"); });
  }
}

TEST_F(InboxSetupPollersTest, PollersEndWithTheSession) {
  signedIn();
  const auto own = ownSession();
  InboxSetupStore store;
  store.setSession(own.get());
  // With no running rows in the list and no stored run, both pollers wait 10 s, so a single step
  // of the clock triggers both.
  store.projects().set(setupPage(QStringList{"p1"}));
  serveProjects(setupPage(QStringList{"p1"}));
  serveRun(std::nullopt);
  store.startListPoller();
  store.startRunPoller("p1");
  clock.advance(10s);
  ASSERT_TRUE(waitUntil([&] {
    return count("GET", setupProjectsPath) == 1 && count("GET", setupLatestRunPath) == 1;
  }));
  // Lets both answers be handled before the session ends, so that the end does not meet a request
  // still in progress.
  settle();
  own->end();
  clock.advance(120s);
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 1);
  EXPECT_EQ(count("GET", setupLatestRunPath), 1);

  // Nothing is sent for a session that has ended, whatever is asked.
  store.stopListPoller();
  store.startListPoller();
  // These direct calls must also finish on an ended session, without sending a request or leaving
  // a loading mark behind.
  finish(store.refreshProjects());
  finish(store.loadLatestRun("p1", false));
  finish(store.loadChecks("run1", "a.com", true));
  clock.advance(120s);
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 1);
  EXPECT_EQ(count("GET", setupLatestRunPath), 1);
  EXPECT_TRUE(store.runLoading().isEmpty());
}

TEST_F(InboxSetupPollersTest, AStoreDeletedDuringAWaitOrARequestEndsItsPollersCleanly) {
  signedIn();
  const auto own = ownSession();
  serveProjects(setupPage(QStringList{"p1"}));
  serveRun(std::nullopt);

  // During a wait.
  auto waiting = std::make_unique<InboxSetupStore>();
  waiting->setSession(own.get());
  waiting->startListPoller();
  waiting->startRunPoller("p1");
  // Neither poller has completed its first 10 s wait, so deleting the store here must leave both
  // counts at 0.
  waiting.reset();
  clock.advance(120s);
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 0);
  EXPECT_EQ(count("GET", setupLatestRunPath), 0);

  // During held requests.
  server.on("GET", setupProjectsPath).json(200, setupPage(QStringList{"p1"}).toJson()).hold();
  server.on("GET", setupLatestRunPath).json(200, QJsonValue(QJsonValue::Null)).hold();
  auto asking = std::make_unique<InboxSetupStore>();
  asking->setSession(own.get());
  asking->startListPoller();
  asking->startRunPoller("p1");
  clock.advance(10s);
  // Both requests must have reached the server before the store goes, or this would repeat the
  // case of a deletion during a wait.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  asking.reset();
  settle();
  // The answers arrive when the store no longer exists, so handling them must not touch it or
  // start another wait. Both counts therefore stay at 1 through the next 120 s.
  server.releaseAll();
  settle();
  clock.advance(120s);
  settle();
  EXPECT_EQ(count("GET", setupProjectsPath), 1);
  EXPECT_EQ(count("GET", setupLatestRunPath), 1);
}

} // namespace inboxsetuppollerstest
} // namespace vto::test
