/*
 * Checks the state the inbox-setup store keeps between requests: the active and archived lists,
 * the latest run of each project with its summary, the selection, and the pollers of open pages.
 * Most tests put a list in place with holdProjects, change it through a load or a direct call, and
 * then look at both the values and the signals, since an equal value must not signal. Run answers
 * carry a ticket, so the order of asking decides which one stays, not the order of arrival.
 * Closing pages and trimming caches decide which runs are dropped.
 */
#include "InboxSetupFixture.h"

#include "core/Router.h"

#include <QSignalSpy>

namespace vto::test {
namespace inboxsetupstoretest {

const QString serverFailure = APIError::server(500).userMessage();

class InboxSetupStoreTest : public InboxSetupFixture {};

// The session only knows whether the page has data through the store, so both are checked before
// and after the first load. An answer without items still counts as data, though the list shows
// its empty state.
TEST_F(InboxSetupStoreTest, RegisteredForThePageAndNoDataUntilTheFirstLoadEnds) {
  signedIn();
  EXPECT_FALSE(model->session()->hasData(Page::inboxSetup));
  EXPECT_TRUE(setup().projects().isLoading());
  EXPECT_EQ(setup().session(), model->session().get());
  serveProjects(setupPage(QStringList{}));
  finish(setup().refreshProjects());
  EXPECT_EQ(setup().projects().state().kind(), ScreenState<SetupProjectPage>::Kind::empty)
      << "a page without items is the empty state";
  EXPECT_TRUE(model->session()->hasData(Page::inboxSetup));
}

TEST_F(InboxSetupStoreTest, ARefreshDropsVanishedProjectsFromTheSelectionAndKeepsTheAnchor) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2", "p3"}));
  setup().toggleSelection("p1", false);
  setup().toggleSelection("p3", false);
  EXPECT_EQ(setup().anchor(), "p3");
  serveProjects(setupPage(QStringList{"p1", "p2"}));
  finish(setup().refreshProjects());
  EXPECT_EQ(setup().selected(), QSet<QString>{"p1"});
  EXPECT_EQ(setup().anchor(), "p3");
  // holdProjects fills the list without asking the server, so the one request is the refresh.
  EXPECT_EQ(count("GET", setupProjectsPath), 1);
  EXPECT_TRUE(server.lastRequest().query().isEmpty()) << "the active list asks no archive";

  // The anchor is gone from the list: a Shift-click is a plain click.
  setup().toggleSelection("p2", true);
  EXPECT_EQ(setup().selected(), (QSet<QString>{"p1", "p2"}));
  EXPECT_EQ(setup().anchor(), "p2");
}

// The same failure has three outcomes: with nothing held it becomes the error state and no toast,
// with a list held the list stays and a toast tells of it, and offline the list stays under the
// offline state.
TEST_F(InboxSetupStoreTest, AFailedListLoadFollowsTheLoadRules) {
  signedIn();
  server.on("GET", setupProjectsPath).reply(500).once();
  finish(setup().refreshProjects());
  EXPECT_TRUE(setup().projects().error()) << "nothing held: the error state";
  EXPECT_TRUE(toastMessages().isEmpty());

  serveProjects(setupPage(QStringList{"p1"}));
  finish(setup().refreshProjects());
  server.on("GET", setupProjectsPath).reply(500).once();
  finish(setup().refreshProjects());
  ASSERT_TRUE(setup().projects().value());
  // The whole list of toasts is compared, so this also proves that the first failure, with nothing
  // held, added none.
  EXPECT_EQ(toastMessages(), QStringList{serverFailure}) << "the message alone, no context";

  // Offline keeps the list under the offline state.
  const auto own = ownSession(false);
  // A store of its own on a session made with false, so the offline state does not touch the
  // fixture's store.
  InboxSetupStore offline;
  offline.setSession(own.get());
  offline.projects().set(setupPage(QStringList{"p1"}));
  // The connection is cut instead of answered, unlike the 500 above, which is a reply from the
  // server.
  server.on("GET", setupProjectsPath).reset();
  finish(offline.refreshProjects());
  EXPECT_EQ(offline.projects().state().kind(), ScreenState<SetupProjectPage>::Kind::offline);
  ASSERT_TRUE(offline.projects().value());
  EXPECT_EQ(offline.projects().value()->items.size(), 1);
}

TEST_F(InboxSetupStoreTest, ALatestRunIsStoredWithItsSummaryAndAnEqualAnswerSignalsNothing) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2"}));
  // Nine rows that give each count of the summary a different value: three connected plus one
  // exists make 4 connected, two errors make 2 failed, three authorize make 3 running, and 4 + 2 +
  // 3 is the total of 9.
  const QList<RowState> nine{RowState::connected, RowState::connected, RowState::connected,
                             RowState::exists,    RowState::error,     RowState::error,
                             RowState::authorize, RowState::authorize, RowState::authorize};
  const SetupRun run = setupRun("p1", nine);
  serveRun(run);
  finish(setup().loadLatestRun("p1", false));
  EXPECT_EQ(server.lastRequest().query(), "templateId=p1");
  ASSERT_TRUE(setup().runOf("p1"));
  EXPECT_EQ(*setup().runOf("p1"), run);
  // The summary is written into the project in the list as well, so the cards can show it without
  // the run itself.
  const std::optional<SetupLastRun> last = setup().project("p1")->lastRun;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id, "run1");
  EXPECT_EQ(last->createdAt, run.createdAt);
  EXPECT_EQ(last->total, 9);
  EXPECT_EQ(last->connected, 4);
  EXPECT_EQ(last->failed, 2);
  EXPECT_EQ(last->running, 3);
  EXPECT_EQ(last->control, RunControl::run);
  EXPECT_TRUE(setup().anyProjectRunning());

  // The spies start after the first load, so they see only what the second, equal answer causes.
  QSignalSpy runs(&setup(), &InboxSetupStore::runsChanged);
  QSignalSpy list(&setup().projects(), &ResourceBase::stateChanged);
  QSignalSpy loading(&setup(), &InboxSetupStore::runLoadingChanged);
  finish(setup().loadLatestRun("p1", true));
  EXPECT_EQ(runs.size(), 0);
  EXPECT_EQ(list.size(), 0) << "the equal summary is not written";
  EXPECT_EQ(loading.size(), 0) << "a quiet load marks nothing";

  // No run yet: a present entry, and the project's summary stays.
  serveRun(std::nullopt);
  finish(setup().loadLatestRun("p2", false));
  // A present key without a value means "asked, and there is no run"; a missing key means the run
  // has not been loaded.
  EXPECT_TRUE(setup().runs().contains("p2"));
  EXPECT_FALSE(setup().runs().value("p2").has_value());
  EXPECT_FALSE(setup().project("p2")->lastRun);
  EXPECT_TRUE(setup().runLoading().isEmpty());
}

// The flag tells a visible load (false) from a quiet one (true). Only the visible one marks the
// project as loading and toasts its failure.
TEST_F(InboxSetupStoreTest, AFailedRunLoadToastsOnlyWhenVisible) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  server.on("GET", setupLatestRunPath).reply(500).hold();
  TaskHandle visible = TaskHandle::start([this] { return setup().loadLatestRun("p1", false); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Read while the answer is held, the only time the mark can be seen; it has to go again when the
  // load fails.
  EXPECT_EQ(setup().runLoading(), QSet<QString>{"p1"});
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !visible.isRunning(); }));
  EXPECT_TRUE(setup().runLoading().isEmpty());
  EXPECT_EQ(toastMessages(),
            QStringList{QStringLiteral("Couldn\u2019t load the run. ") + serverFailure});
  // A failure leaves no entry, so it cannot be taken for "no run yet".
  EXPECT_FALSE(setup().runs().contains("p1"));

  server.on("GET", setupLatestRunPath).reply(500);
  finish(setup().loadLatestRun("p1", true));
  EXPECT_EQ(toastMessages().size(), 1) << "a quiet load shows nothing";
}

// Two loads overlap: the first is asked first but answered last. Its ticket is the older one, so
// its answer must change neither the run nor the summary in the project.
TEST_F(InboxSetupStoreTest, AnOlderRunAnswerArrivingLastIsDropped) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1"}));
  // The two runs differ only in their control, which is how the checks below tell which answer
  // won.
  const SetupRun older = setupRun("p1", {RowState::creating}, RunControl::run);
  const SetupRun newer = setupRun("p1", {RowState::creating}, RunControl::paused);
  server.on("GET", setupLatestRunPath).json(200, older.toJson()).hold().once();
  TaskHandle first = TaskHandle::start([this] { return setup().loadLatestRun("p1", true); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  serveRun(newer);
  finish(setup().loadLatestRun("p1", true));
  EXPECT_EQ(setup().runOf("p1")->control, RunControl::paused);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  EXPECT_EQ(setup().runOf("p1")->control, RunControl::paused);
  EXPECT_EQ(setup().project("p1")->lastRun->control, RunControl::paused);
}

TEST_F(InboxSetupStoreTest, ReplaceProjectChangesBothListsAndNothingForAnEqualProject) {
  signedIn();
  holdProjects(setupPage(QStringList{"p1", "p2"}));
  SetupProject gone = setupProject("p9");
  gone.archivedAt = QStringLiteral("2026-02-01T00:00:00Z");
  // Puts p9 in the archived list only, so each replacement below can touch just one of the two
  // lists.
  setup().archived().set(setupPage(QList<SetupProject>{gone}));

  QSignalSpy active(&setup().projects(), &ResourceBase::stateChanged);
  QSignalSpy archive(&setup().archived(), &ResourceBase::stateChanged);
  setup().replaceProject(setupProject("p1"));
  setup().replaceProject(setupProject("p7")); // in neither list
  EXPECT_EQ(active.size(), 0);
  EXPECT_EQ(archive.size(), 0);

  SetupProject renamed = setupProject("p2");
  renamed.name = QStringLiteral("Spring domains");
  setup().replaceProject(renamed);
  // One signal from the list that holds the project and none from the other. The item keeps its
  // place, which is why it is read at index 1 below.
  EXPECT_EQ(active.size(), 1);
  EXPECT_EQ(archive.size(), 0);
  EXPECT_EQ(setup().projects().value()->items.at(1).name, "Spring domains");

  gone.name = QStringLiteral("Old domains");
  setup().replaceProject(gone);
  EXPECT_EQ(archive.size(), 1);
  EXPECT_EQ(setup().project("p9")->name, "Old domains");
}

TEST_F(InboxSetupStoreTest, RefreshWithAProjectOpenSendsTheListThenItsRun) {
  AppModel &app = signedIn();
  serveProjects(setupPage(QStringList{"p1"}));
  serveRun(setupRun("p1", {RowState::connected}));
  app.router()->go(Page::inboxSetup);
  app.router()->openInboxSetupProject("p1");
  const qsizetype before = server.requests().size();
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return setup().runs().contains("p1"); }));
  QList<QByteArray> paths;
  for (qsizetype i = before; i < server.requests().size(); ++i) {
    // The session may ask for other things on a refresh, so only the inbox-setup paths are kept,
    // in the order they were sent.
    if (server.requests().at(i).path().contains("/inbox-setup/")) {
      paths << server.requests().at(i).path();
    }
  }
  // The order matters here, not only the set: the list goes first, then the open project's run.
  EXPECT_EQ(paths, (QList<QByteArray>{setupProjectsPath, setupLatestRunPath}));

  // Without an open project only the list.
  app.router()->closeInboxSetupProject();
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return count("GET", setupProjectsPath) == 2; }));
  // Lets a run request that should not exist arrive before the count is read; the 1 is from the
  // first refresh.
  settle();
  EXPECT_EQ(count("GET", setupLatestRunPath), 1);
}

// A project with a poller counts as open. Stopping the poller puts its run on the closed list,
// oldest first, and a fifth entry pushes the oldest run out of the store.
TEST_F(InboxSetupStoreTest, ClosedRunsKeepTheLastFourAndTheTrimKeepsOpenRuns) {
  signedIn();
  const QStringList ids{"p1", "p2", "p3", "p4", "p5", "p6", "p7"};
  holdProjects(setupPage(ids));
  for (const QString &id : ids) {
    // Each stored run takes a fresh ticket, as an answer from the server would, so it is never
    // treated as older than what is held.
    setup().storeRun(id, setupRun(id, {RowState::connected}), setup().nextRunTicket());
    setup().startRunPoller(id);
  }
  for (const char *id : {"p1", "p2", "p3", "p4", "p5"}) {
    setup().stopRunPoller(id);
  }
  EXPECT_EQ(setup().closedRuns(), (QList<QString>{"p2", "p3", "p4", "p5"}));
  EXPECT_FALSE(setup().runs().contains("p1")) << "pushed out by the fifth close";
  EXPECT_FALSE(setup().hasRunPoller("p1"));
  EXPECT_EQ(setup().openProjects(), (QSet<QString>{"p6", "p7"}));

  // Reopening takes a project off the list until it closes again.
  setup().startRunPoller("p3");
  EXPECT_EQ(setup().closedRuns(), (QList<QString>{"p2", "p4", "p5"}));
  EXPECT_TRUE(setup().runOf("p3")) << "its last known run shows at once";
  setup().stopRunPoller("p3");
  // p3 returns at the end, as the latest one closed, and not to its old place.
  EXPECT_EQ(setup().closedRuns(), (QList<QString>{"p2", "p4", "p5", "p3"}));
}

TEST_F(InboxSetupStoreTest, TheTrimKeepsTheOpenPagesRunsPhotosAndPollers) {
  signedIn();
  const QStringList ids{"p1", "p2", "p3", "p4", "p5"};
  holdProjects(setupPage(ids));
  for (const QString &id : ids) {
    setup().storeRun(id, setupRun(id, {RowState::connected}), setup().nextRunTicket());
    setup().startRunPoller(id);
  }
  // Leaves p1 and p2 open and three runs on the closed list, one short of the limit, so nothing
  // has been dropped before the trim.
  for (const char *id : {"p3", "p4", "p5"}) {
    setup().stopRunPoller(id);
  }
  server.on("GET", setupChecksPath("run1", "a.com")).json(200, domainChecks("a.com").toJson());
  finish(setup().loadChecks("run1", "a.com", false));
  ASSERT_EQ(setup().checks().size(), 1);
  // p2 is one of the open pages, so its photo has to outlive the trim, and with nothing dropped
  // photosChanged must stay silent.
  setup().setPhoto("p2", "jpeg", 1);
  QSignalSpy photos(&setup(), &InboxSetupStore::photosChanged);

  model->session()->trimCaches();
  EXPECT_TRUE(setup().checks().isEmpty());
  EXPECT_TRUE(setup().checksAt().isEmpty());
  EXPECT_TRUE(setup().checksError().isEmpty());
  EXPECT_TRUE(setup().closedRuns().isEmpty());
  // Sorted so that the comparison does not rest on the order in which the container gives its
  // keys.
  QStringList kept = setup().runs().keys();
  kept.sort();
  EXPECT_EQ(kept, (QStringList{"p1", "p2"})) << "exactly the open pages' runs";
  EXPECT_TRUE(setup().hasRunPoller("p1"));
  EXPECT_TRUE(setup().hasRunPoller("p2"));
  EXPECT_EQ(setup().photos().value("p2"), "jpeg");
  EXPECT_EQ(photos.size(), 0);
}

// A plain click toggles one project and makes it the anchor. A range click acts on everything
// between the anchor and the clicked project and leaves the anchor where it is, unless there is no
// usable anchor in the list.
TEST_F(InboxSetupStoreTest, SelectionStepsFollowTheAnchor) {
  signedIn();
  const QStringList ids{"p1", "p2", "p3", "p4", "p5"};
  struct Step {
    QString id;
    bool range;
  };
  struct Case {
    const char *name;
    QList<Step> steps;
    QSet<QString> selected;
    std::optional<QString> anchor;
  };
  // For example, p1 and then Shift on p4 gives p1 to p4, as p4 was not selected. Shift on p4 again
  // finds it selected and clears the same span, which leaves nothing; the anchor is p1 throughout.
  // The id "gone" is in no list, so it can be selected but cannot serve as the end of a span.
  const Case cases[] = {
      {"a plain click selects and anchors", {{"p2", false}}, {"p2"}, "p2"},
      {"a second plain click clears", {{"p2", false}, {"p2", false}}, {}, "p2"},
      {"Shift without an anchor is a plain click", {{"p3", true}}, {"p3"}, "p3"},
      {"Shift on an unselected project selects the span",
       {{"p1", false}, {"p4", true}},
       {"p1", "p2", "p3", "p4"},
       "p1"},
      {"Shift upwards selects the span too",
       {{"p4", false}, {"p2", true}},
       {"p2", "p3", "p4"},
       "p4"},
      {"Shift on a selected project clears the span",
       {{"p1", false}, {"p4", true}, {"p4", true}},
       {},
       "p1"},
      {"Shift on the anchor toggles just it", {{"p2", false}, {"p2", true}}, {}, "p2"},
      {"Shift with the anchor gone is a plain click",
       {{"gone", false}, {"p3", true}},
       {"gone", "p3"},
       "p3"},
  };
  holdProjects(setupPage(ids));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store for each case: the anchor cannot be cleared from outside.
    const auto own = ownSession();
    InboxSetupStore store;
    store.setSession(own.get());
    store.projects().set(setupPage(ids));
    for (const Step &step : c.steps) {
      store.toggleSelection(step.id, step.range);
    }
    EXPECT_EQ(store.selected(), c.selected);
    EXPECT_EQ(store.anchor(), c.anchor);
  }

  QSignalSpy changed(&setup(), &InboxSetupStore::selectedChanged);
  setup().toggleSelection("p2", false);
  setup().selectAll();
  EXPECT_EQ(setup().selected().size(), 5);
  EXPECT_EQ(setup().anchor(), "p2") << "select all leaves the anchor";
  setup().selectAll();
  // The two signals are the click on p2 and the first select-all.
  EXPECT_EQ(changed.size(), 2) << "an equal selection signals nothing";
  QStringList order;
  for (const SetupProject &project : setup().selectedProjects()) {
    order << project.id;
  }
  EXPECT_EQ(order, ids) << "in list order";
  setup().clearSelection();
  EXPECT_TRUE(setup().selected().isEmpty());
  EXPECT_EQ(setup().anchor(), "p2");

  // Selecting all takes the list as it is now: after a new list, and after an edit in place.
  setup().projects().set(setupPage(QStringList{"p1", "p6"}));
  setup().selectAll();
  EXPECT_EQ(setup().selected(), (QSet<QString>{"p1", "p6"}));
  // Removes p1 from the list while it is still selected. The next select-all gives p6 alone, so it
  // replaces the selection and does not add to it.
  setup().projects().update([](SetupProjectPage &page) { page.items.removeFirst(); });
  setup().selectAll();
  EXPECT_EQ(setup().selected(), (QSet<QString>{"p6"}));
}

} // namespace inboxsetupstoretest
} // namespace vto::test
