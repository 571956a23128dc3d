/*
 * Checks which overview requests the dashboard's store sends and which answer it ends up holding,
 * using a scripted server and a manual clock. A test signs in, sets up the server's answer, starts
 * a load through the store or the session, and waits for it to end before reading the store.
 * Answers have to be set up before the load that needs them. A held answer keeps its request open
 * until releaseAll, which is how loads are made to overlap.
 */
#include "InsightsFixture.h"

#include "models/analytics/AnalyticsOverview.h"

namespace vto::test {
namespace dashboardstoretest {

class DashboardStoreTest : public InsightsFixture {};

// The manual clock's today is 2026-03-02 (10:00 UTC).
const QString fourWeeks = QStringLiteral("scope=this&from=2026-02-03&to=2026-03-02");

// The figures with `changes` applied; a null change leaves the key out.
QJsonObject metrics(const QJsonObject &changes = {}) {
  QJsonObject m{{"sent", 10},
                {"contacted", 8},
                {"newContacted", 4},
                {"opens", 4},
                {"clicks", 1},
                {"replies", 2},
                {"autoReplies", 0},
                {"bounces", 0},
                {"unsubscribes", 0},
                {"opportunities", 0},
                {"opportunityValue", 0},
                {"interested", 1},
                {"meetingsBooked", 0},
                {"meetingsCompleted", 0},
                {"won", 0}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    // Removing the key keeps "not counted" apart from "counted as zero": {"opens", Null} yields
    // figures without opens, while {"opens", 0} would keep the key.
    if (it.value().isNull()) {
      m.remove(it.key());
    } else {
      m.insert(it.key(), it.value());
    }
  }
  return m;
}

TEST_F(DashboardStoreTest, AFreshStoreAsksForTheLastFourWeeksOfThisWorkspace) {
  signedIn();
  DashboardStore &store = dashboard();
  EXPECT_EQ(store.session(), model->session().get());
  EXPECT_EQ(store.preset(), RangePreset::last4w);
  EXPECT_EQ(store.series(),
            (QSet<Series>{Series::sent, Series::opens, Series::replies, Series::clicks}));
  // Creating the store sends nothing; the single query found below comes from load alone.
  EXPECT_FALSE(store.loaded());
  EXPECT_FALSE(model->session()->hasData(Page::dashboard));

  server.on("GET", overviewPath).json(200, overviewJson());
  finish(store.load());
  // Both ends count: February 3 to 28 is 26 days, and March 1 and 2 make 28.
  EXPECT_EQ(overviewQueries(), QStringList{fourWeeks});
  ASSERT_TRUE(store.overview().value());
  EXPECT_TRUE(model->session()->hasData(Page::dashboard));
}

TEST_F(DashboardStoreTest, OnlyADifferentPresetReloads) {
  signedIn();
  DashboardStore &store = dashboard();
  server.on("GET", overviewPath).json(200, overviewJson());
  int notes = 0;
  QObject::connect(&store, &DashboardStore::presetChanged, &store, [&notes] { ++notes; });
  // Setting the values already held must neither notify nor send a request.
  store.setPreset(RangePreset::last4w);
  store.setSeries(store.series());
  ASSERT_TRUE(settled(store));
  EXPECT_TRUE(overviewQueries().isEmpty());
  EXPECT_EQ(notes, 0);

  store.setPreset(RangePreset::last7);
  ASSERT_TRUE(settled(store));
  EXPECT_EQ(notes, 1);
  // Seven days including today: five in February and two in March.
  EXPECT_EQ(overviewQueries(), QStringList{"scope=this&from=2026-02-24&to=2026-03-02"});
}

TEST_F(DashboardStoreTest, TwoQuickPresetChangesKeepTheSecondAnswer) {
  signedIn();
  DashboardStore &store = dashboard();
  // The from date marks which answer the store holds. Only the first request gets this one, and it
  // stays open.
  server.on("GET", overviewPath)
      .json(200, overviewJson({}, QStringLiteral("2026-02-24")))
      .hold()
      .once();
  store.setPreset(RangePreset::last7);
  // The first request must have reached the server before the second answer is set up, or the two
  // could be matched the wrong way round.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.on("GET", overviewPath).json(200, overviewJson({}, QStringLiteral("2026-03-01")));
  store.setPreset(RangePreset::mtd);
  ASSERT_TRUE(waitUntil([&] { return store.overview().value() != nullptr; }));
  // The first answer arrives last and is dropped.
  server.releaseAll();
  ASSERT_TRUE(settled(store));
  EXPECT_EQ(store.overview().value()->from, "2026-03-01");
}

TEST_F(DashboardStoreTest, TrackingFollowsTheHeldFigures) {
  signedIn();
  struct Case {
    const char *name;
    QJsonObject combined;
    MetricsChart::Tracking tracking;
  };
  // The flags are opens, then clicks. An absent count turns off only its own flag, and an answer
  // without figures turns off both.
  const Case cases[] = {
      {"both counted", {{"metrics", metrics()}}, {true, true}},
      {"opens absent", {{"metrics", metrics({{"opens", QJsonValue::Null}})}}, {false, true}},
      {"clicks absent", {{"metrics", metrics({{"clicks", QJsonValue::Null}})}}, {true, false}},
      {"no figures", {}, {false, false}},
  };
  auto fresh = std::make_unique<DashboardStore>(clock);
  EXPECT_EQ(fresh->tracking(), (MetricsChart::Tracking{false, false})) << "nothing held";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", overviewPath).json(200, overviewJson(c.combined));
    // The same store reloads for each case, so flags left over from the previous answer would show
    // up here.
    finish(dashboard().load());
    EXPECT_EQ(dashboard().tracking(), c.tracking);
  }
}

TEST_F(DashboardStoreTest, LoadOnceSendsOneRequestThatALeavingViewerDoesNotStop) {
  signedIn();
  DashboardStore &store = dashboard();
  server.on("GET", overviewPath).json(200, overviewJson()).hold().once();
  store.loadOnce();
  // The viewer that asked is left at once; the other viewer asks again.
  model->router()->go(Page::inbox);
  store.loadOnce();
  // Loaded is already true while the answer is outstanding, so it tells that a load was asked for
  // and not that figures are held.
  EXPECT_TRUE(store.loaded());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return store.overview().value() != nullptr; }));
  // A call after the answer has arrived must not send a request either.
  store.loadOnce();
  ASSERT_TRUE(settled(store));
  EXPECT_EQ(overviewQueries().size(), 1);

  // Refresh reloads.
  server.on("GET", overviewPath).json(200, overviewJson());
  model->session()->store(Page::dashboard)->refresh();
  ASSERT_TRUE(waitUntil([&] { return overviewQueries().size() == 2; }));
  ASSERT_TRUE(settled(store));
}

TEST_F(DashboardStoreTest, AFailureIsTheErrorStateOrOneToastOverHeldFigures) {
  signedIn();
  DashboardStore &store = dashboard();
  server.on("GET", overviewPath).reply(500).once();
  finish(store.load());
  ASSERT_TRUE(store.overview().error());
  // With nothing held, the failure lives in the store's error alone.
  EXPECT_TRUE(everyToast.isEmpty()) << "the page shows it, no toast";

  server.on("GET", overviewPath).json(200, overviewJson({{"metrics", metrics()}})).once();
  finish(store.load());
  ASSERT_TRUE(store.overview().value());

  server.on("GET", overviewPath).reply(500);
  finish(store.load());
  ASSERT_TRUE(store.overview().value()) << "held figures stay";
  // The list covers all three loads, so one entry also shows that the first failure and the
  // success added none.
  EXPECT_EQ(everyToast, QStringList{APIError::server(500).userMessage()});
}

TEST_F(DashboardStoreTest, WithoutASessionNothingIsSent) {
  signedIn();
  // This store is built directly and never given a session, although the model is signed in. Its
  // load must still finish, and it leaves the overview loading, not failed.
  DashboardStore store(clock);
  finish(store.load());
  EXPECT_TRUE(store.overview().isLoading());
  EXPECT_TRUE(overviewQueries().isEmpty());
}

} // namespace dashboardstoretest
} // namespace vto::test
