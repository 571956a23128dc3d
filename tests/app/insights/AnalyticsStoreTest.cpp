/*
 * Drives the analytics store against a fake server and checks both its state and the exact query
 * strings it sends. The setters change a range, a filter or a view choice; a change to what is
 * loaded starts a request, while a view choice such as the tab sends nothing. Later tests hold
 * answers back at the server to fix the order in which requests, changes and cancellations meet.
 * Dates follow from the manual clock and the zone in the Format environment, so both have to be
 * set before a store is made.
 */
#include "InsightsFixture.h"

#include "api/TaskHandle.h"

#include <functional>

namespace vto::test {
namespace analyticsstoretest {

using Tab = AnalyticsStore::Tab;
using DayView = AnalyticsStore::DayView;

class AnalyticsStoreTest : public InsightsFixture {};

// The manual clock's today is 2026-03-02 (10:00 UTC).
const QString allFourWeeks = QStringLiteral("from=2026-02-03&to=2026-03-02");

TEST_F(AnalyticsStoreTest, TheSessionsStoreStartsOnTheLastFourWeeksWithNoFilter) {
  signedIn();
  AnalyticsStore &store = analytics();
  EXPECT_EQ(store.session(), model->session().get());
  EXPECT_EQ(store.preset(), RangePreset::last4w);
  EXPECT_FALSE(store.custom());
  // Both ends count: 3 to 28 February is 26 days, and two days of March make 28.
  EXPECT_EQ(store.from(), QDate(2026, 2, 3));
  EXPECT_EQ(store.to(), QDate(2026, 3, 2));
  EXPECT_FALSE(store.hasFilter());
  EXPECT_EQ(store.series(),
            (QSet<Series>{Series::sent, Series::opens, Series::replies, Series::clicks}));
  EXPECT_EQ(store.tab(), Tab::campaigns);
  EXPECT_EQ(store.dayView(), DayView::chart);
  EXPECT_FALSE(store.exporting());
  EXPECT_FALSE(store.loaded());
  EXPECT_TRUE(summaryQueries().isEmpty()) << "made without a request";
  EXPECT_FALSE(model->session()->hasData(Page::analytics));

  // The answer is registered only after the checks above, which show that making the store sent no
  // request and left the page without data.
  server.on("GET", summaryPath).json(200, summaryJson());
  finish(store.load());
  // The whole query is compared, so an empty campaigns, mailboxes or tags key would fail here.
  EXPECT_EQ(summaryQueries(), QStringList{allFourWeeks}) << "three empty lists send nothing";
  ASSERT_TRUE(store.summary().value());
  EXPECT_EQ(store.summary().value()->from, "2026-02-03");
  EXPECT_TRUE(model->session()->hasData(Page::analytics));
}

// Each row starts from a fresh store and sends what its assignments send.
TEST_F(AnalyticsStoreTest, AssignmentsReloadOnlyWhenTheyChangeWhatIsLoaded) {
  signedIn();
  server.on("GET", summaryPath).json(200, summaryJson());
  // Each row holds the assignments to make and the full list of queries they should cause, in
  // order. An empty list means that nothing may be sent.
  struct Case {
    const char *name;
    std::function<void(AnalyticsStore &)> assign;
    QStringList sent;
  };
  const Case cases[] = {
      {"a preset while custom",
       [](AnalyticsStore &s) {
         // Turning custom on sends the custom dates, which start out equal to the last four weeks.
         // Choosing a preset then leaves custom mode, and last7 gives 24 February to 2 March,
         // seven days with both ends counted.
         s.setCustom(true);
         settled(s);
         s.setPreset(RangePreset::last7);
       },
       {allFourWeeks, "from=2026-02-24&to=2026-03-02"}},
      {"the stored preset while custom",
       [](AnalyticsStore &s) {
         // The preset assigned here equals the stored one, yet it must still reload because it
         // ends custom mode. Both queries read the same, so it is their number that shows the
         // second load.
         s.setCustom(true);
         settled(s);
         s.setPreset(RangePreset::last4w);
       },
       {allFourWeeks, allFourWeeks}},
      {"the stored preset while not custom",
       [](AnalyticsStore &s) { s.setPreset(RangePreset::last4w); },
       {}},
      {"another preset",
       [](AnalyticsStore &s) { s.setPreset(RangePreset::mtd); },
       {"from=2026-03-01&to=2026-03-02"}},
      {"dates while not custom, then custom on",
       [](AnalyticsStore &s) {
         // While custom is off the dates are only stored. Turning it on then sends one request
         // with both of them, not one for each date.
         s.setFrom(QDate(2026, 1, 5));
         s.setTo(QDate(2026, 1, 9));
         settled(s);
         s.setCustom(true);
       },
       {"from=2026-01-05&to=2026-01-09"}},
      {"a date while custom",
       [](AnalyticsStore &s) {
         s.setCustom(true);
         settled(s);
         s.setTo(QDate(2026, 2, 20));
       },
       {allFourWeeks, "from=2026-02-03&to=2026-02-20"}},
      {"a reversed custom pair is sent in order",
       [](AnalyticsStore &s) {
         // From is later than to here, and the query still goes out with the earlier date first:
         // 31 January, then 10 February.
         s.setFrom(QDate(2026, 2, 10));
         s.setTo(QDate(2026, 1, 31));
         s.setCustom(true);
       },
       {"from=2026-01-31&to=2026-02-10"}},
      {"custom off again",
       [](AnalyticsStore &s) {
         // Turning custom off goes back to the stored preset, which is still last4w, so the second
         // query equals the first.
         s.setCustom(true);
         settled(s);
         s.setCustom(false);
       },
       {allFourWeeks, allFourWeeks}},
      {"a campaign set and cleared",
       [](AnalyticsStore &s) {
         // The second assignment of c1 changes nothing and sends nothing, so three assignments
         // make two queries. Clearing the filter drops its key from the query altogether.
         s.setCampaign(QStringLiteral("c1"));
         settled(s);
         s.setCampaign(QStringLiteral("c1"));
         settled(s);
         s.setCampaign(std::nullopt);
       },
       {allFourWeeks + "&campaigns=c1", allFourWeeks}},
      {"a mailbox and a tag",
       [](AnalyticsStore &s) {
         // Filters add up: the tag's query still carries the mailbox chosen before it.
         s.setMailbox(QStringLiteral("m1"));
         settled(s);
         s.setTag(QStringLiteral("q3"));
       },
       {allFourWeeks + "&mailboxes=m1", allFourWeeks + "&mailboxes=m1&tags=q3"}},
      {"series, tab and day view",
       [](AnalyticsStore &s) {
         // These choose how loaded figures are shown, so they must not cost a request.
         s.setSeries({Series::sent});
         s.setTab(Tab::accounts);
         s.setDayView(DayView::table);
       },
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The server and its request log are shared by the rows, so each row counts from here and sees
    // just its own queries.
    const qsizetype before = server.requests().size();
    auto store = freshStore();
    c.assign(*store);
    ASSERT_TRUE(settled(*store));
    EXPECT_EQ(summaryQueries(before), c.sent);
  }
}

TEST_F(AnalyticsStoreTest, FieldsNotifyOnlyWhenTheyChange) {
  signedIn();
  server.on("GET", summaryPath).json(200, summaryJson());
  auto store = freshStore();
  int notes = 0;
  // The braced list compiles only while these signals share one type, so a signal with other
  // parameters needs a connection of its own.
  for (auto signal : {&AnalyticsStore::presetChanged, &AnalyticsStore::customChanged,
                      &AnalyticsStore::fromChanged, &AnalyticsStore::toChanged,
                      &AnalyticsStore::campaignChanged, &AnalyticsStore::mailboxChanged,
                      &AnalyticsStore::tagChanged, &AnalyticsStore::seriesChanged,
                      &AnalyticsStore::tabChanged, &AnalyticsStore::dayViewChanged}) {
    QObject::connect(store.get(), signal, store.get(), [&notes] { ++notes; });
  }
  // Each setter is given the value its field already holds, be it a default or one read back from
  // the store. None of them may signal.
  store->setPreset(RangePreset::last4w);
  store->setCustom(false);
  store->setFrom(store->from());
  store->setTo(store->to());
  store->setCampaign(std::nullopt);
  store->setMailbox(std::nullopt);
  store->setTag(std::nullopt);
  store->setSeries(store->series());
  store->setTab(Tab::campaigns);
  store->setDayView(DayView::chart);
  EXPECT_EQ(notes, 0);
  store->setTag(QStringLiteral("q3"));
  // Exactly one note: setting the tag must not signal for the other fields as well.
  EXPECT_EQ(notes, 1);
  EXPECT_TRUE(store->hasFilter());
  // The new tag started a load, which is let finish before the store goes away.
  settled(*store);
}

TEST_F(AnalyticsStoreTest, PresetsEndTodayInTheUsersZone) {
  signedIn();
  struct Case {
    const char *name;
    QDateTime now;
    QTimeZone zone;
    RangePreset preset;
    RangePreset::Range range;
  };
  const QDateTime may31 = QDateTime(QDate(2024, 5, 31), QTime(12, 0), QTimeZone::utc());
  const QDateTime feb10 = QDateTime(QDate(2024, 2, 10), QTime(12, 0), QTimeZone::utc());
  // 22:00 on the 30th in UTC is already the 31st fourteen hours east.
  const QDateTime lateOn30 = QDateTime(QDate(2024, 12, 30), QTime(22, 0), QTimeZone::utc());
  // Offset in seconds. At 22:00 UTC on the 30th the clock there reads 12:00 on the 31st.
  const QTimeZone east(14 * 3600);
  // Month presets step back by calendar months and then start a day later, with missing days
  // running over into the next month. From 31 May 2024, three months back is 31 February, which
  // becomes 2 March, so the range starts on 3 March. QDate::addMonths would stop at 29 February
  // and give 1 March. In the same way 31 December leads to 31 September, then 1 October, and the
  // range starts on 2 October.
  const Case cases[] = {
      {"three months rolls past February",
       may31,
       QTimeZone::utc(),
       RangePreset::last3m,
       {"2024-03-03", "2024-05-31"}},
      {"three months into the year before",
       feb10,
       QTimeZone::utc(),
       RangePreset::last3m,
       {"2023-11-11", "2024-02-10"}},
      {"seven days", lateOn30, east, RangePreset::last7, {"2024-12-25", "2024-12-31"}},
      {"four weeks", lateOn30, east, RangePreset::last4w, {"2024-12-04", "2024-12-31"}},
      {"three months", lateOn30, east, RangePreset::last3m, {"2024-10-02", "2024-12-31"}},
      {"month to date", lateOn30, east, RangePreset::mtd, {"2024-12-01", "2024-12-31"}},
      {"quarter to date", lateOn30, east, RangePreset::qtd, {"2024-10-01", "2024-12-31"}},
      {"year to date", lateOn30, east, RangePreset::ytd, {"2024-01-01", "2024-12-31"}},
      {"twelve months", lateOn30, east, RangePreset::last12m, {"2024-01-01", "2024-12-31"}},
      {"the same instant in UTC",
       lateOn30,
       QTimeZone::utc(),
       RangePreset::mtd,
       {"2024-12-01", "2024-12-30"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clock.setNow(c.now);
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), c.zone, {}});
    auto store = freshStore();
    store->setPreset(c.preset);
    // The range is read right after the setter, without waiting for the load that a changed preset
    // starts.
    EXPECT_EQ(store->dayRange(), c.range);
  }
  // The custom dates start on the user's today too.
  auto store = freshStore();
  // This relies on the last row above having left the clock at 22:00 on the 30th and the zone at
  // UTC. Reordering the rows changes the day expected here.
  EXPECT_EQ(store->to(), QDate(2024, 12, 30));
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), east, {}});
  // A new store is made after the zone changes, and its custom dates start from the new today: 31
  // December, and 27 days before it 4 December.
  store = freshStore();
  EXPECT_EQ(store->to(), QDate(2024, 12, 31));
  EXPECT_EQ(store->from(), QDate(2024, 12, 4));
  settled(*store);
}

TEST_F(AnalyticsStoreTest, TheNewestFilterChangesAnswerStays) {
  signedIn();
  auto store = freshStore();
  // The first request takes this one-time answer and is held, while the second gets the route
  // below at once. The from field serves here as a marker telling the two answers apart, not as a
  // date.
  server.on("GET", summaryPath).json(200, summaryJson("first", "first")).hold().once();
  server.on("GET", summaryPath).json(200, summaryJson("second", "second"));
  store->setCampaign(QStringLiteral("c1"));
  // The c1 request must have reached the server before c2 is set, or there would be no older
  // answer left to arrive late.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  store->setCampaign(QStringLiteral("c2"));
  ASSERT_TRUE(waitUntil([&] { return store->summary().value() != nullptr; }));
  EXPECT_EQ(store->summary().value()->from, "second");
  // Now the older answer arrives after the newer one has been stored.
  server.releaseAll();
  ASSERT_TRUE(settled(*store));
  EXPECT_EQ(store->summary().value()->from, "second") << "the overtaken answer is dropped";
  EXPECT_EQ(summaryQueries(),
            (QStringList{allFourWeeks + "&campaigns=c1", allFourWeeks + "&campaigns=c2"}));
}

TEST_F(AnalyticsStoreTest, AReloadReadsTheFiltersWhenItsRequestGoes) {
  signedIn();
  auto store = freshStore();
  server.on("GET", summaryPath).json(200, summaryJson());
  store->setCampaign(QStringLiteral("c1"));
  // A load asked now, while the filters are set, sends them as they stand.
  store->setTag(QStringLiteral("q3"));
  ASSERT_TRUE(settled(*store));
  // The first query has no tag although the tag was set straight after the campaign, with no wait
  // between. It was therefore built from the filters as they stood when its own load began.
  EXPECT_EQ(summaryQueries(),
            (QStringList{allFourWeeks + "&campaigns=c1", allFourWeeks + "&campaigns=c1&tags=q3"}));
}

TEST_F(AnalyticsStoreTest, AFailureIsTheErrorStateOrOneToastOverHeldFigures) {
  signedIn();
  auto store = freshStore();
  server.on("GET", summaryPath).reply(500).once();
  finish(store->load());
  ASSERT_TRUE(store->summary().error());
  EXPECT_TRUE(everyToast.isEmpty()) << "the page shows it, no toast";

  server.on("GET", summaryPath).json(200, summaryJson()).once();
  finish(store->load());
  ASSERT_TRUE(store->summary().value());

  // From here on loads fail while the store holds figures. The error then has no place on the
  // page, so it goes to a toast and the summary keeps its value.
  server.on("GET", summaryPath).reply(500);
  finish(store->load());
  ASSERT_TRUE(store->summary().value()) << "held figures stay";
  EXPECT_EQ(store->summary().value()->from, "2026-02-03");
  EXPECT_EQ(everyToast, QStringList{APIError::server(500).userMessage()});
  EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);
}

TEST_F(AnalyticsStoreTest, AFirstLoadCancelledWithItsPageLetsTheNextShowingLoadAgain) {
  signedIn();
  AnalyticsStore &store = analytics();
  server.on("GET", summaryPath).json(200, summaryJson()).hold().once();
  // The page's own task, cancelled as the page is left before the answer.
  TaskHandle page =
      TaskHandle::start([&store](CancelToken cancel) { return store.loadOnce(std::move(cancel)); });
  // Cancelling makes sense only once the request is under way, so the test waits until the server
  // holds it.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The store counts as loaded as soon as the first load starts, before any answer. That keeps a
  // second showing from loading again, and it is why a cancelled load has to undo it.
  EXPECT_TRUE(store.loaded());
  page.cancel();
  ASSERT_TRUE(waitUntil([&] { return !store.loaded(); }));
  EXPECT_FALSE(store.summary().value());

  server.on("GET", summaryPath).json(200, summaryJson());
  finish(store.loadOnce());
  EXPECT_TRUE(store.loaded());
  EXPECT_TRUE(store.summary().value());
  // One query from the cancelled load and one from this one.
  EXPECT_EQ(summaryQueries().size(), 2) << "the next showing loaded again";
  finish(store.loadOnce());
  EXPECT_EQ(summaryQueries().size(), 2) << "after an answer, showings load nothing";

  // Refresh reloads whatever the first load did.
  model->session()->store(Page::analytics)->refresh();
  ASSERT_TRUE(waitUntil([&] { return summaryQueries().size() == 3; }));
  ASSERT_TRUE(settled(store));
}

TEST_F(AnalyticsStoreTest, AFirstShowingWhileAChangeLoadsSendsNothingMore) {
  signedIn();
  AnalyticsStore &store = analytics();
  server.on("GET", summaryPath).json(200, summaryJson()).hold().once();
  store.setPreset(RangePreset::last7);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // This finishes while the preset's answer is still held, so loadOnce neither sends a request nor
  // waits for the one under way.
  finish(store.loadOnce());
  EXPECT_TRUE(store.loaded());
  server.releaseAll();
  ASSERT_TRUE(settled(store));
  EXPECT_EQ(summaryQueries(), QStringList{"from=2026-02-24&to=2026-03-02"});
  EXPECT_TRUE(store.summary().value());
}

TEST_F(AnalyticsStoreTest, WithoutASessionNothingIsSent) {
  signedIn();
  // Made directly and given no session, unlike the store that analytics() returns, so being signed
  // in does not help it.
  AnalyticsStore store(clock);
  store.setCampaign(QStringLiteral("c1"));
  finish(store.load());
  // The load finishes, but the summary stays in its loading state and does not turn into an error.
  EXPECT_TRUE(store.summary().isLoading());
  EXPECT_TRUE(summaryQueries().isEmpty());
}

} // namespace analyticsstoretest
} // namespace vto::test
