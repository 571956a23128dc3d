/*
 * Signs in against the test server, loads deliverability reports into the session's store and
 * checks what the store makes of them: the summary sentence, stage labels and ranks, filtered rows
 * and counts. Most tests follow one path: sign in, serve a JSON report, reload, then read the
 * store. Signing in must come first, because the store is looked up through the model's session.
 * The later tests count recorded requests to show when loading sends one and when it does not, and
 * check how cancelled and failed loads leave the store.
 */
#include "InsightsFixture.h"

#include "api/TaskHandle.h"

#include "insights/DeliverabilityStore.h"

#include "models/deliverability/DeliverabilityReport.h"

namespace vto::test {
namespace deliverabilitystoretest {

// The workspace in this path is the one signedIn() seeds, so the two have to change together.
const QByteArray reportPath = "/api/v1/w/north/deliverability";

// An inbox as the service sends it; `stage` and `n` as given, nothing measured.
QJsonObject inbox(const QString &id, const std::optional<QString> &stage, qint64 n = 0) {
  QJsonObject json{{"id", id},
                   {"address", id + QStringLiteral("@north.example")},
                   {"provider", "google"},
                   {"n", n}};
  // Without a stage the key is left out rather than sent as null. The cases below use this for an
  // inbox that has not been scanned.
  if (stage) {
    json.insert("stage", *stage);
  }
  return json;
}

// The default pool has a count but no inboxRate, which is not the same as a rate of 0: the summary
// then leaves out its placement sentence.
QJsonObject report(const QJsonArray &inboxes, const QJsonObject &pool = {{"n", 0}},
                   const std::optional<QString> &lastScanAt = std::nullopt) {
  QJsonObject json{
      {"automatic", true}, {"pool", pool}, {"inboxes", inboxes}, {"decisions", QJsonArray{}}};
  if (lastScanAt) {
    json.insert("lastScanAt", *lastScanAt);
  }
  return json;
}

class DeliverabilityStoreTest : public InsightsFixture {
protected:
  DeliverabilityStore &store() const { return *DeliverabilityStore::of(*model->session()); }

  // Serves `body` and loads it into the session's store.
  void hold(const QJsonObject &body) {
    // Tests call this repeatedly, so the newest answer registered for the path has to be the one
    // served.
    server.on("GET", reportPath).json(200, body);
    finish(store().reload());
    // A fatal assertion leaves only this helper, so the calling test still runs on after a failed
    // load.
    ASSERT_TRUE(store().report().value());
  }

  // The path must match in full, so requests for a single inbox's detail are not counted.
  qsizetype reportRequests() const {
    return std::ranges::count_if(server.requests(), [](const RecordedRequest &request) {
      return request.method == "GET" && request.path() == reportPath;
    });
  }
};

TEST_F(DeliverabilityStoreTest, TheSummarySpeaksForTheAgentInEachCase) {
  signedIn();
  // More than a week before the manual clock's now: a day, not a relative text.
  const QString scan = QStringLiteral("2026-02-01T09:00:00Z");
  const QJsonObject pool{{"inboxRate", 91.26}, {"n", 40}};
  struct Case {
    const char *name;
    QJsonObject body;
    QString summary;
  };
  // Scanned means having a stage, and measured means n above 0, independently of each other. In
  // "the example" five of eight inboxes have a stage, three have checks (5, 2 and 1), and 91.26 is
  // written as 91.3. An inbox without a stage but with n = 4 still counts as measured.
  const Case cases[] = {
      {"no inboxes", report({}),
       "No sending inboxes yet. I start watching as soon as one is connected."},
      {"three unscanned",
       report({inbox("a", std::nullopt), inbox("b", std::nullopt), inbox("c", std::nullopt)}),
       "I can see 3 inboxes and haven\u2019t scanned them yet. The first scan runs within the "
       "hour."},
      {"scanned without checks or a scan time", report({inbox("a", "live")}),
       "I scanned 1 of your 1 inboxes not yet. None have warm-up checks in the last 7 days, so I "
       "have no placement numbers yet."},
      {"checks without a pool rate", report({inbox("a", "live", 3)}, {{"n", 3}}, scan),
       "I scanned 1 of your 1 inboxes Feb 1. 1 have real checks behind them."},
      {"measured counts an unscanned inbox",
       report({inbox("a", "live"), inbox("b", std::nullopt, 4)}, {{"n", 4}}, scan),
       "I scanned 1 of your 2 inboxes Feb 1. 1 have real checks behind them."},
      {"the example",
       report({inbox("a", "live", 5), inbox("b", "rampup", 2), inbox("c", "repair", 1),
               inbox("d", "warmup"), inbox("e", "setup"), inbox("f", std::nullopt),
               inbox("g", std::nullopt), inbox("h", std::nullopt)},
              pool, scan),
       "I scanned 5 of your 8 inboxes Feb 1. 3 have real checks behind them. Sending inboxes "
       "are at 91.3%."},
      {"99.95 rounds up", report({inbox("a", "live", 5)}, {{"inboxRate", 99.95}, {"n", 5}}, scan),
       "I scanned 1 of your 1 inboxes Feb 1. 1 have real checks behind them. Sending inboxes are "
       "at 100.0%."},
      {"0", report({inbox("a", "live", 5)}, {{"inboxRate", 0}, {"n", 5}}, scan),
       "I scanned 1 of your 1 inboxes Feb 1. 1 have real checks behind them. Sending inboxes are "
       "at 0.0%."},
  };
  // Before any load the summary is empty, unlike the sentence for a loaded report without inboxes.
  EXPECT_EQ(store().summary(clock.now()), "") << "nothing held";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The same store is reused, so each case also shows that a new report replaces the last one.
    hold(c.body);
    EXPECT_EQ(store().summary(clock.now()), c.summary);
  }
}

// The fixture sets the en_US locale, where 1234 would be grouped as 1,234, so a locale-formatted
// count would fail here.
TEST_F(DeliverabilityStoreTest, CountsAreWrittenWithoutGrouping) {
  signedIn();
  QJsonArray many;
  for (int i = 0; i < 1234; ++i) {
    many.append(inbox(QString::number(i), std::nullopt));
  }
  hold(report(many));
  EXPECT_EQ(store().summary(clock.now()),
            "I can see 1234 inboxes and haven\u2019t scanned them yet. The first scan runs within "
            "the hour.");
}

// The stage functions are static and need neither a session nor a server. Keys match by exact
// case: "LIVE" still gets the label "Live", but the neutral tone and no rank, like any unknown
// key.
TEST(DeliverabilityStages, WordsTonesAndRanks) {
  struct Case {
    QString key;
    QString label;
    BadgeTone tone;
    // For a known stage this is its position in stages(); an unknown one has none, not a rank of
    // 0, which belongs to "setup".
    std::optional<int> rank;
  };
  const Case cases[] = {
      {"setup", "Setup", BadgeTone::neutral, 0},
      {"warmup", "Warm-up", BadgeTone::neutral, 1},
      {"placement", "Placement test", BadgeTone::neutral, 2},
      {"repair", "Repair", BadgeTone::warning, 3},
      {"rampup", "Ramp-up", BadgeTone::brand, 4},
      {"live", "Live", BadgeTone::success, 5},
      {"quarantine", "Quarantine", BadgeTone::danger, 6},
      {"retired", "Retired", BadgeTone::danger, 7},
      {"cold storage", "Cold Storage", BadgeTone::neutral, std::nullopt},
      {"LIVE", "Live", BadgeTone::neutral, std::nullopt},
      {"Live", "Live", BadgeTone::neutral, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    EXPECT_EQ(DeliverabilityStore::stageLabel(c.key), c.label);
    EXPECT_EQ(DeliverabilityStore::stageTone(c.key), c.tone);
    EXPECT_EQ(DeliverabilityStore::stageRank(c.key), c.rank);
  }
  EXPECT_EQ(DeliverabilityStore::stages(),
            (QStringList{"setup", "warmup", "placement", "repair", "rampup", "live", "quarantine",
                         "retired"}));
}

TEST_F(DeliverabilityStoreTest, RowsAndCountsMatchTheStageExactly) {
  signedIn();
  EXPECT_TRUE(store().rows().isEmpty()) << "nothing held";
  EXPECT_EQ(store().count(QStringLiteral("live")), 0);
  // Inbox "e" differs from "live" only in case and "b" has no stage, so neither may appear under
  // "live".
  hold(report({inbox("a", "live"), inbox("b", std::nullopt), inbox("c", "repair"),
               inbox("d", "live"), inbox("e", "Live")}));
  const auto ids = [this] {
    QStringList out;
    for (const DeliverabilityInbox &row : store().rows()) {
      out << row.id;
    }
    return out;
  };
  struct Case {
    QString stage;
    QStringList rows;
    qsizetype count;
  };
  // "all" is a filter value and not a stage: it shows all five rows, yet its count is 0 because no
  // inbox has that stage.
  const Case cases[] = {
      {"all", {"a", "b", "c", "d", "e"}, 0},
      {"live", {"a", "d"}, 2},
      {"quarantine", {}, 0},
      {"unheard of", {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stage.toStdString());
    store().setStage(c.stage);
    EXPECT_EQ(ids(), c.rows);
    EXPECT_EQ(store().count(c.stage), c.count);
  }
}

// Setting a value equal to the current one must not emit, whether it is the initial value or one
// set before.
TEST_F(DeliverabilityStoreTest, StageAndSortTellOnlyOfChanges) {
  signedIn();
  int stages = 0;
  int sorts = 0;
  QObject::connect(&store(), &DeliverabilityStore::stageChanged, &store(), [&] { ++stages; });
  QObject::connect(&store(), &DeliverabilityStore::sortChanged, &store(), [&] { ++sorts; });
  EXPECT_EQ(store().stage(), "all");
  EXPECT_FALSE(store().sort());
  store().setStage(QStringLiteral("all"));
  store().setSort(std::nullopt);
  // The counters only go up, so a sum of 0 means neither signal was emitted.
  EXPECT_EQ(stages + sorts, 0);
  store().setStage(QStringLiteral("repair"));
  store().setSort(VtoSort{QStringLiteral("stage"), false});
  store().setSort(VtoSort{QStringLiteral("stage"), false});
  EXPECT_EQ(stages, 1);
  EXPECT_EQ(sorts, 1);
}

TEST_F(DeliverabilityStoreTest, AFirstLoadCancelledWithItsPageLetsTheNextShowingLoadAgain) {
  signedIn();
  DeliverabilityStore &s = store();
  EXPECT_FALSE(model->session()->hasData(Page::deliverability));
  // Holding the answer keeps the first load open, so the test can look at the store while the
  // request is under way.
  server.on("GET", reportPath).json(200, report({inbox("a", "live")})).hold().once();
  // The page's own task, cancelled as the page is left before the answer.
  TaskHandle page =
      TaskHandle::start([&s](CancelToken cancel) { return s.load(std::move(cancel)); });
  // The request has to reach the server before the cancel, or the test would cover a load that
  // never sent anything.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The store counts as loaded from the start of the request, not from its answer.
  EXPECT_TRUE(s.loaded());
  // Nothing releases the held answer, so this call would not return if a second load waited for
  // the first.
  finish(s.load());
  EXPECT_EQ(reportRequests(), 1) << "a second showing meanwhile sends nothing";
  page.cancel();
  // The cancelled load takes its mark back, which is what allows the next load to send a request.
  ASSERT_TRUE(waitUntil([&] { return !s.loaded(); }));

  server.on("GET", reportPath).json(200, report({inbox("a", "live")}));
  finish(s.load());
  EXPECT_TRUE(s.loaded());
  ASSERT_TRUE(s.report().value());
  EXPECT_TRUE(model->session()->hasData(Page::deliverability));
  EXPECT_EQ(reportRequests(), 2) << "the next showing loaded again";
  finish(s.load());
  EXPECT_EQ(reportRequests(), 2);

  server.on("GET", reportPath).json(200, report({}));
  // Unlike load(), a refresh sends a request although a report is held. It is not awaited, so the
  // test waits for the empty report to arrive.
  model->session()->store(Page::deliverability)->refresh();
  ASSERT_TRUE(
      waitUntil([&] { return s.report().value() && s.report().value()->inboxes.isEmpty(); }));
  EXPECT_EQ(reportRequests(), 3);
}

TEST_F(DeliverabilityStoreTest, AFailureIsTheErrorStateOrOneToastOverAHeldReport) {
  signedIn();
  server.on("GET", reportPath).reply(500).once();
  finish(store().reload());
  ASSERT_TRUE(store().report().error());
  EXPECT_TRUE(everyToast.isEmpty()) << "the page shows it, no toast";
  hold(report({inbox("a", "live")}));
  server.on("GET", reportPath).reply(500);
  finish(store().reload());
  ASSERT_TRUE(store().report().value()) << "the held report stays";
  // The list gathers toasts since sign-in, so a single entry also shows that the first failure
  // added none.
  EXPECT_EQ(everyToast, QStringList{APIError::server(500).userMessage()});
}

// Two equal calls must give two requests, so a detail is fetched anew each time.
TEST_F(DeliverabilityStoreTest, InboxDetailAsksEachTimeAndFailsAsCancelledWithoutASession) {
  signedIn();
  const QJsonObject detail{
      {"inbox", inbox("in-1", "live", 3)},
      {"trend", QJsonArray{QJsonObject{{"day", "2026-03-01"}, {"inboxRate", 92.5}}}},
      {"decisions", QJsonArray{}}};
  server.on("GET", "/api/v1/w/north/deliverability/inboxes/in-1").json(200, detail);
  for (int i = 0; i < 2; ++i) {
    const auto answer = finish(store().inboxDetail(QStringLiteral("in-1")));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->inbox.id, "in-1");
    ASSERT_EQ(answer->trend.size(), 1);
  }
  EXPECT_EQ(std::ranges::count_if(server.requests(),
                                  [](const RecordedRequest &request) {
                                    return request.path().endsWith("/deliverability/inboxes/in-1");
                                  }),
            2)
      << "nothing cached";

  // This store is never given a session, so its calls have to end by themselves without reaching
  // the server.
  DeliverabilityStore alone;
  const qsizetype before = server.requests().size();
  const auto answer = finish(alone.inboxDetail(QStringLiteral("a")));
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(answer.error().isCancelled());
  EXPECT_EQ(server.requests().size(), before);
  finish(alone.load());
  finish(alone.reload());
  EXPECT_EQ(server.requests().size(), before);
}

} // namespace deliverabilitystoretest
} // namespace vto::test
