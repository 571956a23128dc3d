/*
 * Checks the analytics requests from three sides. Compile-time checks tie each request to the type
 * its answer decodes to, a table compares the built path and query without sending anything, and
 * the end-to-end tests send requests to a test server and read both the decoded answer and what
 * the server received. Paths in the table are relative, while the server sees them behind
 * "/api/v1/w/north", so that prefix is added on the way out.
 */
#include "api/APIClient.h"
#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RequestsAnalytics.h"
#include "models/analytics/WarmupHealth.h"
#include "support/RequestChecks.h"
#include "support/TestServer.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <type_traits>

using namespace std::chrono_literals;

namespace vto {
namespace analyticsrequeststest {

// True when a request type names Answer as its answer. The calls below sit inside decltype, so
// they are not run; a wrong type stops the build.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
static_assert(answers<decltype(Requests::overview({}, {})), AnalyticsOverview>);
static_assert(answers<decltype(Requests::warmupHealth()), WarmupHealth>);
static_assert(answers<decltype(Requests::analyticsSummary({}, {}, {}, {}, {})), AnalyticsSummary>);

// Appends pair by pair, so order is kept and a name may occur twice, as "tags" does below.
QueryItems items(std::initializer_list<std::pair<const char *, const char *>> pairs) {
  QueryItems query;
  for (const auto &[name, value] : pairs)
    query.append({QString::fromUtf8(name), QString::fromUtf8(value)});
  return query;
}

TEST(AnalyticsRequests, BuildTheirRows) {
  struct Case {
    const char *label;
    // Requests with different answer types are stored as plain RequestParts, which lets one array
    // hold them.
    RequestParts request;
    QString path;
    QueryItems query;
  };
  const QString from = QStringLiteral("2024-05-01");
  const QString to = QStringLiteral("2024-05-31");
  // The overview sends its dates even when they are empty, but the summary leaves out filters with
  // nothing in them. Campaign ids share one item, so c1 and c2 become "c1,c2", and a list holding
  // one empty id gives no item. Tags get an item each, with empty ones skipped: "q3", "" and
  // "dentists" give two.
  const Case cases[] = {
      {"overview", Requests::overview(from, to), "/analytics/overview",
       items({{"scope", "this"}, {"from", "2024-05-01"}, {"to", "2024-05-31"}})},
      {"overview of empty days", Requests::overview({}, {}), "/analytics/overview",
       items({{"scope", "this"}, {"from", ""}, {"to", ""}})},
      {"warm-up health", Requests::warmupHealth(), "/analytics/warmup", {}},
      {"summary without filters", Requests::analyticsSummary(from, to, {}, {}, {}),
       "/analytics/summary", items({{"from", "2024-05-01"}, {"to", "2024-05-31"}})},
      {"two campaigns in one item", Requests::analyticsSummary(from, to, {"c1", "c2"}, {"m1"}, {}),
       "/analytics/summary",
       items({{"from", "2024-05-01"},
              {"to", "2024-05-31"},
              {"campaigns", "c1,c2"},
              {"mailboxes", "m1"}})},
      {"one empty campaign id", Requests::analyticsSummary(from, to, {""}, {}, {}),
       "/analytics/summary", items({{"from", "2024-05-01"}, {"to", "2024-05-31"}})},
      {"tags repeat, empty ones left out",
       Requests::analyticsSummary(from, to, {}, {}, {"q3", "", "dentists"}), "/analytics/summary",
       items({{"from", "2024-05-01"}, {"to", "2024-05-31"}, {"tags", "q3"}, {"tags", "dentists"}})},
  };
  // These requests only read, so body, idempotency key and If-Match value must all be unset.
  for (const Case &c : cases) {
    EXPECT_EQ(c.request.method, HTTPMethod::get) << c.label;
    EXPECT_EQ(c.request.path, c.path) << c.label;
    EXPECT_EQ(c.request.query, c.query) << c.label;
    EXPECT_FALSE(c.request.body) << c.label;
    EXPECT_FALSE(c.request.idempotencyKey) << c.label;
    EXPECT_FALSE(c.request.ifMatch) << c.label;
  }
}

class AnalyticsEndToEnd : public test::EndToEnd {};

// The json delimiter is needed because the campaign name ends in a bracket followed by a quote,
// which would close a plain raw string early. The second day and the account row lack some counts
// on purpose.
const QByteArray summaryAnswer = R"json({
  "from": "2024-05-01", "to": "2024-05-02", "timeZone": "Europe/Oslo",
  "opportunityValueEach": 400, "sample": false,
  "tracking": {"opens": true, "clicks": false},
  "totals": {"sent": 120, "contacted": 80, "newContacted": 60, "opens": 70, "replies": 9,
             "autoReplies": 1, "bounces": 2, "unsubscribes": 1, "opportunities": 2,
             "opportunityValue": 800, "interested": 3, "meetingsBooked": 1,
             "meetingsCompleted": 0, "won": 0},
  "days": [{"day": "2024-05-01", "sent": 60, "contacted": 40, "opens": 30, "replies": 4},
           {"day": "2024-05-02", "sent": 60, "replies": 5, "bounces": 2}],
  "campaigns": [{"id": "c1", "number": 3, "name": "Q3 – Dentists (US)",
                 "status" : "active",
                 "leads" : 400,
                 "sent" : 120,
                 "contacted" : 80,
                 "opens" : 70,
                 "replies" : 9,
                 "bounces" : 2,
                 "interested" : 3,
                 "opportunities" : 2,
                 "opportunityValue" : 800
}],
  "accounts": [{"id": "m1", "address": "ann@acme.test", "status": "active", "health": "healthy",
                "inboxPct7d": 96, "sent": 120, "contacted": 80, "replies": 9, "bounces": 2,
                "interested": 3}],
  "options": {
  "campaigns" : [ {"id" : "c1", "name" : "Q3 – Dentists (US)"} ],
                "mailboxes" : [ {"id" : "m1", "address" : "ann@acme.test"} ],
                              "tags" : ["q3"]
}
})json";

TEST_F(AnalyticsEndToEnd, SummaryArrivesWithItsQueryAndDecodes) {
  server.on("GET", "/api/v1/w/north/analytics/summary")
      .reply(200, summaryAnswer)
      .header("Content-Type", "application/json");
  // The last tag holds characters with a meaning in a query, so it shows whether values are
  // escaped.
  const auto summary = send(Requests::analyticsSummary(
      QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"), {QStringLiteral("c1")}, {},
      {QStringLiteral("q3"), QStringLiteral("a&b c+d")}));
  ASSERT_TRUE(summary) << qPrintable(summary.error().userMessage());
  EXPECT_EQ(summary->campaigns.at(0).name, QStringLiteral("Q3 – Dentists (US)"));
  EXPECT_EQ(summary->days.size(), 2);
  // The account row has no "opens", which must stay unset and not become 0.
  EXPECT_FALSE(summary->accounts.at(0).opens);
  EXPECT_EQ(summary->options->tags, QList<QString>{QStringLiteral("q3")});

  const QUrlQuery query(QString::fromUtf8(server.lastRequest().query()));
  const auto sent = query.queryItems(QUrl::FullyDecoded);
  // Two dates, one campaigns item and two tags; the empty mailbox list adds nothing. An unescaped
  // & would split the last tag and make six. The check also guards the positions read below.
  ASSERT_EQ(sent.size(), 5);
  EXPECT_EQ(sent.at(2), (std::pair<QString, QString>{"campaigns", "c1"}));
  EXPECT_EQ(sent.at(4), (std::pair<QString, QString>{"tags", "a&b c+d"}));
}

TEST_F(AnalyticsEndToEnd, OneBadAccountRowFailsTheSummary) {
  QByteArray broken = summaryAnswer;
  // The pattern includes the closing brackets, so it matches the account row and not the other
  // "interested" counts.
  broken.replace(R"("interested": 3}])", R"("interested": "3"}])");
  // Without this, a change to the layout of summaryAnswer could leave the text unbroken and the
  // failure below unexplained.
  ASSERT_NE(broken, summaryAnswer);
  server.on("GET", "/api/v1/w/north/analytics/summary").reply(200, broken);
  const auto summary = send(Requests::analyticsSummary({}, {}, {}, {}, {}));
  ASSERT_FALSE(summary);
  // The status is 200, so the error comes from the body: one count given as text rejects the whole
  // summary, not just its row.
  EXPECT_EQ(summary.error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(AnalyticsEndToEnd, OverviewArrivesWithItsScope) {
  server.on("GET", "/api/v1/w/north/analytics/overview")
      .json(200,
            QJsonObject{
                {"scope", "this"},
                {"from", "2024-04-18"},
                {"to", "2024-05-15"},
                {"day", "2024-05-15"},
                {"timeZone", "UTC"},
                {"workspaces", QJsonArray{}},
                {"combined", QJsonObject{{"month", QJsonObject{{"sends", 300}, {"replies", 9}}}}}});
  const auto overview =
      send(Requests::overview(QStringLiteral("2024-04-18"), QStringLiteral("2024-05-15")));
  ASSERT_TRUE(overview) << qPrintable(overview.error().userMessage());
  EXPECT_EQ(overview->combined.month->sends, 300);
  // "combined" was sent with a month only, so today stays unset.
  EXPECT_FALSE(overview->combined.today);
  // Compares the raw target, which also fixes the order of the query items.
  EXPECT_EQ(server.lastRequest().target,
            "/api/v1/w/north/analytics/overview?scope=this&from=2024-04-18&to=2024-05-15");
}

} // namespace analyticsrequeststest
} // namespace vto
