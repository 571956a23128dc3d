/*
 * Checks the leads store against a scripted server and a clock moved by hand: what it requests,
 * what it holds afterwards and what it writes to the settings. Most request tests count traffic
 * before and after an action, and six leads requests stand for one full load. A load can start
 * from a direct call, from the session's refresh command or from a timer after a session is
 * created. The settings tests build separate store objects, so a value can pass from one to the
 * next only through the saved settings.
 */
#include "LeadsFixture.h"

#include "core/Router.h"

#include <QSignalSpy>

namespace vto::test {
namespace leadsstoretest {

using namespace std::chrono_literals;

// Adds nothing to the fixture; the separate type gives these tests their own suite name.
class LeadsStoreTest : public LeadsFixture {};

TEST_F(LeadsStoreTest, LoadsOnceAndAgainAfterACancelledFirstLoad) {
  signedIn();
  // The held answer is used once. It keeps the first load open until the cancel, and the later
  // load then gets its rows from the standing answers.
  server.on("GET", leadsPath).json(200, pageJson(ids("r", 0, 30), "c1")).hold().once();
  serveAll();

  // Started as a task of its own, because the test has to act while this load is still waiting.
  TaskHandle first =
      TaskHandle::start([this](CancelToken cancel) { return store().load(std::move(cancel)); });
  // The mark means that a load has begun, not that it is done. That is what lets the overlapping
  // call below return without requests.
  EXPECT_TRUE(store().loaded()) << "set before the first wait";
  // Both conditions are needed: six requests show that the whole load went out, and one held
  // answer shows that it cannot finish by itself.
  ASSERT_TRUE(waitUntil([&] { return leadsRequests() == 6 && server.heldCount() == 1; }));

  // A second load while the first runs sends nothing.
  finish(store().load());
  EXPECT_EQ(leadsRequests(), 6);

  // Cancelling clears the mark, so the next load starts over with all six requests, not just the
  // held one: 6 + 6 = 12.
  first.cancel();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  EXPECT_FALSE(store().loaded());

  finish(store().load());
  EXPECT_EQ(leadsRequests(), 12);
  EXPECT_TRUE(store().loaded());
  EXPECT_EQ(results().page().value()->items.size(), 30);
  EXPECT_EQ(store().pools()->all.value, 500);
  EXPECT_EQ(store().totals()->all, 9000);
  EXPECT_EQ(store().saved().size(), 1);
  EXPECT_EQ(store().lists().value()->items.size(), 1);
  EXPECT_EQ(store().unlockUsage()->used, 3);

  finish(store().load());
  EXPECT_EQ(leadsRequests(), 12) << "a finished first load is not repeated";
}

// A page without items still counts as ready, so code that wants to tell the user that nothing was
// found must look at the items, not at the state kind.
TEST_F(LeadsStoreTest, EmptyAnswersAreReadyNeverEmpty) {
  signedIn();
  serveAll();
  server.on("GET", leadsPath).json(200, pageJson({}));
  server.on("GET", listsPath).json(200, listsJson({}));
  finish(store().load());
  EXPECT_EQ(results().page().state().kind(), ScreenState<LeadSearchPage>::Kind::ready);
  EXPECT_EQ(store().lists().state().kind(), ScreenState<LeadListPage>::Kind::ready);
}

TEST_F(LeadsStoreTest, RefreshEmptiesFacetsLoadsSixThenTheArchivedLists) {
  loadedStore();
  server.on("GET", facetsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  finish(store().facets("industry", std::nullopt));
  ASSERT_EQ(store().facetCache().size(), 1);

  // Counted as a difference, since the setup has already sent requests of its own.
  qsizetype before = leadsRequests();
  finish(store().refresh(CancelToken()));
  EXPECT_TRUE(store().facetCache().isEmpty());
  EXPECT_EQ(leadsRequests() - before, 6);

  // Archived lists are fetched only while they are shown, which makes 6 + 1 = 7 requests.
  store().setShowArchived(true);
  before = leadsRequests();
  finish(store().refresh(CancelToken()));
  EXPECT_EQ(leadsRequests() - before, 7);
  // The extra request must go out last for this to hold. It shares its path with the ordinary
  // lists and differs by the query.
  EXPECT_EQ(server.lastRequest().path(), listsPath);
  EXPECT_EQ(server.lastRequest().query(), "archived=1");
  EXPECT_TRUE(store().archivedLists().value());
}

TEST_F(LeadsStoreTest, RefreshCommandReloadsTheOpenListOrEverything) {
  loadedStore();
  model->router()->go(Page::leads);

  qsizetype before = leadsRequests();
  // The command does not hand back a task to finish, so the test waits for its requests to appear.
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(waitUntil([&] { return leadsRequests() - before == 6; }));

  model->router()->openLeadList("l9");
  ASSERT_EQ(model->router()->leadList(), "l9");
  // From here every server request is counted, not just the leads ones, so a stray reload of
  // anything else would show up.
  before = server.requests().size();
  model->session()->refreshCurrentPage();
  ASSERT_TRUE(requestsReach(before + 1));
  // Reaching the count proves only that one request went out; settling first gives a second one
  // time to appear before the exact comparison.
  settle();
  EXPECT_EQ(server.requests().size(), before + 1);
  EXPECT_EQ(server.lastRequest().path(), leadsPath);
  EXPECT_EQ(lastQuery(leadsPath).queryItemValue("list"), "l9");
  // The rows land in the results object kept for that list, not in the main search results.
  ASSERT_TRUE(waitUntil([&] { return store().listResults("l9")->page().value(); }));
}

TEST_F(LeadsStoreTest, HasDataOnceTheSearchPageStopsLoading) {
  signedIn();
  EXPECT_FALSE(model->session()->hasData(Page::leads));
  serveAll();
  // Set after the standing answers so that it replaces the one for the search page; the other
  // requests still succeed.
  server.on("GET", leadsPath).reply(500);
  finish(store().load());
  EXPECT_TRUE(results().page().error());
  EXPECT_TRUE(model->session()->hasData(Page::leads)) << "an error is what the page shows";
}

TEST_F(LeadsStoreTest, TrimEmptiesTheFacetCache) {
  loadedStore();
  server.on("GET", facetsPath).json(200, QJsonObject{{"items", QJsonArray{}}});
  finish(store().facets("industry", std::nullopt));
  // A different field and search text make a second entry, so the trim has more than one to clear.
  finish(store().facets("country", QStringLiteral("fr")));
  ASSERT_EQ(store().facetCache().size(), 2);
  model->session()->trimCaches();
  EXPECT_TRUE(store().facetCache().isEmpty());
  EXPECT_TRUE(results().page().value()) << "what the page shows stays";
}

// Nothing here calls load: the timer of the new session does. 999 ms must send nothing, and the
// last millisecond completes the second.
TEST_F(LeadsStoreTest, PreloadsANewSessionASecondLater) {
  signedIn();
  serveAll();
  clock.advance(999ms);
  settle();
  EXPECT_EQ(leadsRequests(), 0);
  EXPECT_FALSE(store().loaded());
  clock.advance(1ms);
  ASSERT_TRUE(waitUntil([&] { return leadsRequests() == 6; }));
  EXPECT_TRUE(store().loaded());
}

// Timeline: north starts at 0 ms and is replaced at 500 ms. At 1100 ms north's second has passed
// without a load, and south, due at 1500 ms, is still waiting. The last 400 ms bring south to
// exactly 1500 ms.
TEST_F(LeadsStoreTest, PreloadsNeitherAReplacedNorACachedSession) {
  signedIn({workspace("north"), workspace("south")});
  const auto north = model->sessions().value("north");
  ASSERT_TRUE(north);
  clock.advance(500ms);
  model->activate(QStringLiteral("south"));
  const auto south = model->sessions().value("south");
  ASSERT_TRUE(south && south != north);
  clock.advance(600ms);
  settle();
  EXPECT_FALSE(LeadsStore::of(*north)->loaded()) << "replaced within the second";
  EXPECT_FALSE(LeadsStore::of(*south)->loaded());
  clock.advance(400ms);
  // Can be read without waiting, because the mark is set before the load first waits.
  EXPECT_TRUE(LeadsStore::of(*south)->loaded());

  // Back to the cached one: no new session, so no preload.
  model->activate(QStringLiteral("north"));
  ASSERT_EQ(model->session(), north);
  clock.advance(2s);
  settle();
  EXPECT_FALSE(LeadsStore::of(*north)->loaded());
}

// Repeated calls return the same object for an id, so its users share one state. Its search
// carries the id under the key "list", the same name the request query uses.
TEST_F(LeadsStoreTest, ListResultsAreMadeOnceWithTheListAsTheirSearch) {
  signedIn();
  LeadResults *list = store().listResults("l1");
  EXPECT_EQ(store().listResults("l1"), list);
  EXPECT_NE(store().listResults("l2"), list);
  EXPECT_EQ(list->search().values, (QMap<QString, QString>{{"list", "l1"}}));
  EXPECT_FALSE(list->search().only);
  EXPECT_EQ(list->session(), model->session().get());
  EXPECT_FALSE(list->page().value()) << "no load starts";
}

// Assigning the session that is already set still emits the signal; there is no equality check as
// there is for the rail.
TEST_F(LeadsStoreTest, SettingTheSessionAlwaysNotifiesAndReachesTheResults) {
  signedIn();
  QSignalSpy spy(&store(), &LeadsStore::sessionChanged);
  store().setSession(model->session().get());
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(results().session(), model->session().get());
}

TEST_F(LeadsStoreTest, TabsHaveRawValues) {
  EXPECT_EQ(LeadsStore::rawValue(LeadsStore::Tab::search), "search");
  EXPECT_EQ(LeadsStore::rawValue(LeadsStore::Tab::lists), "lists");
  EXPECT_EQ(LeadsStore::tabFromRaw("lists"), LeadsStore::Tab::lists);
  // Matching is case-sensitive, and an unknown name gives no tab rather than a default one.
  EXPECT_FALSE(LeadsStore::tabFromRaw("Lists"));
}

// ---- view choices in the settings ----------------------------------------------------------

QStringList sorted(const QSet<QString> &set) {
  // A QSet has no fixed order, so it is sorted before being compared with a list.
  QStringList list(set.cbegin(), set.cend());
  list.sort();
  return list;
}

TEST_F(LeadsStoreTest, ColumnChoices) {
  struct Case {
    const char *name;
    // A missing database key means the defaults, while a key with an empty list means no columns
    // at all. Toggling without a stored choice starts from the defaults: adding "linkedin" to the
    // four of "all" stores all five names, sorted.
    QMap<QString, QStringList> stored;
    std::function<void(LeadsStore &)> act;
    QString database;
    QStringList shown;
    QMap<QString, QStringList> choice;
  };
  const Case cases[] = {
      {"defaults of all",
       {},
       [](LeadsStore &) {},
       "all",
       {"company", "email", "location", "title"},
       {}},
      {"defaults of linkedin",
       {},
       [](LeadsStore &) {},
       "linkedin",
       {"company", "email", "linkedin", "location", "title"},
       {}},
      {"defaults of instagram",
       {},
       [](LeadsStore &) {},
       "instagram",
       {"email", "followers", "industry", "instagram", "location"},
       {}},
      {"an unknown database shows the defaults of all",
       {},
       [](LeadsStore &) {},
       "tiktok",
       {"company", "email", "location", "title"},
       {}},
      {"toggling on stores the sorted set",
       {},
       [](LeadsStore &s) { s.toggleColumn("linkedin", "all"); },
       "all",
       {"company", "email", "linkedin", "location", "title"},
       {{"all", {"company", "email", "linkedin", "location", "title"}}}},
      {"toggling off",
       {{"all", {"email", "title"}}},
       [](LeadsStore &s) { s.toggleColumn("email", "all"); },
       "all",
       {"title"},
       {{"all", {"title"}}}},
      {"an empty choice shows nothing",
       {{"all", {}}},
       [](LeadsStore &) {},
       "all",
       {},
       {{"all", {}}}},
      {"reset brings the defaults back",
       {{"all", {"title"}}, {"linkedin", {"email"}}},
       [](LeadsStore &s) { s.resetColumns("all"); },
       "all",
       {"company", "email", "location", "title"},
       {{"linkedin", {"email"}}}},
      {"reset without a choice changes nothing",
       {},
       [](LeadsStore &s) { s.resetColumns("all"); },
       "all",
       {"company", "email", "location", "title"},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearSettings();
    {
      // A separate store writes the starting choice, so the one under test has to read it from the
      // settings.
      LeadsStore writer;
      writer.setColumnChoice(c.stored);
    }
    LeadsStore store;
    EXPECT_EQ(store.columnChoice(), c.stored);
    c.act(store);
    EXPECT_EQ(sorted(store.shownColumns(c.database)),
              c.database.isEmpty() ? QStringList() : c.shown);
    EXPECT_EQ(store.columnChoice(), c.choice);
    // The key must exist even when the map is empty, as in the cases that start without a choice.
    EXPECT_TRUE(StandardDefaults::contains(QLatin1String(LeadsStore::columnsKey)))
        << "every assignment writes the map";
    EXPECT_EQ(LeadsStore().columnChoice(), c.choice) << "a new store reads it back";
  }
}

TEST_F(LeadsStoreTest, UnreadableColumnChoicesAreIgnoredWhole) {
  // One bad entry discards the whole map. In the first value "all" is well formed, but the 3 under
  // "linkedin" voids both, so "all" shows its four defaults instead of just "title".
  const QVariant unreadable[] = {
      QVariant(QVariantMap{{"all", QVariantList{"title"}}, {"linkedin", QVariantList{"email", 3}}}),
      QVariant(QVariantMap{{"all", QVariantList{"title"}}, {"linkedin", 3}}),
      QVariant(QStringLiteral("title")),
      QVariant(QVariantList{"title"}),
  };
  for (const QVariant &stored : unreadable) {
    SCOPED_TRACE(stored.toString().toStdString());
    StandardDefaults::setValue(QLatin1String(LeadsStore::columnsKey), stored);
    LeadsStore store;
    EXPECT_TRUE(store.columnChoice().isEmpty());
    EXPECT_EQ(sorted(store.shownColumns("all")),
              (QStringList{"company", "email", "location", "title"}));
  }
}

// One name and no names are the cases where a list could come back as a plain string or as
// nothing. The reader rejects a plain string, so the list type itself has to survive.
TEST_F(LeadsStoreTest, OneColumnAndEmptyChoicesSurviveTheSettingsFile) {
  {
    LeadsStore store;
    store.setColumnChoice({{"all", {"title"}}, {"instagram", {}}});
  }
  // Must come before the read, which goes through a separate QSettings object.
  StandardDefaults::flush();
  const QVariantMap onDisk = QSettings().value(QLatin1String(LeadsStore::columnsKey)).toMap();
  ASSERT_EQ(onDisk.size(), 2);
  for (const auto &[key, columns] :
       {std::pair<QString, QStringList>{"all", {"title"}}, {"instagram", {}}}) {
    SCOPED_TRACE(key.toStdString());
    const QVariant value = onDisk.value(key);
    EXPECT_EQ(value.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(value.toStringList(), columns);
  }
}

TEST_F(LeadsStoreTest, RailIsWrittenOnEveryAssignment) {
  LeadsStore store;
  EXPECT_FALSE(store.railed());
  QSignalSpy spy(&store, &LeadsStore::railedChanged);
  // Assigning the current value emits nothing but still writes the key, so a default becomes a
  // stored choice.
  store.setRailed(false);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(StandardDefaults::contains(QLatin1String(LeadsStore::railKey)));
  store.setRailed(true);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(LeadsStore().railed());
  StandardDefaults::flush();
  EXPECT_TRUE(QSettings().value(QLatin1String(LeadsStore::railKey)).toBool());
}

} // namespace leadsstoretest
} // namespace vto::test
