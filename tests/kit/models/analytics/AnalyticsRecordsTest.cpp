/*
 * Checks how analytics answers are read from JSON and written back. Shared JSON constants feed
 * three kinds of test: round trips, a table of edited answers with the key path at which decoding
 * must fail, and single tests on equality, hashing and sums. Larger constants are glued together
 * from smaller ones, so an edit to a small one also changes the tests that use the larger. A
 * constant must stay defined before those that embed it, as they are initialised in order of
 * definition.
 */
#include "api/JSONCoding.h"
#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/Metrics.h"
#include "models/analytics/WarmupHealth.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vto {
namespace analyticsrecordstest {

using test::with;

// Keys stand in alphabetical order, the order in which QJsonObject keeps them, so encoding a
// decoded record can give the same bytes again. Keep that order when adding a key.
const QByteArray fullMetrics =
    R"({"autoReplies":2,"bounces":3,"clicks":4,"contacted":50,"interested":5,"meetingsBooked":2,)"
    R"("meetingsCompleted":1,"newContacted":40,"opens":30,"opportunities":3,)"
    R"("opportunityValue":1250.5,"replies":7,"sent":60,"unsubscribes":1,"won":1})";
// Holds 13 of the 15 keys in fullMetrics: opens and clicks are left out, which is not the same as
// giving them as 0.
const QByteArray zeroMetricsWithoutEngagement =
    R"({"autoReplies":0,"bounces":0,"contacted":0,"interested":0,"meetingsBooked":0,)"
    R"("meetingsCompleted":0,"newContacted":0,"opportunities":0,"opportunityValue":0,)"
    R"("replies":0,"sent":0,"unsubscribes":0,"won":0})";

const QByteArray fullWarmupAccount =
    R"({"address":"ann@acme.test","dailyCap":40,"displayName":"Ann","failed7d":0,"health":"healthy",)"
    R"("id":"m1","inbox7d":20,"inboxPct7d":95,"placed7d":21,"plannedToday":12,"provider":"google",)"
    R"("rampDay":9,"ready":true,"readyReason":"Warm","received7d":70,"rescued7d":1,"role":"sender",)"
    R"("sent7d":80,"sentToday":10,"spam7d":1,"status":"active"})";
// The summary agrees with the one account above: one healthy, one ready. The key "sample" is
// optional; the shorter warm-up answer in the round-trip test does without it.
const QByteArray fullWarmup = R"({"items":[)" + fullWarmupAccount +
                              R"(],"sample":false,"summary":{"atRisk":0,"healthy":1,"off":0,)"
                              R"("ready":1,"watch":0}})";

const QByteArray fullCampaignRow =
    R"({"bounces":1,"clicks":3,"contacted":40,"id":"c1","interested":2,"leads":100,)"
    R"("name":"Q3 – Dentists","number":12,"opens":25,"opportunities":1,"opportunityValue":800,)"
    R"("replies":5,"sent":50,"status":"active"})";
const QByteArray fullAccountRow =
    R"({"address":"ann@acme.test","bounces":0,"clicks":1,"contacted":30,"health":"healthy",)"
    R"("id":"m1","inboxPct7d":97,"interested":1,"opens":20,"replies":3,"sent":31,"status":"active"})";
const QByteArray fullSummary =
    R"({"accounts":[)" + fullAccountRow + R"(],"campaigns":[)" + fullCampaignRow +
    R"(],"days":[{"bounces":0,"clicks":1,"contacted":4,"day":"2024-05-01","opens":3,"replies":1,)"
    R"("sent":5}],"from":"2024-05-01","opportunityValueEach":400,"options":{"campaigns":[)"
    R"({"id":"c1","name":"Q3"}],"mailboxes":[{"address":"ann@acme.test","id":"m1"}],)"
    R"("tags":["q3","dentists"]},"sample":true,"timeZone":"Europe/Oslo","to":"2024-05-31",)"
    R"("totals":)" +
    fullMetrics + R"(,"tracking":{"clicks":false,"opens":true}})";
// Leaves out opportunityValueEach, options and sample, which a summary can do without. The lists
// stay in although they are empty: without "days", for example, decoding fails.
const QByteArray requiredSummary =
    R"({"accounts":[],"campaigns":[],"days":[],"from":"a","timeZone":"UTC","to":"b",)"
    R"("totals":)" +
    zeroMetricsWithoutEngagement + R"(,"tracking":{"clicks":true,"opens":true}})";

const QByteArray fullToday = R"({"active":3,"leads":1200,"lists":4,"mailboxes":5,"ready":2,)"
                             R"("replies":6,"sendsCampaigns":25,"sendsWarmup":40})";
const QByteArray fullOverview =
    R"({"combined":{"days":[{"bounces":0,"day":"2024-05-01","positive":1,"replies":2,"sends":30,)"
    R"("unsubscribes":0}],"metricDays":[{"day":"2024-05-01","replies":2,"sent":30}],"metrics":)" +
    fullMetrics + R"(,"month":{"replies":9,"sends":300},"today":)" + fullToday +
    R"(,"totals":{"bounces":1,"positive":2,"replies":5,"sends":90,"unsubscribes":0}},)"
    R"("day":"2024-05-15","from":"2024-04-18","scope":"this","timeZone":"UTC","to":"2024-05-15",)"
    R"("workspaces":[{"id":"w1","month":{"replies":9,"sends":300},"name":"North","ok":true,)"
    R"("slug":"north","today":)" +
    fullToday + R"(}]})";

TEST(AnalyticsRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<Metrics>(fullMetrics));
  EXPECT_TRUE(test::roundTrips<Metrics>(zeroMetricsWithoutEngagement));
  EXPECT_TRUE(test::roundTrips<MetricDay>(R"({"day":"2024-05-01","replies":0,"sent":1})"));
  EXPECT_TRUE(test::roundTrips<ActivityDay>(
      R"({"bounces":0,"day":"d","positive":1,"replies":2,"sends":3,"unsubscribes":4})"));
  EXPECT_TRUE(test::roundTrips<AnalyticsOverview>(fullOverview));
  // "combined" must be present but may be empty: {} decodes here, while the table below shows that
  // a missing or null one fails.
  EXPECT_TRUE(test::roundTrips<AnalyticsOverview>(
      R"({"combined":{},"day":"d","from":"f","scope":"this","timeZone":"UTC","to":"t","workspaces":[]})"));
  EXPECT_TRUE(test::roundTrips<WarmupHealth>(fullWarmup));
  EXPECT_TRUE(test::roundTrips<WarmupHealth>(
      R"({"items":[],"summary":{"atRisk":0,"healthy":0,"off":0,"ready":0,"watch":0}})"));
  EXPECT_TRUE(test::roundTrips<AnalyticsSummary>(fullSummary));
  EXPECT_TRUE(test::roundTrips<AnalyticsSummary>(requiredSummary));
}

// One row of the table below. Rows that must decode are included too, for input that looks wrong
// but is allowed, such as an unknown key.
struct BadCase {
  const char *label;
  // Holding the decoding as a function hides the record type, so rows for different records fit in
  // one table. It yields the error, or nothing on success.
  std::function<std::optional<DecodeError>()> decode;
  const char *failsAt; // nullptr: decodes
};

template <typename T> std::function<std::optional<DecodeError>()> decoding(QByteArray json) {
  // The JSON is captured by value because the parameter is gone by the time the test calls the
  // function.
  return [json] {
    const auto decoded = JSONCoding::decode<T>(json);
    return decoded ? std::nullopt : std::optional<DecodeError>(decoded.error());
  };
}

class AnalyticsDecoding : public ::testing::TestWithParam<BadCase> {};

TEST_P(AnalyticsDecoding, FailsAtTheRightKeyOrDecodes) {
  const BadCase &c = GetParam();
  const auto error = c.decode();
  // A row without failsAt must decode. The message reads the error only if the check fails, which
  // is just when there is one.
  if (!c.failsAt) {
    EXPECT_FALSE(error) << error->path.toStdString() << ": " << error->message.toStdString();
    return;
  }
  // ASSERT leaves the test here, before the next line would read an empty optional.
  ASSERT_TRUE(error);
  // The path joins nested keys with dots and gives list positions in brackets, from 0. A first
  // workspace whose "ok" is 1 fails at "workspaces[0].ok".
  EXPECT_EQ(error->path, QLatin1String(c.failsAt)) << error->message.toStdString();
}

// Passing {} to with() takes the key out, while QJsonValue() sets it to null. The difference is
// tested on purpose: options may be missing or null, but combined fails both ways. Types are
// strict: the text "12" and the fraction 1.5 are no counts, and 1 is no boolean. Once an optional
// object is there, its own required keys count, so options without tags fails at "options.tags".
// GoogleTest builds test names from the labels, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalyticsDecoding,
    ::testing::Values(
        BadCase{"MetricsNullClicks", decoding<Metrics>(with(fullMetrics, "clicks", QJsonValue())),
                nullptr},
        BadCase{"MetricsWithoutOpportunityValue",
                decoding<Metrics>(with(fullMetrics, "opportunityValue", {})), "opportunityValue"},
        BadCase{"MetricsNullReplies", decoding<Metrics>(with(fullMetrics, "replies", QJsonValue())),
                "replies"},
        BadCase{"MetricsSentAsText", decoding<Metrics>(with(fullMetrics, "sent", "12")), "sent"},
        BadCase{"MetricsHalfASend", decoding<Metrics>(with(fullMetrics, "sent", 1.5)), "sent"},
        BadCase{"ActivityDayWithoutPositive",
                decoding<ActivityDay>(
                    R"({"bounces":0,"day":"d","replies":2,"sends":3,"unsubscribes":4})"),
                "positive"},
        BadCase{"ActivityCountsExtraKey",
                decoding<ActivityCounts>(
                    R"({"bounces":0,"positive":1,"replies":2,"sends":3,"unsubscribes":4,"x":[]})"),
                nullptr},
        BadCase{"OverviewWithoutWorkspaces",
                decoding<AnalyticsOverview>(with(fullOverview, "workspaces", {})), "workspaces"},
        BadCase{"OverviewWithoutCombined",
                decoding<AnalyticsOverview>(with(fullOverview, "combined", {})), "combined"},
        BadCase{"OverviewNullCombined",
                decoding<AnalyticsOverview>(with(fullOverview, "combined", QJsonValue())),
                "combined"},
        BadCase{
            "OverviewWorkspaceOkAsOne",
            decoding<AnalyticsOverview>(
                R"({"combined":{},"day":"d","from":"f","scope":"this","timeZone":"UTC","to":"t",)"
                R"("workspaces":[{"id":"w","name":"n","ok":1,"slug":"s"}]})"),
            "workspaces[0].ok"},
        BadCase{"OverviewMonthWithoutReplies",
                decoding<AnalyticsOverview>(
                    R"({"combined":{"month":{"sends":3}},"day":"d","from":"f","scope":"this",)"
                    R"("timeZone":"UTC","to":"t","workspaces":[]})"),
                "combined.month.replies"},
        BadCase{"WarmupAccountWithoutReadyReason",
                decoding<WarmupHealth::Account>(with(fullWarmupAccount, "readyReason", {})),
                nullptr},
        BadCase{"WarmupAccountWithoutHealth",
                decoding<WarmupHealth>(R"({"items":[)" + with(fullWarmupAccount, "health", {}) +
                                       R"(],"summary":{"atRisk":0,"healthy":0,"off":0,)"
                                       R"("ready":0,"watch":0}})"),
                "items[0].health"},
        BadCase{"WarmupReadyAsOne",
                decoding<WarmupHealth::Account>(with(fullWarmupAccount, "ready", 1)), "ready"},
        BadCase{"WarmupWithoutSummary", decoding<WarmupHealth>(with(fullWarmup, "summary", {})),
                "summary"},
        BadCase{"WarmupSummaryWithoutOff",
                decoding<WarmupHealth>(
                    R"({"items":[],"summary":{"atRisk":0,"healthy":0,"ready":0,"watch":0}})"),
                "summary.off"},
        BadCase{"SummaryWithoutOptions",
                decoding<AnalyticsSummary>(with(fullSummary, "options", {})), nullptr},
        BadCase{"SummaryNullOptions",
                decoding<AnalyticsSummary>(with(fullSummary, "options", QJsonValue())), nullptr},
        BadCase{"SummaryOptionsWithoutTags",
                decoding<AnalyticsSummary>(with(fullSummary, "options",
                                                QJsonObject{{"campaigns", QJsonArray{}},
                                                            {"mailboxes", QJsonArray{}}})),
                "options.tags"},
        BadCase{"SummaryWithoutDays", decoding<AnalyticsSummary>(with(fullSummary, "days", {})),
                "days"},
        BadCase{
            "SummaryTrackingWithoutClicks",
            decoding<AnalyticsSummary>(with(fullSummary, "tracking", QJsonObject{{"opens", true}})),
            "tracking.clicks"},
        BadCase{
            "SummaryCampaignRowWithoutReplies",
            decoding<AnalyticsSummary>(with(
                fullSummary, "campaigns",
                QJsonArray{JSONCoding::parse(with(fullCampaignRow, "replies", {}))->toObject()})),
            "campaigns[0].replies"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(Metrics, ZeroHasNoEngagementFigures) {
  const auto decoded = JSONCoding::decode<Metrics>(zeroMetricsWithoutEngagement);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, Metrics::zero);
  EXPECT_EQ(qHash(*decoded), qHash(Metrics::zero));

  // An "opens" of 0 is a value and must stay apart from no "opens" at all.
  const auto withOpens =
      JSONCoding::decode<Metrics>(with(zeroMetricsWithoutEngagement, "opens", 0));
  ASSERT_TRUE(withOpens.has_value());
  EXPECT_NE(*withOpens, Metrics::zero);
  // Unequal values may in general share a hash, so this asks for more: the presence of opens has
  // to feed into it. A hash that took a missing count for 0 would fail here.
  EXPECT_NE(qHash(*withOpens), qHash(Metrics::zero));

  const QJsonObject encoded = Metrics::zero.toJson();
  // The 15 keys of a full record less opens and clicks. A new required key changes this number.
  EXPECT_EQ(encoded.size(), 13);
  EXPECT_FALSE(encoded.contains(QLatin1String("opens")));
  EXPECT_FALSE(encoded.contains(QLatin1String("clicks")));
  EXPECT_EQ(Metrics::fromJson(encoded), Metrics::zero);
}

TEST(Metrics, AnyNumberIsAnOpportunityValue) {
  // A whole number is accepted for this floating-point field: 1200 becomes 1200.0. The counts do
  // not take a fraction in return.
  const auto metrics = JSONCoding::decode<Metrics>(with(fullMetrics, "opportunityValue", 1200));
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(metrics->opportunityValue, 1200.0);
}

TEST(MetricDay, IsIdentifiedByItsDay) {
  const auto day = JSONCoding::decode<MetricDay>(R"({"day":"2024-05-01","replies":0,"sent":1})");
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(day->id(), QStringLiteral("2024-05-01"));
  // Asks whether the counts are present, not whether they are zero: a decoded 0 would make this
  // fail.
  EXPECT_FALSE(day->contacted || day->opens || day->clicks || day->bounces);
  EXPECT_EQ(*JSONCoding::encode(*day), R"({"day":"2024-05-01","replies":0,"sent":1})");
}

// The sum stops at the limits of qint64 instead of wrapping round: the highest value plus itself
// stays the highest, and the lowest plus -1 stays the lowest.
TEST(AnalyticsOverview, TodaySentAddsBothSendsAndNeverOverflows) {
  AnalyticsOverview::Today today;
  today.sendsWarmup = 40;
  today.sendsCampaigns = 25;
  EXPECT_EQ(today.sent(), 65);
  constexpr qint64 most = std::numeric_limits<qint64>::max();
  constexpr qint64 least = std::numeric_limits<qint64>::min();
  today.sendsWarmup = most;
  today.sendsCampaigns = most;
  EXPECT_EQ(today.sent(), most);
  today.sendsWarmup = least;
  today.sendsCampaigns = -1;
  EXPECT_EQ(today.sent(), least);

  // "sent" is derived: never read, never written.
  const auto decoded = JSONCoding::decode<AnalyticsOverview::Today>(with(fullToday, "sent", 999));
  ASSERT_TRUE(decoded.has_value());
  // The 25 campaign and 40 warm-up sends of fullToday give 65; a value taken from the JSON would
  // be 999.
  EXPECT_EQ(decoded->sent(), 65);
  EXPECT_FALSE(decoded->toJson().contains(QLatin1String("sent")));
}

// A list that is empty and a list that was not sent are two states. Both decode, but they compare
// unequal and are written differently: one keeps "days" as [], the other gives {}.
TEST(AnalyticsOverview, EmptyAndMissingDaysStayApart) {
  const auto empty = AnalyticsOverview::Combined::fromJson(QJsonObject{{"days", QJsonArray{}}});
  const auto missing = AnalyticsOverview::Combined::fromJson(QJsonObject{});
  ASSERT_TRUE(empty && missing);
  EXPECT_NE(*empty, *missing);
  EXPECT_TRUE(empty->toJson().contains(QLatin1String("days")));
  EXPECT_TRUE(missing->toJson().isEmpty());
}

TEST(AnalyticsSummary, ZeroValueEachDiffersFromNone) {
  const auto zero =
      JSONCoding::decode<AnalyticsSummary>(with(requiredSummary, "opportunityValueEach", 0));
  const auto none = JSONCoding::decode<AnalyticsSummary>(requiredSummary);
  ASSERT_TRUE(zero && none);
  EXPECT_NE(*zero, *none);
  // The difference must survive encoding as well: 0 has to be written and the missing value left
  // out, or one would come back as the other.
  EXPECT_EQ(AnalyticsSummary::fromJson(zero->toJson()), *zero);
  EXPECT_EQ(AnalyticsSummary::fromJson(none->toJson()), *none);
  // The input had no "sample", so it may not turn up as false in the output.
  EXPECT_FALSE(none->toJson().contains(QLatin1String("sample")));
}

} // namespace analyticsrecordstest
} // namespace vto
