/*
 * Drives the leads store against a scripted server and a hand-moved clock to pin down when its
 * side figures (pool counts, totals, saved searches, unlock usage, facets) are fetched, kept or
 * dropped. The races share one shape: a reply is held on the server, a newer load, edit or session
 * end goes ahead, then the held reply is released and the store is read again. The store tests
 * begin with loadedStore(), whose replies supply the expected starting values, such as 500 in the
 * pools and 9000 in the totals. The facet cache's size limit is tested on a bare cache, and CSV
 * exports by the request they send.
 */
#include "LeadsFixture.h"

#include <QSignalSpy>

namespace vto::test {
namespace leadsfigurestest {

using namespace std::chrono_literals;

class LeadsFiguresTest : public LeadsFixture {};

// A case passes when no pools request is out one millisecond before its delay ends and exactly one
// is out after it. For 350ms the clock moves 349ms, the count is unchanged, then 1ms more brings
// it to before + 1. A case without a delay goes straight to the final wait and must leave the
// count alone.
TEST_F(LeadsFiguresTest, PoolsReloadDelays) {
  struct Case {
    const char *name;
    std::function<void(LeadsStore &, ManualClock &)> change;
    // From the last change; none: never.
    std::optional<Clock::Duration> reload;
  };
  const auto title = [](const QString &text) {
    return [text](LeadSearch &search) { search.setValue("title", text); };
  };
  const Case cases[] = {
      {"two changes 50 ms apart reload once, after the second",
       [&](LeadsStore &s, ManualClock &c) {
         // Counted from this first edit, a reload would be due at 120ms, only 70ms after the
         // second edit. The check at 119ms after the second edit therefore fails if the later edit
         // does not restart the wait.
         s.editSearch(std::nullopt, title("a"));
         c.advance(50ms);
         s.editSearch(std::nullopt, title("b"));
       },
       120ms},
      {"a typed value waits as long as the search",
       [&](LeadsStore &s, ManualClock &) { s.editSearch(350ms, title("a")); }, 350ms},
      {"a saved search", [](LeadsStore &s, ManualClock &) { s.schedulePoolsReload(60ms); }, 60ms},
      {"clearing filters", [](LeadsStore &s, ManualClock &) { s.clearFilters(); }, 120ms},
      {"picking a database that drops a filter",
       [](LeadsStore &s, ManualClock &) { s.pick("instagram"); }, 120ms},
      {"a pool change never", [](LeadsStore &s, ManualClock &) { s.use("used"); }, std::nullopt},
      {"an edit that changes no value never",
       [&](LeadsStore &s, ManualClock &) { s.editSearch(std::nullopt, title("cto")); },
       std::nullopt},
  };
  loadedStore();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a search with a LinkedIn-only filter in the "all" database.
    store().editSearch(std::nullopt, [](LeadSearch &search) {
      // Assigning a fresh LeadSearch wipes the source, the pool and the values left by the case
      // before. The title set next is also what makes the later edit to "cto" an edit that changes
      // no value.
      search = LeadSearch{};
      search.setValue("title", "cto");
    });
    // The reset is an edit too and can schedule a pools reload of its own. The clock runs past
    // that and the page load ends before the count is taken, or the reset's request would be
    // charged to the case.
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return !results().page().refreshing(); }));
    settle();
    const qsizetype before = count("GET", poolsPath);

    c.change(store(), clock);
    if (c.reload) {
      clock.advance(*c.reload - 1ms);
      settle();
      EXPECT_EQ(count("GET", poolsPath), before);
      clock.advance(1ms);
      ASSERT_TRUE(waitUntil([&] { return count("GET", poolsPath) == before + 1; }));
    }
    // One second is longer than the longest delay in the table, 350ms, so a second reload left
    // over from the change would have gone out by now.
    clock.advance(1s);
    settle();
    EXPECT_EQ(count("GET", poolsPath), before + (c.reload ? 1 : 0));
  }
}

// The filter values and the pool choice are cleared apart from each other: clearFilters() drops
// the title but keeps the picked source and the pool. Picking another database replaces the source
// value instead of adding a second one.
TEST_F(LeadsFiguresTest, PoolChoiceAndClearing) {
  loadedStore();
  store().pick("linkedin");
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("title", "cto"); });
  store().use("used");
  EXPECT_EQ(results().search().only, "used");
  store().clearFilters();
  EXPECT_EQ(results().search().values, (QMap<QString, QString>{{"source", "linkedin"}}));
  EXPECT_EQ(results().search().only, "used");
  store().use("new");
  EXPECT_FALSE(results().search().only) << "\"new\" is stored as no pool";

  store().pick("instagram");
  EXPECT_EQ(results().search().values, (QMap<QString, QString>{{"source", "instagram"}}));
}

// The answers arrive in the reverse order of asking: 111 is asked first and held, 222 is asked
// second and lands first. The order of asking decides, so 222 must survive the arrival of 111.
TEST_F(LeadsFiguresTest, AnOlderPoolsAnswerLandingLastIsDropped) {
  loadedStore();
  // once() limits the held reply to the first request, and the second request then gets the plain
  // reply scripted below.
  server.on("GET", poolsPath).json(200, poolsJson(111)).hold().once();
  server.on("GET", poolsPath).json(200, poolsJson(222));
  TaskHandle older =
      TaskHandle::start([this](CancelToken cancel) { return store().loadPools(cancel); });
  // The newer load may start only after the older request has reached the server, otherwise it
  // could take the held reply itself.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  finish(store().loadPools());
  EXPECT_EQ(store().pools()->all.value, 222);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !older.isRunning(); }));
  EXPECT_EQ(store().pools()->all.value, 222);
}

// Here no newer answer exists; the edit alone makes the one in flight stale. The clock is never
// moved, so the 350ms wait does not run out and no second load supplies a value: the 500 of the
// first load has to stay.
TEST_F(LeadsFiguresTest, APoolsAnswerForAnOlderSearchIsDropped) {
  loadedStore();
  server.on("GET", poolsPath).json(200, poolsJson(111)).hold().once();
  TaskHandle older =
      TaskHandle::start([this](CancelToken cancel) { return store().loadPools(cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  store().use("used"); // the pool takes no part
  store().editSearch(350ms, [](LeadSearch &s) { s.setValue("title", "cto"); });
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !older.isRunning(); }));
  EXPECT_EQ(store().pools()->all.value, 500);
}

// The same reversed race as for the pools, run for three more figures. Each row brings two
// different answers, the loader, and a reading of the figure as text, so one loop body can compare
// values of different types.
TEST_F(LeadsFiguresTest, OlderTotalsAndSavedAnswersLandingLastAreDropped) {
  struct Case {
    const char *name;
    QByteArray path;
    QJsonObject older;
    QJsonObject newer;
    std::function<QCoro::Task<>(LeadsStore &, CancelToken)> load;
    std::function<QString(LeadsStore &)> shown;
  };
  const Case cases[] = {
      {"totals", totalsPath, totalsJson(1), totalsJson(2),
       [](LeadsStore &s, CancelToken c) { return s.loadTotals(c); },
       [](LeadsStore &s) { return QString::number(s.totals()->all); }},
      {"saved searches", savedPath, savedJson({"old"}), savedJson({"new"}),
       [](LeadsStore &s, CancelToken c) { return s.loadSaved(c); },
       [](LeadsStore &s) { return s.saved().value(0).name; }},
      {"unlock usage", unlocksPath, usageJson(1), usageJson(2),
       [](LeadsStore &s, CancelToken c) { return s.loadUnlockUsage(c); },
       [](LeadsStore &s) { return QString::number(s.unlockUsage()->used); }},
  };
  loadedStore();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", c.path).json(200, c.older).hold().once();
    server.on("GET", c.path).json(200, c.newer);
    // The task refers to the row by reference, which holds because the loop waits for the older
    // load to stop before it moves on.
    TaskHandle older = TaskHandle::start(
        [&c, this](CancelToken cancel) { return c.load(store(), std::move(cancel)); });
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    finish(c.load(store(), CancelToken()));
    // Read before the release, so the comparison below shows whether the late answer changed
    // anything.
    const QString newer = c.shown(store());
    server.release();
    ASSERT_TRUE(waitUntil([&] { return !older.isRunning(); }));
    EXPECT_EQ(c.shown(store()), newer);
  }
}

// A local write counts as newer than a load that began before it. The held answer still contains
// "s1", so accepting it would bring back a search that was removed while the load was out.
TEST_F(LeadsFiguresTest, ALocalEditIsNewerThanALoadInFlight) {
  loadedStore();
  ASSERT_EQ(store().saved().size(), 1);
  server.on("GET", savedPath).json(200, savedJson({"s1"})).hold().once();
  TaskHandle loading =
      TaskHandle::start([this](CancelToken cancel) { return store().loadSaved(cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  store().setSaved({}); // deleted meanwhile
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !loading.isRunning(); }));
  EXPECT_TRUE(store().saved().isEmpty()) << "the deleted search does not come back";
}

TEST_F(LeadsFiguresTest, FailedFiguresKeepTheirValuesQuietly) {
  loadedStore();
  // The spy is attached after the first load, so that load's own signal is not in the count.
  QSignalSpy spy(&store(), &LeadsStore::totalsChanged);
  server.on("GET", totalsPath).reply(500);
  finish(store().loadTotals());
  EXPECT_EQ(store().totals()->all, 9000);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(toastMessages().isEmpty());

  // An equal answer notifies nobody.
  server.on("GET", totalsPath).json(200, totalsJson(9000));
  finish(store().loadTotals());
  EXPECT_EQ(spy.count(), 0);
}

// An answer is cached under field, database and text joined by bars, with nothing after the last
// bar when no text was given. A hit is seen by the request count standing still, not by the items,
// which are the same in every step.
TEST_F(LeadsFiguresTest, FacetsAreCachedPerKeyDatabaseAndText) {
  loadedStore();
  server.on("GET", facetsPath)
      .json(200,
            QJsonObject{{"items", QJsonArray{QJsonObject{
                                      {"value", "software"}, {"label", "Software"}, {"n", 4}}}}});
  struct Step {
    const char *name;
    std::function<void(LeadsStore &)> before;
    QString key;
    std::optional<QString> q;
    bool asks;
  };
  // The steps build on each other and must keep this order. The first fills the cache for the
  // three after it, then picking "linkedin" makes the fifth ask again, and the typed text makes a
  // key of its own.
  const Step steps[] = {
      {"first time", [](LeadsStore &) {}, "industry", std::nullopt, true},
      {"again from the cache", [](LeadsStore &) {}, "industry", std::nullopt, false},
      {"an empty text is no text", [](LeadsStore &) {}, "industry", QString(), false},
      {"other edits leave the cache", [](LeadsStore &s) { s.use("used"); }, "industry",
       std::nullopt, false},
      {"another database asks again", [](LeadsStore &s) { s.pick("linkedin"); }, "industry",
       std::nullopt, true},
      {"a typed text", [](LeadsStore &) {}, "industry", QStringLiteral("soft"), true},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    step.before(store());
    const qsizetype before = count("GET", facetsPath);
    const auto items = finish(store().facets(step.key, step.q));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().value, "software");
    EXPECT_EQ(count("GET", facetsPath) - before, step.asks ? 1 : 0);
  }
  // The answer fetched under the first database is gone, which shows that picking another one
  // removes entries and does not merely stop using them.
  QStringList keys = store().facetCache().keys();
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"industry|linkedin|", "industry|linkedin|soft"}));
  const QUrlQuery query = lastQuery(facetsPath);
  EXPECT_EQ(query.queryItemValue("field"), "industry");
  EXPECT_EQ(query.queryItemValue("source"), "linkedin");
  EXPECT_EQ(query.queryItemValue("limit"), "60");
  EXPECT_EQ(query.queryItemValue("q"), "soft");

  // Picking the database picked already still drops the others' answers.
  finish(store().facets("industry", std::nullopt));
  store().pick("instagram");
  finish(store().facets("country", std::nullopt));
  // The second pick of the same database keeps the "country" answer that was fetched for it.
  store().pick("instagram");
  EXPECT_EQ(store().facetCache().keys(), QStringList{"country|instagram|"});

  // A failure caches nothing.
  server.on("GET", facetsPath).reply(500);
  // A failed load also gives an empty list, which looks just like a cached empty answer. The
  // missing key checked next tells the two apart.
  EXPECT_TRUE(finish(store().facets("niche", std::nullopt)).isEmpty());
  EXPECT_FALSE(store().facetCache().contains("niche|instagram|"));
}

TEST_F(LeadsFiguresTest, FacetsWithoutASessionAreEmptyAtOnce) {
  loadedStore();
  model->session()->end();
  // The total over every path is compared, so a request to some other address would be noticed
  // too.
  const qsizetype before = server.requests().size();
  EXPECT_TRUE(finish(store().facets("industry", std::nullopt)).isEmpty());
  EXPECT_EQ(server.requests().size(), before);
}

// The loop fills the cache to its limit with the texts "0" to "999". Writing "5" again is an
// overwrite and keeps all 1000 entries; "new" would be one key too many, so the cache is emptied
// and holds that entry alone.
TEST(FacetCache, TheThousandAndFirstKeyEmptiesIt) {
  FacetCache cache;
  const QList<FacetPage::Item> items{FacetPage::Item{"software", "Software", 4}};
  for (int i = 0; i < FacetCache::limit; ++i) {
    cache.insert(FacetCache::key("industry", "all", QString::number(i)), items);
  }
  ASSERT_EQ(cache.size(), 1000);
  cache.insert(FacetCache::key("industry", "all", "5"), {});
  EXPECT_EQ(cache.size(), 1000) << "a key held already is no new key";
  EXPECT_TRUE(cache.find("industry|all|5")->isEmpty()) << "the later answer overwrites";
  cache.insert(FacetCache::key("industry", "all", "new"), items);
  EXPECT_EQ(cache.keys(), QStringList{"industry|all|new"});
  EXPECT_EQ(*cache.find("industry|all|new"), items);
}

// Ticked ids travel as a POST with a JSON body that keeps their order, "b" before "a". Without ids
// the whole list is a GET with a query, which carries the limit when one is given.
TEST_F(LeadsFiguresTest, ExportsTickedIdsOrTheWholeList) {
  loadedStore();
  server.on("POST", leadsPath + "/export.csv").reply(200, "id\nb\na\n");
  server.on("GET", leadsPath + "/export.csv").reply(200, "id\nall\n");
  auto ticked = finish(store().exportCsv("l1", QList<QString>{"b", "a"}, std::nullopt));
  ASSERT_TRUE(ticked);
  EXPECT_EQ(ticked->data, "id\nb\na\n");
  EXPECT_EQ(QJsonDocument::fromJson(server.lastRequest().body).object(),
            (QJsonObject{{"list", "l1"}, {"leadIds", QJsonArray{"b", "a"}}}));
  auto whole = finish(store().exportCsv("l1", std::nullopt, 500));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->data, "id\nall\n");
  EXPECT_EQ(server.lastRequest().query(), "list=l1&limit=500");

  // Without a session the export ends as a cancelled error, so a caller can tell it from a file
  // with no rows.
  model->session()->end();
  auto gone = finish(store().exportCsv("l1", std::nullopt, std::nullopt));
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().isCancelled());
}

// The released answer of 1 belongs to a session that has ended, so the 9000 loaded earlier must
// stay.
TEST_F(LeadsFiguresTest, ASessionEndedMidLoadLeavesTheFigures) {
  loadedStore();
  server.on("GET", totalsPath).json(200, totalsJson(1)).hold();
  TaskHandle loading =
      TaskHandle::start([this](CancelToken cancel) { return store().loadTotals(cancel); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  model->session()->end();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !loading.isRunning(); }));
  EXPECT_EQ(store().totals()->all, 9000);
}

// The edit arms the delayed pools reload and ending the session has to disarm it. The clock then
// passes well beyond the 120ms delay, and settle() lets any queued request go out before the count
// is compared.
TEST_F(LeadsFiguresTest, ASessionEndedStopsAPendingPoolsReload) {
  loadedStore();
  const qsizetype before = count("GET", poolsPath);
  store().editSearch(std::nullopt, [](LeadSearch &s) { s.setValue("title", "cto"); });
  model->session()->end();
  clock.advance(1s);
  settle();
  EXPECT_EQ(count("GET", poolsPath), before);
}

} // namespace leadsfigurestest
} // namespace vto::test
