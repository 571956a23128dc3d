/*
 * Checks the deliverability report and inbox detail, from JSON decoding to requests sent to a test
 * server. Inbox and decision fixtures, one full and one with only required keys, are combined into
 * a report and a detail, so the same values can be compared in both. Further tests damage one key
 * and check the failure path, compare inboxes after changing one field, and look at the built
 * requests. The end-to-end tests register a reply, send the request, then inspect both the answer
 * and what the server received.
 */
#include "api/JSONCoding.h"
#include "models/deliverability/DeliverabilityReport.h"
#include "models/deliverability/RequestsDeliverability.h"
#include "support/RecordChecks.h"
#include "support/RequestChecks.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <type_traits>

namespace vto {
namespace deliverabilitytest {

using test::failureOf;
using test::with;

// Compares exact types at compile time, so an answer that merely converts to the expected type
// isn't enough.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
static_assert(answers<decltype(Requests::deliverability()), DeliverabilityReport>);
static_assert(answers<decltype(Requests::deliverabilityInbox({})), DeliverabilityInboxDetail>);

// The line breaks and spaces don't matter here, because this text is parsed and never compared
// byte for byte with output.
const QByteArray fullInbox = R"({
  "id": "m1", "address": "ann@acme.test", "provider": "google", "stage": "placement",
  "stageSince": "2026-03-01T00:00:00Z", "verdict": "watch", "reason": "Spam at Microsoft",
  "lastScanAt": "2026-03-04T06:00:00Z", "inboxRate": 87.5, "google": 95, "microsoft": 71.25,
  "spamRate": 12.5, "bounceRate": 0.4, "replyRate": 2.1, "n": 24, "z": -1.7
})";
// The zero count is a real value and must be present. The exact spacing around provider and n
// matters too: an end-to-end test finds that piece of text and replaces it.
const QByteArray requiredInbox =
    R"({"id": "m2", "address": "cy@acme.test", "provider": "smtp", "n": 0})";

const QByteArray fullDecision = R"({
  "id": "dec1", "mailboxId": "m1", "address": "ann@acme.test", "at": "2026-03-04T06:00:00Z",
  "fromStage": "live", "toStage": "repair", "action": "pause_sending", "rule": "spam_rate",
  "why": "Spam rate above 10 % for two days", "executed": true
})";
// Leaves out toStage, the one optional key of a decision. The reason is an empty text, which is
// allowed where a missing one isn't.
const QByteArray requiredDecision = R"({
  "id": "dec2", "mailboxId": "m2", "address": "cy@acme.test", "at": "2026-03-03T06:00:00Z",
  "fromStage": "warmup", "action": "keep", "rule": "none", "why": "", "executed": false
})";

// The full inbox and decision come first and the minimal ones second; the tests rely on these
// positions.
QByteArray fullReport() {
  return R"({"automatic": true, "lastScanAt": "2026-03-04T06:00:00Z",
             "pool": {"inboxRate": 91.2, "n": 300},
             "inboxes": [)" +
         fullInbox + "," + requiredInbox + R"(], "decisions": [)" + fullDecision + "," +
         requiredDecision + "]}";
}

// Reuses the full inbox and the full decision, which name the same mailbox, m1. The minimal
// decision belongs to m2 and is left out.
QByteArray fullDetail() {
  return R"({"inbox": )" + fullInbox +
         R"(, "trend": [{"day": "2026-03-03", "inboxRate": 80}, {"day": "2026-03-04", "inboxRate": 87.5}],
             "decisions": [)" +
         fullDecision + "]}";
}

TEST(DeliverabilityRecords, DecodeTheFullReportAndDetail) {
  const auto report = JSONCoding::decode<DeliverabilityReport>(fullReport());
  // The path of the failing key is printed if decoding fails, which tells more than a bare false.
  ASSERT_TRUE(report.has_value()) << qPrintable(report.error().path);
  EXPECT_TRUE(report->automatic);
  EXPECT_EQ(report->lastScanAt, QStringLiteral("2026-03-04T06:00:00Z"));
  EXPECT_EQ(report->pool.inboxRate, 91.2);
  EXPECT_EQ(report->pool.n, 300);
  ASSERT_EQ(report->inboxes.size(), 2);
  // A reference into the report, which stays valid because the report lives to the end of the
  // test. The detail's inbox is compared with it further down.
  const DeliverabilityInbox &inbox = report->inboxes.at(0);
  EXPECT_EQ(inbox.stage, QStringLiteral("placement"));
  EXPECT_EQ(inbox.reason, QStringLiteral("Spam at Microsoft"));
  // The field is optional. An empty optional never equals a number, so this also shows that the
  // value is present.
  EXPECT_EQ(inbox.inboxRate, 87.5);
  // The JSON has 95 without a fraction; rates accept whole numbers, while counts don't accept
  // fractions.
  EXPECT_EQ(inbox.google, 95.0);
  EXPECT_EQ(inbox.microsoft, 71.25);
  EXPECT_EQ(inbox.spamRate, 12.5);
  EXPECT_EQ(inbox.bounceRate, 0.4);
  EXPECT_EQ(inbox.replyRate, 2.1);
  EXPECT_EQ(inbox.n, 24);
  EXPECT_EQ(inbox.z, -1.7);
  const DeliverabilityInbox &bare = report->inboxes.at(1);
  // One condition covers the optional fields: a single one that holds a value, even 0, makes it
  // true and fails the check.
  EXPECT_FALSE(bare.stage || bare.stageSince || bare.verdict || bare.reason || bare.lastScanAt ||
               bare.inboxRate || bare.google || bare.microsoft || bare.spamRate ||
               bare.bounceRate || bare.replyRate || bare.z);
  ASSERT_EQ(report->decisions.size(), 2);
  EXPECT_EQ(report->decisions.at(0).toStage, QStringLiteral("repair"));
  EXPECT_TRUE(report->decisions.at(0).executed);
  EXPECT_FALSE(report->decisions.at(1).toStage.has_value());
  // Qt treats a null and an empty QString as equal, so this checks for empty text only.
  EXPECT_EQ(report->decisions.at(1).why, QString());

  // The smallest report that decodes. The pool object is required even with nothing measured, and
  // only its count has to be there.
  const auto required = JSONCoding::decode<DeliverabilityReport>(
      R"({"automatic": false, "pool": {"n": 0}, "inboxes": [], "decisions": []})");
  ASSERT_TRUE(required.has_value());
  EXPECT_FALSE(required->automatic);
  EXPECT_FALSE(required->lastScanAt.has_value());
  EXPECT_FALSE(required->pool.inboxRate.has_value());
  EXPECT_TRUE(required->inboxes.isEmpty() && required->decisions.isEmpty());

  const auto detail = JSONCoding::decode<DeliverabilityInboxDetail>(fullDetail());
  ASSERT_TRUE(detail.has_value()) << qPrintable(detail.error().path);
  // The same inbox JSON must give equal records whether it arrives in a report or in a detail.
  EXPECT_EQ(detail->inbox, inbox);
  ASSERT_EQ(detail->trend.size(), 2);
  EXPECT_EQ(detail->trend.at(0).day, QStringLiteral("2026-03-03"));
  EXPECT_EQ(detail->trend.at(0).inboxRate, 80.0);
  EXPECT_EQ(detail->trend.at(1).inboxRate, 87.5);
  // Takes a list with just the first decision, since the detail was built from that one alone.
  EXPECT_EQ(detail->decisions, report->decisions.mid(0, 1));
  const auto bareDetail = JSONCoding::decode<DeliverabilityInboxDetail>(
      R"({"inbox": )" + requiredInbox + R"(, "trend": [], "decisions": []})");
  ASSERT_TRUE(bareDetail.has_value());
  EXPECT_EQ(bareDetail->inbox, bare);
}

TEST(DeliverabilityRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  // Failure paths start at the record being decoded. The same missing count is therefore "n" for
  // an inbox alone, "inbox.n" in a detail and "inboxes[1].n" in a report, which is why there is
  // one helper per record.
  const auto reportOf = [](const QByteArray &json) {
    return failureOf<DeliverabilityReport>(json);
  };
  const auto detailOf = [](const QByteArray &json) {
    return failureOf<DeliverabilityInboxDetail>(json);
  };
  const auto inboxOf = [](const QByteArray &json) { return failureOf<DeliverabilityInbox>(json); };
  const auto decisionOf = [](const QByteArray &json) {
    return failureOf<DeliverabilityDecision>(json);
  };
  // Puts a good inbox in front of the given one, so the expected index is 1. A decoder that
  // reported index 0 regardless of position would be caught.
  const auto reportWithInbox = [](const QByteArray &inbox) {
    return with(fullReport(), "inboxes",
                QJsonArray{JSONCoding::parse(requiredInbox)->toObject(),
                           JSONCoding::parse(inbox)->toObject()});
  };
  // With {} the key is removed, and with QJsonValue() it is set to null; required keys must fail
  // either way. The pool rows replace the whole object: {"inboxRate": 9} lacks its count, and
  // {"n": 3.5} has one that isn't whole. The trend rows show that a day's rate is required,
  // although the rate of an inbox may be absent.
  const Case cases[] = {
      {"report without pool", reportOf(with(fullReport(), "pool", {})), "pool"},
      {"report with a null pool", reportOf(with(fullReport(), "pool", QJsonValue())), "pool"},
      {"report without automatic", reportOf(with(fullReport(), "automatic", {})), "automatic"},
      {"automatic as text", reportOf(with(fullReport(), "automatic", "true")), "automatic"},
      {"report without inboxes", reportOf(with(fullReport(), "inboxes", {})), "inboxes"},
      {"report with null decisions", reportOf(with(fullReport(), "decisions", QJsonValue())),
       "decisions"},
      {"pool without n", reportOf(with(fullReport(), "pool", QJsonObject{{"inboxRate", 9}})),
       "pool.n"},
      {"3.5 for the pool's n", reportOf(with(fullReport(), "pool", QJsonObject{{"n", 3.5}})),
       "pool.n"},
      {"an inbox without n fails the report", reportOf(reportWithInbox(with(fullInbox, "n", {}))),
       "inboxes[1].n"},
      {"3.5 for an inbox's n", inboxOf(with(fullInbox, "n", 3.5)), "n"},
      {"an inbox with a null n", inboxOf(with(fullInbox, "n", QJsonValue())), "n"},
      {"an inbox without address", inboxOf(with(fullInbox, "address", {})), "address"},
      {"a rate as text", inboxOf(with(fullInbox, "spamRate", "12")), "spamRate"},
      {"a stage as a number", inboxOf(with(fullInbox, "stage", 3)), "stage"},
      {"a decision without executed", decisionOf(with(fullDecision, "executed", {})), "executed"},
      {"a decision without why", decisionOf(with(fullDecision, "why", {})), "why"},
      {"a bad decision fails the report",
       reportOf(with(fullReport(), "decisions",
                     QJsonArray{JSONCoding::parse(with(fullDecision, "rule", 1))->toObject()})),
       "decisions[0].rule"},
      {"a trend day with a null rate",
       detailOf(with(fullDetail(), "trend",
                     QJsonArray{QJsonObject{{"day", "d"}, {"inboxRate", QJsonValue()}}})),
       "trend[0].inboxRate"},
      {"a trend day without its day",
       detailOf(with(fullDetail(), "trend", QJsonArray{QJsonObject{{"inboxRate", 1}}})),
       "trend[0].day"},
      {"a detail without its inbox", detailOf(with(fullDetail(), "inbox", {})), "inbox"},
      {"a detail whose inbox lacks n",
       detailOf(
           with(fullDetail(), "inbox", JSONCoding::parse(with(fullInbox, "n", {}))->toObject())),
       "inbox.n"},
      {"a detail without decisions", detailOf(with(fullDetail(), "decisions", {})), "decisions"},
  };
  for (const Case &c : cases) {
    // Must stop the test on a row that decoded, because the next line dereferences the failure.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

TEST(DeliverabilityRecords, ReadOptionalsAsAbsentAndCompareInboxesByEveryField) {
  // Null and a missing key both read as absent for optional fields; this covers null, and the
  // decision below covers a missing key.
  const auto nullZ = JSONCoding::decode<DeliverabilityInbox>(with(fullInbox, "z", QJsonValue()));
  ASSERT_TRUE(nullZ.has_value());
  EXPECT_FALSE(nullZ->z.has_value());
  const auto noToStage =
      JSONCoding::decode<DeliverabilityDecision>(with(fullDecision, "toStage", {}));
  ASSERT_TRUE(noToStage.has_value());
  EXPECT_FALSE(noToStage->toStage.has_value());
  // Stages are kept as text, so a new word from the server doesn't fail the inbox.
  const auto anyStage =
      JSONCoding::decode<DeliverabilityInbox>(with(fullInbox, "stage", "hibernating"));
  ASSERT_TRUE(anyStage.has_value());
  EXPECT_EQ(anyStage->stage, QStringLiteral("hibernating"));
  // An unknown key is ignored, so the server can add fields without breaking this client.
  const auto extraKey = JSONCoding::decode<DeliverabilityInbox>(with(fullInbox, "score", 3));
  ASSERT_TRUE(extraKey.has_value());

  const DeliverabilityInbox inbox = *JSONCoding::decode<DeliverabilityInbox>(fullInbox);
  DeliverabilityInbox same = inbox;
  EXPECT_EQ(same, inbox);
  // Equal inboxes must hash alike under the same seed, or lookups in a QHash or QSet would miss
  // them.
  EXPECT_EQ(qHash(same, 5), qHash(inbox, 5));
  // The fixture has 2.1, so this tests a different number; the reset below tests a number against
  // no value.
  same.replyRate = 2.2;
  EXPECT_NE(same, inbox);
  same.replyRate.reset();
  EXPECT_NE(same, inbox);
  // Restores the copy first. Otherwise the missing reply rate would already make the two unequal
  // and the z check would prove nothing.
  same = inbox;
  same.z.reset();
  EXPECT_NE(same, inbox);
}

TEST(DeliverabilityRequests, BuildPlainReads) {
  // Held as plain request parts, so the test can look at method, path and query without sending
  // anything.
  const RequestParts report = Requests::deliverability();
  EXPECT_EQ(report.method, HTTPMethod::get);
  EXPECT_EQ(report.path, QStringLiteral("/deliverability"));
  EXPECT_TRUE(report.query.isEmpty());
  EXPECT_FALSE(report.body || report.idempotencyKey || report.ifMatch);
  // The id holds characters that have a meaning in a URL. As one path segment they must be
  // escaped: / becomes %2F, ? becomes %3F, # becomes %23 and % becomes %25. Unescaped, the slash
  // would add a segment and the question mark would start a query.
  const RequestParts inbox = Requests::deliverabilityInbox(QStringLiteral("m/1?#%"));
  EXPECT_EQ(inbox.method, HTTPMethod::get);
  EXPECT_EQ(inbox.path, QStringLiteral("/deliverability/inboxes/m%2F1%3F%23%25"));
  EXPECT_TRUE(inbox.query.isEmpty());
  EXPECT_FALSE(inbox.body || inbox.idempotencyKey || inbox.ifMatch);
}

class DeliverabilityEndToEnd : public test::EndToEnd {};

TEST_F(DeliverabilityEndToEnd, ReportAndDetailArriveAndDecode) {
  // The full path includes the API prefix and the workspace, which the request itself doesn't
  // carry: it has only /deliverability.
  server.on("GET", "/api/v1/w/north/deliverability").reply(200, fullReport());
  const auto report = send(Requests::deliverability());
  ASSERT_TRUE(report) << qPrintable(report.error().userMessage());
  EXPECT_EQ(report->inboxes.size(), 2);
  // Read after sending, so it shows what really went over the connection.
  const auto &received = server.lastRequest();
  EXPECT_EQ(received.method, "GET");
  EXPECT_EQ(received.target, "/api/v1/w/north/deliverability");
  EXPECT_TRUE(received.body.isEmpty());
  // Plain reads carry neither a key for repeating a write nor a version condition.
  EXPECT_FALSE(received.hasHeader("Idempotency-Key"));
  EXPECT_FALSE(received.hasHeader("If-Match"));

  // Registered in escaped form, and the received target is compared in that form below. An id
  // unescaped or escaped twice on the way would not match.
  server.on("GET", "/api/v1/w/north/deliverability/inboxes/m%2F1%3Fx%23y%25")
      .reply(200, fullDetail());
  const auto detail = send(Requests::deliverabilityInbox(QStringLiteral("m/1?x#y%")));
  ASSERT_TRUE(detail) << qPrintable(detail.error().userMessage());
  EXPECT_EQ(detail->trend.size(), 2);
  EXPECT_EQ(server.lastRequest().target, "/api/v1/w/north/deliverability/inboxes/m%2F1%3Fx%23y%25");
  EXPECT_FALSE(server.lastRequest().hasHeader("Idempotency-Key"));
}

TEST_F(DeliverabilityEndToEnd, OneBadInboxFailsTheReport) {
  QByteArray broken = fullReport();
  // Cuts the count out of the minimal inbox by text replacement, which does nothing if the
  // fixture's spacing differs.
  broken.replace(R"("provider": "smtp", "n": 0)", R"("provider": "smtp")");
  // Proves that the replacement found its text; otherwise the reply would be a good report.
  ASSERT_NE(broken, fullReport());
  server.on("GET", "/api/v1/w/north/deliverability").reply(200, broken);
  const auto report = send(Requests::deliverability());
  // The first inbox and the rest of the report are good, yet no partial report is returned.
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(DeliverabilityEndToEnd, DotSegmentsNeverLeaveTheClient) {
  // As path segments, ".." would lead from /deliverability/inboxes/.. back to /deliverability, and
  // "." or an empty id would address the list of inboxes instead of one. Escaping can't help here,
  // since dots are ordinary characters, so the send has to fail.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()})
    EXPECT_FALSE(send(Requests::deliverabilityInbox(id)));
  // A failed send alone could also mean an error reply, so this checks that no request reached the
  // server.
  EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace deliverabilitytest
} // namespace vto
