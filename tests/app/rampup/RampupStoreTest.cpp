/*
 * Exercises the ramp-up store against a scripted HTTP server: loading, first-load guarding,
 * filtering, totals and mailbox lookups. Tests that load register answers on the server, start a
 * load and read the result back through the store; the others put rows or mailboxes straight into
 * the store with holdRows and holdList. Answers marked as held stay pending until releaseAll,
 * which lets a test look at the state between a request and its answer. The store is reached
 * through the session, so signedIn comes first in each test.
 */
#include "RampupFixture.h"

#include "models/mailboxes/RequestsMailboxes.h"

#include <limits>

namespace vto::test {
namespace rampupstoretest {

class RampupStoreTest : public RampupFixture {};

TEST_F(RampupStoreTest, LoadSendsTheThreeReadsTogetherAndJoinsEveryMailboxPage) {
  signedIn();
  server.on("GET", rampupPath)
      .json(200, QJsonObject{{"items", rampupRowsJson({rampupRow("m1")})}})
      .hold()
      .once();
  // The 2 is the archived count sent along with the templates; archivedCount is checked against it
  // after the load.
  serveTemplates({roadmapTemplate("t1", "Google Workspace")}, 2);
  server.on("GET", mailboxesPath + "?limit=200")
      .json(200, pageJson({mailboxJson("m1", "m1@north.example")}, {{"nextCursor", "p2"}}));
  server.on("GET", mailboxesPath + "?limit=200&cursor=p2")
      .json(200, pageJson({mailboxJson("m2", "m2@north.example")}));

  // The load runs as a task while the test goes on, so the held rows answer can stay pending.
  // Reaching two mailbox requests in that time proves that the accounts read and its paging do not
  // wait for the rows; a load that awaited the rows first would time out here.
  TaskHandle loading = TaskHandle::start([this] { return rampup().load(); });
  // The rows are still held back while the templates and both mailbox pages came.
  ASSERT_TRUE(waitUntil([&] { return count("GET", mailboxesPath) == 2; }));
  EXPECT_EQ(count("GET", templatesPath), 1);
  EXPECT_EQ(server.heldCount(), 1);
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !loading.isRunning(); }));

  EXPECT_EQ(rowIds(rampup().filteredItems()), QStringList{"m1"});
  EXPECT_EQ(templateIds(), QStringList{"t1"});
  EXPECT_EQ(archivedCount(), 2);
  EXPECT_TRUE(rampup().mailbox("m2")) << "the second page of mailboxes is held";
  EXPECT_TRUE(model->session()->hasData(Page::rampup));
}

TEST_F(RampupStoreTest, LoadPrunesTheSelectionAndKeepsHeldRowsOnFailure) {
  struct Case {
    const char *name;
    bool rowsHeld;       // rows were held before the load
    int rowsStatus;      // the rows' answer: 200 with m1 and m3, or a failure
    int mailboxesStatus; // the accounts part's answer
    // The selection expected after the load. Each case starts with m1 and m2 selected, and a rows
    // answer of m1 and m3 leaves just m1, because m2 is no longer listed and m3 was not selected
    // before.
    QSet<QString> selected;
    QStringList toasts;
    bool listError;
  };
  const Case cases[] = {
      {"an id that left the list is dropped", true, 200, 200, {"m1"}, {}, false},
      {"a failed first load empties the selection and shows the error",
       false,
       500,
       200,
       {},
       {},
       true},
      {"a failed reload keeps the rows and shows the message alone",
       true,
       500,
       200,
       {"m1", "m2"},
       {"Something went wrong on our side. Please try again."},
       false},
      {"the accounts part failing shows its own toast",
       true,
       200,
       500,
       {"m1"},
       {"Something went wrong on our side. Please try again."},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    signedIn();
    holdList({mailboxJson("m1", "m1@north.example")});
    if (c.rowsHeld) {
      holdRows({rampupRow("m1"), rampupRow("m2")});
    }
    // Selected before the load starts, so that the load itself has to do the pruning. With held
    // rows and a 500 both ids survive, since the old rows still stand; with no held rows there is
    // nothing to select and the set ends up empty.
    selection().setSelected({"m1", "m2"});
    if (c.rowsStatus == 200) {
      serveRows({rampupRow("m1"), rampupRow("m3")});
    } else {
      server.on("GET", rampupPath).reply(c.rowsStatus).once();
    }
    serveTemplates({});
    if (c.mailboxesStatus == 200) {
      serveList({mailboxJson("m1", "m1@north.example")});
    } else {
      server.on("GET", mailboxesPath).reply(c.mailboxesStatus).once();
    }
    finish(rampup().load());
    EXPECT_EQ(selection().selected(), c.selected);
    EXPECT_EQ(toastMessages(), c.toasts);
    EXPECT_EQ(rampup().list().error().has_value(), c.listError);
    // Each case needs a fresh model, or rows held by one case would turn the next one's first load
    // into a reload. The recorded toasts are cleared as well, because toastMessages is compared
    // with the full expected list.
    model.reset();
    everyToast.clear();
    seenToasts.clear();
  }
}

TEST_F(RampupStoreTest, LoadOnceLoadsOnceAndAViewerLeavingEarlyLetsTheNextOneLoad) {
  signedIn();
  EXPECT_FALSE(model->session()->hasData(Page::rampup));
  server.on("GET", rampupPath)
      .json(200, QJsonObject{{"items", rampupRowsJson({rampupRow("m1")})}})
      .hold();
  serveTemplates({});
  serveList({});
  {
    // A viewer that starts the first load and goes before its answer takes the load with it.
    TaskHandle viewer = rampup().startLoadOnce();
    EXPECT_TRUE(rampup().loaded());
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  }
  // The loaded flag goes up when the load starts, not when the answer comes, so a cancelled load
  // has to put it back down. Otherwise the next viewer would find it set and no rows would ever be
  // fetched.
  ASSERT_TRUE(waitUntil([&] { return !rampup().loaded(); }));
  server.releaseAll();
  EXPECT_FALSE(rampup().list().value()) << "the cancelled answer is dropped";

  TaskHandle next = rampup().startLoadOnce();
  EXPECT_TRUE(rampup().loaded());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return rampup().hasData(); }));
  EXPECT_EQ(rowIds(rampup().filteredItems()), QStringList{"m1"});
  TaskHandle again = rampup().startLoadOnce();
  QCoreApplication::processEvents();
  // Two requests in all: the cancelled one and the one that succeeded. The third startLoadOnce
  // adds none.
  EXPECT_EQ(count("GET", rampupPath), 2) << "once loaded, no more";
  EXPECT_TRUE(rampup().loaded());

  // Refresh reloads whatever the first load did.
  model->session()->store(Page::rampup)->refresh();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  EXPECT_EQ(count("GET", rampupPath), 3);
}

TEST_F(RampupStoreTest, FilteredRowsAndCountsLeavePoolRowsToAll) {
  signedIn();
  RampupItem paused = rampupRow("m5", "warmup");
  // A paused plan moves a row out of its own phase: m5 is built as warm-up but is expected under
  // pending, beside m2 and m7, and not under warm-up beside m3.
  paused.plan->state = QStringLiteral("paused");
  holdRows({rampupRow("m1", "pool"), rampupRow("m2", "pending"), rampupRow("m3", "warmup"),
            rampupRow("m4", "rampup"), paused, rampupRow("m6", "live"),
            rampupRow("m7", "pending")});
  struct Case {
    RampupFilter filter;
    QStringList ids;
  };
  // The pool row m1 appears under the all filter alone, so the phase counts 3 + 1 + 1 + 1 add up
  // to 6 while all gives 7.
  const Case cases[] = {
      {RampupFilter::all(), {"m1", "m2", "m3", "m4", "m5", "m6", "m7"}},
      {RampupFilter::of(RampupWords::Phase::pending), {"m2", "m5", "m7"}},
      {RampupFilter::of(RampupWords::Phase::warmup), {"m3"}},
      {RampupFilter::of(RampupWords::Phase::rampup), {"m4"}},
      {RampupFilter::of(RampupWords::Phase::live), {"m6"}},
  };
  QList<RampupFilter> filters;
  QList<qint64> expected;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.filter.id().toStdString());
    rampup().setFilter(c.filter);
    EXPECT_EQ(rowIds(rampup().filteredItems()), c.ids);
    EXPECT_EQ(rampup().count(c.filter), c.ids.size());
    filters.append(c.filter);
    expected.append(c.ids.size());
  }
  EXPECT_EQ(rampup().counts(filters), expected) << "one pass counts as each filter does";
  // Looking up by template goes by the plan and ignores the phase filter set last. The pool row m1
  // and the paused m5 have a plan on t1; the pending m2 and m7 have none and drop out.
  EXPECT_EQ(rowIds(rampup().items("t1")), (QStringList{"m1", "m3", "m4", "m5", "m6"}));
  EXPECT_EQ(rampup().item("m4")->mailboxId, "m4");
  EXPECT_FALSE(rampup().item("nope"));

  // The selected rows are the filtered ones that are selected.
  selection().setSelected({"m1", "m3", "m4"});
  rampup().setFilter(RampupFilter::of(RampupWords::Phase::warmup));
  EXPECT_EQ(rowIds(rampup().selectedItems()), QStringList{"m3"});
}

TEST_F(RampupStoreTest, TotalsCoverEveryRowAndHoldAtTheEdge) {
  signedIn();
  const auto withScores = [](std::initializer_list<std::optional<qint64>> scores) {
    QList<RampupItem> rows;
    int n = 0;
    for (const auto &score : scores) {
      RampupItem row = rampupRow(QStringLiteral("m%1").arg(++n));
      row.health.score = score;
      rows << row;
    }
    return rows;
  };
  struct Case {
    const char *name;
    QList<RampupItem> rows;
    std::optional<qint64> average;
  };
  // Halves round up: (80 + 85) / 2 = 82.5 gives 83, and (70 + 81) / 2 = 75.5 gives 76. Rows
  // without a score count neither in the sum nor in the divisor, so a lone 90 among three rows
  // averages 90. Two scores at the largest qint64 must average to that same value, which a plain
  // wrapping sum would not give.
  const Case cases[] = {
      {"80 and 85", withScores({80, 85}), 83},
      {"70 and 81", withScores({70, 81}), 76},
      {"absent scores left out", withScores({std::nullopt, 90, std::nullopt}), 90},
      {"no score", withScores({std::nullopt}), std::nullopt},
      {"no rows", {}, std::nullopt},
      {"huge scores",
       withScores({std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()}),
       std::numeric_limits<qint64>::max()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    holdRows(c.rows);
    EXPECT_EQ(rampup().totals().averageHealth, c.average);
  }

  // Planned warm-up: the row's own count, else the plan's, else 0.
  RampupItem planned = rampupRow("a");
  planned.sent.warmupPlanned = 11;
  RampupItem fromPlan = rampupRow("b"); // the plan's 5
  RampupItem none = rampupRow("c", "pending");
  RampupItem planWithout = rampupRow("d");
  planWithout.plan->warmupToday.reset();
  RampupItem pool = rampupRow("e", "pool");
  pool.health.low = true;
  RampupItem low = rampupRow("f");
  low.health.low = true;
  holdRows({planned, fromPlan, none, planWithout, pool, low});
  // The first 5 is the one from fromPlan, and the rows none and planWithout add 0, which makes 26.
  EXPECT_EQ(rampup().totals().warmupPlanned, 11 + 5 + 5 + 5); // pool and low keep their plans
  EXPECT_EQ(rampup().totals().warmupSent, 6 * 4);
  EXPECT_EQ(rampup().totals().campaignSent, 6);
  // Five of the six rows have a plan, the pool row among them, each with a suggested cap of 2.
  EXPECT_EQ(rampup().totals().campaignCap, 5 * 2) << "no plan counts 0";
  EXPECT_EQ(rampup().totals().lowHealth, 1) << "the pool is left out";
  EXPECT_EQ(rampup().totals().healthChecked, 60);
  EXPECT_EQ(rampup().totals().healthSaved, 6);

  RampupItem huge = rampupRow("h");
  huge.sent.warmup = std::numeric_limits<qint64>::max();
  huge.health.checked = std::numeric_limits<qint64>::max();
  // Adding a third, ordinary row to two that are already at the limit checks that the sum stays at
  // the largest value instead of wrapping to a negative number.
  holdRows({huge, huge, rampupRow("i")});
  EXPECT_EQ(rampup().totals().warmupSent, std::numeric_limits<qint64>::max());
  EXPECT_EQ(rampup().totals().healthChecked, std::numeric_limits<qint64>::max());

  // Received today: the accounts page's rows, the pool left out.
  QJsonObject received{
      {"sentToday", 0}, {"receivedToday", 7}, {"replies7d", 0}, {"placed7d", 0}, {"spam7d", 0}};
  holdList({mailboxJson("m1", "a@x.example", "active", {{"warmup", received}}),
            mailboxJson("m2", "b@x.example", "active", {{"warmup", received}, {"role", "pool"}})});
  // Both mailboxes report 7 received, so counting the pool one too would give 14.
  EXPECT_EQ(rampup().receivedToday(), 7);
}

TEST_F(RampupStoreTest, WithoutTheAccountsListMailboxReadsGiveNothing) {
  signedIn();
  EXPECT_FALSE(rampup().mailbox("m1")) << "nothing loaded yet";
  EXPECT_EQ(rampup().receivedToday(), 0);
  holdList({mailboxJson("m1", "a@x.example"),
            mailboxJson("m2", "pool@x.example", "active", {{"role", "pool"}})});
  EXPECT_EQ(rampup().mailbox("m2")->id, "m2") << "pool mailboxes are found by id";
  EXPECT_EQ(rampup().receivedToday(), 0);
  // Holding the shared pointer keeps the session object alive through endSession, so the store
  // reference taken here can still be called afterwards.
  const std::shared_ptr<WorkspaceSession> kept = model->session();
  RampupStore &store = rampup();
  model->endSession();
  EXPECT_FALSE(store.mailbox("m1")) << "no session, no mailbox";
  EXPECT_EQ(store.receivedToday(), 0);
}

} // namespace rampupstoretest
} // namespace vto::test
