/*
 * Checks the campaign, its list summary and its qc record, both as JSON and through the values
 * they derive. Complete and minimal samples must survive a round trip, and tables of single-key
 * changes must fail at the exact path or decode. Other tests build records directly, without JSON,
 * to drive waitingLeads(), link(), progress(), blocker() and tips() through limits such as the
 * largest qint64. Two rules run through the file: one bad nested record fails the whole answer,
 * and an unknown status word is kept instead of rejected.
 */
#include "CampaignFixtures.h"
#include "api/JSONCoding.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignList.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace campaignrecordstest {

using namespace test::campaigns;

// Has every key of a summary, including the six that may be missing: archivedAt, done, launchedAt,
// number, tags and version.
const QByteArray fullSummary =
    R"({"archivedAt":"2024-07-01T00:00:00Z","bounced":3,"createdAt":"2024-04-30T10:00:00Z",)"
    R"("done":50,"id":"c1","launchedAt":"2024-05-01T09:00:00Z","leads":200,"name":"Q3",)"
    R"("number":12,"positive":4,"replied":8,"sent":120,"senders":2,"status":"running",)"
    R"("steps":3,"tags":["q3"],"version":7})";
// Holds only the eleven required keys. The createdAt value "c" is no date, so the round trip also
// shows that timestamps are carried as plain text.
const QByteArray requiredSummary =
    R"({"bounced":0,"createdAt":"c","id":"c2","leads":0,"name":"New","positive":0,)"
    R"("replied":0,"sent":0,"senders":0,"status":"draft","steps":0})";

// One check and one preview, so index 0 is the valid one in paths. Its external part is present
// but counts nothing, which a test below tells apart from an absent one.
const QByteArray fullQc = R"({"checkedAt":"t","checks":[{"detail":"d","items":["a"],"key":"steps",)"
                          R"("label":"Sequence","status":"fail"}],"current":false,)"
                          R"("external":{"count":0,"sample":[]},"lead":"l1","passed":false,)"
                          R"("previews":[{"body":"b","label":"A","picked":false,"position":1,)"
                          R"("subject":"s","warnings":["w"]}]})";
// Leaves out external, lead and previews. The list of checks is required but may be empty.
const QByteArray requiredQc = R"({"checkedAt":"t","checks":[],"current":true,"passed":true})";

// The minimal forms matter as much as the full ones: an optional key that came back as null or as
// an empty list would change the JSON.
TEST(CampaignRecords, FullAndRequiredOnlyAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<Campaign>(fullCampaign));
  EXPECT_TRUE(test::roundTrips<Campaign>(threeKeyCampaign));
  EXPECT_TRUE(test::roundTrips<CampaignSummary>(fullSummary));
  EXPECT_TRUE(test::roundTrips<CampaignSummary>(requiredSummary));
  // Mixes a full and a minimal summary, so optional keys of one item must not leak into the next.
  EXPECT_TRUE(test::roundTrips<CampaignList>("{\"archivedCount\":4,\"items\":[" + fullSummary +
                                             "," + requiredSummary + "]}"));
  EXPECT_TRUE(test::roundTrips<CampaignList>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<Qc>(fullQc));
  EXPECT_TRUE(test::roundTrips<Qc>(requiredQc));
  EXPECT_TRUE(test::roundTrips<CampaignSchedule>(R"({"schedules":[]})"));
  // No days, no name, an end before the start and an unknown time zone all pass, because decoding
  // checks types and not sense.
  EXPECT_TRUE(test::roundTrips<ScheduleWindow>(
      R"({"days":[],"end":"07:00","name":"","start":"09:00","timeZone":"Nowhere/Else"})"));
  EXPECT_TRUE(test::roundTrips<Campaign::Plan>(R"({"at":"t","planned":0})"));
  EXPECT_TRUE(test::roundTrips<Campaign::Parent>(R"({"id":"c0","name":"Main"})"));
  EXPECT_TRUE(test::roundTrips<CampaignTrigger>(R"({"labels":[]})"));
  // Empty strings and zeros are values, so these keys are written back; reason, rampToday and
  // signature are left out.
  EXPECT_TRUE(test::roundTrips<CampaignSender>(
      R"({"address":"a","capToday":0,"displayName":"","mailboxId":"m","ready":false,)"
      R"("sentToday":0,"status":"s","viaTag":false})"));
}

// Reads at least one value from each nested part, so a part decoded into the wrong member shows up
// here. The expected values come from fullCampaign and must change along with it.
TEST(CampaignRecords, FullCampaignReadsEveryPart) {
  const auto campaign = JSONCoding::decode<Campaign>(fullCampaign);
  ASSERT_TRUE(campaign);
  EXPECT_EQ(campaign->status, CampaignStatus::running);
  EXPECT_EQ(campaign->schedule->schedules.at(0).days, (QList<qint64>{1, 2, 3, 4, 5}));
  EXPECT_EQ(campaign->settings->dkimSelectors->value("acme.test"), "s1");
  EXPECT_EQ(campaign->senderList().size(), 2);
  EXPECT_EQ(campaign->senderList().at(1).reason, "Paused by you");
  EXPECT_FALSE(campaign->senderList().at(1).rampToday);
  // The second variant has no stats in the fixture, and it must not inherit those of the step or
  // of its neighbour.
  EXPECT_EQ(campaign->stepList().at(0).variants.at(1).stats, std::nullopt);
  EXPECT_TRUE(campaign->stepList().at(1).variants.isEmpty());
  EXPECT_EQ(campaign->qc->external->sample.size(), 2);
  EXPECT_EQ(campaign->lastPlan->note, "Quiet day");
  EXPECT_EQ(campaign->parent->name, "Main");
  EXPECT_EQ(campaign->trigger->labels, (QList<QString>{"interested", "meeting"}));
  // The campaign has both id c1 and number 12, and the number wins.
  EXPECT_EQ(campaign->link(), "12");
  EXPECT_TRUE(campaign->isSubsequence());
  // Queued 30 plus active 40.
  EXPECT_EQ(campaign->waitingLeads(), 70);
}

// Derived values must work without the optional parts: missing lists read as empty, missing stats
// give zero waiting leads, and the link falls back to the id.
TEST(CampaignRecords, ThreeKeyCampaignHasEmptyDerivedValues) {
  const auto campaign = JSONCoding::decode<Campaign>(threeKeyCampaign);
  ASSERT_TRUE(campaign);
  EXPECT_TRUE(campaign->senderList().isEmpty());
  EXPECT_TRUE(campaign->stepList().isEmpty());
  EXPECT_EQ(campaign->link(), "c1");
  EXPECT_FALSE(campaign->isSubsequence());
  EXPECT_EQ(campaign->waitingLeads(), 0);
  // Absent parts are left out of the JSON instead of being written as null or empty. QJsonObject
  // returns its keys sorted, so the order here is fixed.
  EXPECT_EQ(campaign->toJson().keys(), (QStringList{"id", "name", "status"}));
}

// stepList() hides the difference between no steps key and an empty list, but equality and
// encoding must keep it. Otherwise writing a campaign back would add or drop the key.
TEST(CampaignRecords, EmptyStepsDifferFromAbsentStepsButListTheSame) {
  const auto absent = JSONCoding::decode<Campaign>(threeKeyCampaign);
  const auto empty = JSONCoding::decode<Campaign>(with(threeKeyCampaign, "steps", QJsonArray{}));
  ASSERT_TRUE(absent && empty);
  EXPECT_TRUE(absent->stepList().isEmpty());
  EXPECT_TRUE(empty->stepList().isEmpty());
  EXPECT_NE(*absent, *empty);
  EXPECT_FALSE(absent->toJson().contains("steps"));
  EXPECT_EQ(empty->toJson().value("steps"), QJsonArray{});
}

// A plain sum of two qint64 values may overflow, which is undefined in C++. The result stops at
// the nearest limit instead: max + 1 stays max and min - 1 stays min, while -5 + 2 is an ordinary
// -3.
TEST(CampaignRecords, WaitingLeadsAddsQueuedAndActiveAndSaturates) {
  const qint64 max = std::numeric_limits<qint64>::max();
  const qint64 min = std::numeric_limits<qint64>::min();
  struct Case {
    qint64 queued, active, waiting;
  };
  const Case cases[] = {
      {3, 4, 7}, {0, 0, 0}, {max, 1, max}, {max, max, max}, {min, -1, min}, {-5, 2, -3},
  };
  for (const Case &c : cases) {
    Campaign campaign;
    // The optional stats must hold a value before its counts can be set.
    campaign.stats = CampaignStats{};
    campaign.stats->leads.queued = c.queued;
    campaign.stats->leads.active = c.active;
    // The other counts take no part.
    campaign.stats->leads.total = max;
    // With paused at the maximum, adding it by mistake would turn 3 + 4 into the limit instead of
    // 7.
    campaign.stats->leads.paused = max;
    EXPECT_EQ(campaign.waitingLeads(), c.waiting) << c.queued << " + " << c.active;
  }
}

// Only a missing number leads to the id. A negative one still counts as present, so -3 gives "-3".
TEST(CampaignRecords, LinkIsTheNumberElseTheId) {
  Campaign campaign;
  campaign.id = QStringLiteral("c-9");
  EXPECT_EQ(campaign.link(), "c-9");
  campaign.number = 12;
  EXPECT_EQ(campaign.link(), "12");
  campaign.number = -3;
  EXPECT_EQ(campaign.link(), "-3");
}

// A class of its own keeps this table's names apart from the other suites, which reuse labels such
// as UnknownKeysIgnored.
class CampaignDecoding : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(CampaignDecoding, FailsAtTheRightKeyOrDecodes) {
  checkDecodeCase(GetParam());
}

// Rows about top-level keys mostly start from the three-key campaign, where with() can also add a
// key that is not there, such as number. Rows about nested keys start from the full one. Replacing
// trigger with an empty object fails at trigger.labels, inside the part, while a null parent
// decodes because the part as a whole is optional.
INSTANTIATE_TEST_SUITE_P(
    Campaign, CampaignDecoding,
    ::testing::Values(
        DecodeCase{"UnknownKeysIgnored",
                   decoding<Campaign>(with(fullCampaign, "extra", QJsonObject{{"a", 1}})), nullptr},
        DecodeCase{"WithoutId", decoding<Campaign>(with(threeKeyCampaign, "id", {})), "id"},
        DecodeCase{"NullName", decoding<Campaign>(with(threeKeyCampaign, "name", QJsonValue())),
                   "name"},
        DecodeCase{"StatusNull", decoding<Campaign>(with(threeKeyCampaign, "status", QJsonValue())),
                   "status"},
        DecodeCase{"StatusANumber", decoding<Campaign>(with(threeKeyCampaign, "status", 3)),
                   "status"},
        DecodeCase{"UnknownStatusKept",
                   decoding<Campaign>(with(threeKeyCampaign, "status", "needs_review")), nullptr},
        DecodeCase{"NullNumber", decoding<Campaign>(with(threeKeyCampaign, "number", QJsonValue())),
                   nullptr},
        DecodeCase{"HalfANumber", decoding<Campaign>(with(threeKeyCampaign, "number", 1.5)),
                   "number"},
        DecodeCase{"VersionAsText", decoding<Campaign>(with(fullCampaign, "version", "7")),
                   "version"},
        DecodeCase{"StopOnReplyAsOne", decoding<Campaign>(with(fullCampaign, "stopOnReply", 1)),
                   "stopOnReply"},
        DecodeCase{"NullParent", decoding<Campaign>(with(fullCampaign, "parent", QJsonValue())),
                   nullptr},
        DecodeCase{"ParentWithoutName", decoding<Campaign>(with(fullCampaign, "parent.name", {})),
                   "parent.name"},
        DecodeCase{"TriggerWithoutLabels",
                   decoding<Campaign>(with(fullCampaign, "trigger", QJsonObject{})),
                   "trigger.labels"},
        DecodeCase{"TriggerWithEmptyLabels",
                   decoding<Campaign>(with(fullCampaign, "trigger.labels", QJsonArray{})), nullptr},
        DecodeCase{"PlanWithoutPlanned",
                   decoding<Campaign>(with(fullCampaign, "lastPlan.planned", {})),
                   "lastPlan.planned"},
        DecodeCase{"TagsWithANumber",
                   decoding<Campaign>(with(fullCampaign, "tags", QJsonArray{"a", 2})), "tags[1]"},
        DecodeCase{"StatsWithoutLeads", decoding<Campaign>(with(fullCampaign, "stats.leads", {})),
                   "stats.leads"},
        DecodeCase{"CheckWithoutDetail",
                   decoding<Campaign>(with(fullCampaign, "qc.checks[1].detail", {})),
                   "qc.checks[1].detail"},
        DecodeCase{"SenderWithoutViaTag",
                   decoding<Campaign>(with(fullCampaign, "senders[1].viaTag", {})),
                   "senders[1].viaTag"},
        DecodeCase{"WindowWithoutTimeZone",
                   decoding<Campaign>(with(fullCampaign, "schedule.schedules[0].timeZone", {})),
                   "schedule.schedules[0].timeZone"},
        DecodeCase{"VariantWithoutWeight",
                   decoding<Campaign>(with(fullCampaign, "steps[0].variants[1].weight", {})),
                   "steps[0].variants[1].weight"}),
    caseName);

// Stats as a whole may be absent, but once present they need all seven counts and all nine lead
// counts, so a partial answer is never read as zeros.
TEST(CampaignRecords, StatsMissingAnyCountFailsTheCampaign) {
  for (const char *key :
       {"sent", "delivered", "bounced", "replied", "positive", "scheduled", "failed"}) {
    // The last pair of parentheses runs the decode at once, since there is no table here to do it
    // later.
    const auto error = decoding<Campaign>(with(fullCampaign, QStringLiteral("stats.") + key, {}))();
    ASSERT_TRUE(error) << key;
    EXPECT_EQ(error->path, QStringLiteral("stats.") + key);
  }
  // The names bounced and replied occur at both levels, so only the full path tells stats.bounced
  // from stats.leads.bounced.
  for (const char *key : {"total", "queued", "active", "paused", "completed", "replied", "bounced",
                          "unsubscribed", "stopped"}) {
    const QString path = QStringLiteral("stats.leads.") + key;
    const auto error = decoding<Campaign>(with(fullCampaign, path, {}))();
    ASSERT_TRUE(error) << key;
    EXPECT_EQ(error->path, path);
  }
}

class ListDecoding : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(ListDecoding, FailsAtTheRightKeyOrDecodes) {
  checkDecodeCase(GetParam());
}

// Has a single item, so items[0] is the valid index. It copies fullSummary and must therefore be
// defined after it.
const QByteArray fullList = "{\"archivedCount\":4,\"items\":[" + fullSummary + "]}";

// One summary that cannot be read fails the whole list, at a path starting with items[0]; bad
// items are not skipped. The optional done, launchedAt and archivedCount do no harm when missing
// or null, but archivedCount as text still fails.
INSTANTIATE_TEST_SUITE_P(
    List, ListDecoding,
    ::testing::Values(
        DecodeCase{"SummaryWithoutCreatedAtFailsTheList",
                   decoding<CampaignList>(with(fullList, "items[0].createdAt", {})),
                   "items[0].createdAt"},
        DecodeCase{"NullLaunchedAt",
                   decoding<CampaignList>(with(fullList, "items[0].launchedAt", QJsonValue())),
                   nullptr},
        DecodeCase{"SummaryStatusNull",
                   decoding<CampaignList>(with(fullList, "items[0].status", QJsonValue())),
                   "items[0].status"},
        DecodeCase{"SummaryLeadsAsHalf",
                   decoding<CampaignList>(with(fullList, "items[0].leads", 1.5)), "items[0].leads"},
        DecodeCase{"SummaryWithoutDone",
                   decoding<CampaignList>(with(fullList, "items[0].done", {})), nullptr},
        DecodeCase{"ListWithoutItems", decoding<CampaignList>(with(fullList, "items", {})),
                   "items"},
        DecodeCase{"ListWithoutArchivedCount",
                   decoding<CampaignList>(with(fullList, "archivedCount", {})), nullptr},
        DecodeCase{"ArchivedCountAsText",
                   decoding<CampaignList>(with(fullList, "archivedCount", "4")), "archivedCount"},
        DecodeCase{"UnknownKeysIgnored",
                   decoding<CampaignList>(with(fullList, "items[0].color", "red")), nullptr}),
    caseName);

// Status words are compared exactly, so "Running" is not the running status. It is kept as an
// unknown word with a neutral tone.
TEST(CampaignSummary, UnknownStatusIsKeptAndWrittenBack) {
  EXPECT_TRUE(test::roundTrips<CampaignSummary>(with(fullSummary, "status", "needs_review")));
  const auto summary = JSONCoding::decode<CampaignSummary>(with(fullSummary, "status", "Running"));
  ASSERT_TRUE(summary);
  EXPECT_NE(summary->status, CampaignStatus::running);
  EXPECT_EQ(summary->status.tone(), BadgeTone::neutral);
}

TEST(CampaignSummary, ProgressStaysBetweenZeroAndOne) {
  struct Case {
    qint64 leads;
    // An absent count gives the same progress as zero.
    std::optional<qint64> done;
    double progress;
  };
  // The expected value is done divided by leads, held between 0 and 1: 50 of 200 gives 0.25, and
  // 250 of 200 would be 1.25 but stops at 1. With zero or negative leads the result is 0 whatever
  // done says, which also avoids a division by zero. The extreme counts check that the range holds
  // at the ends of qint64.
  const Case cases[] = {
      {200, 50, 0.25},
      {200, 250, 1.0},
      {200, 200, 1.0},
      {200, std::nullopt, 0.0},
      {200, 0, 0.0},
      {0, 5, 0.0},
      {0, std::nullopt, 0.0},
      {-4, 2, 0.0},
      {4, 6, 1.0},
      {4, 1, 0.25},
      // A negative count never draws the bar backwards.
      {200, -50, 0.0},
      {1, std::numeric_limits<qint64>::min(), 0.0},
      {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 1.0},
  };
  for (const Case &c : cases) {
    CampaignSummary summary;
    summary.leads = c.leads;
    summary.done = c.done;
    EXPECT_DOUBLE_EQ(summary.progress(), c.progress)
        << c.leads << " leads, done " << (c.done ? std::to_string(*c.done) : "absent");
  }
}

class CheckDecoding : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(CheckDecoding, FailsAtTheRightKeyOrDecodes) {
  checkDecodeCase(GetParam());
}

// An optional part may be null or missing, but what it contains is still strict: external may be
// null, yet an external with a null sample fails. Likewise previews may be left out, while a
// preview without warnings fails at previews[0].warnings. An object in place of the checks list
// fails at the list itself.
INSTANTIATE_TEST_SUITE_P(
    Check, CheckDecoding,
    ::testing::Values(
        DecodeCase{"CheckWithoutItems", decoding<Qc>(with(fullQc, "checks[0].items", {})), nullptr},
        DecodeCase{"CheckWithoutDetail", decoding<Qc>(with(fullQc, "checks[0].detail", {})),
                   "checks[0].detail"},
        DecodeCase{"CheckStatusNull", decoding<Qc>(with(fullQc, "checks[0].status", QJsonValue())),
                   "checks[0].status"},
        DecodeCase{"PreviewWithoutWarnings", decoding<Qc>(with(fullQc, "previews[0].warnings", {})),
                   "previews[0].warnings"},
        DecodeCase{"PreviewPickedAsText", decoding<Qc>(with(fullQc, "previews[0].picked", "no")),
                   "previews[0].picked"},
        DecodeCase{"PreviewPositionAsHalf", decoding<Qc>(with(fullQc, "previews[0].position", 1.5)),
                   "previews[0].position"},
        DecodeCase{"ExternalWithNullSample",
                   decoding<Qc>(with(fullQc, "external.sample", QJsonValue())), "external.sample"},
        DecodeCase{"ExternalWithoutCount", decoding<Qc>(with(fullQc, "external.count", {})),
                   "external.count"},
        DecodeCase{"NullExternal", decoding<Qc>(with(fullQc, "external", QJsonValue())), nullptr},
        DecodeCase{"WithoutPassed", decoding<Qc>(with(fullQc, "passed", {})), "passed"},
        DecodeCase{"ChecksNotAList", decoding<Qc>(with(fullQc, "checks", QJsonObject{})),
                   "checks"}),
    caseName);

// A count of 0 with an empty sample is still an answer, so external must hold a value here. The
// minimal record shows the opposite: its missing parts are not written back.
TEST(Qc, ExternalWithNothingInItIsPresent) {
  const auto qc = JSONCoding::decode<Qc>(fullQc);
  ASSERT_TRUE(qc);
  ASSERT_TRUE(qc->external);
  EXPECT_EQ(qc->external->count, 0);
  EXPECT_TRUE(qc->external->sample.isEmpty());
  const auto bare = JSONCoding::decode<Qc>(requiredQc);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->toJson().keys(), (QStringList{"checkedAt", "checks", "current", "passed"}));
}

TEST(Qc, BlockerIsTheFirstFailAndTipsEveryWarnButExternal) {
  // Only the two fields that the outcome depends on; label and detail get fixed texts below.
  struct Check {
    const char *key;
    const char *status;
  };
  struct Case {
    const char *label;
    QList<Check> checks;
    bool passed;
    const char *blocker; // key, or nullptr
    QList<QString> tips; // keys in order
  };
  // The blocker is the first check with status "fail" in list order, so of leads and steps the
  // earlier leads is taken. The passed flag has no say: false without a failing check gives no
  // blocker. The key external is kept out of the tips but can still block. Words that differ in
  // case or spacing, such as "WARN" or " warn", count as neither.
  const Case cases[] = {
      {"no checks", {}, true, nullptr, {}},
      {"all pass", {{"steps", "pass"}, {"leads", "ok"}}, true, nullptr, {}},
      {"no failure whatever passed says", {{"steps", "pass"}}, false, nullptr, {}},
      {"two failures: the earlier",
       {{"senders", "warn"}, {"leads", "fail"}, {"steps", "fail"}},
       false,
       "leads",
       {"senders"}},
      {"outcome words compared exactly",
       {{"steps", "Fail"}, {"leads", "failed"}, {"senders", "WARN"}, {"x", " warn"}},
       true,
       nullptr,
       {}},
      {"external warning is no tip",
       {{"external", "warn"}, {"leads", "warn"}},
       true,
       nullptr,
       {"leads"}},
      {"external failure can block", {{"external", "fail"}}, false, "external", {}},
      {"tips at places 1 and 3 in order",
       {{"a", "warn"}, {"b", "pass"}, {"c", "warn"}},
       true,
       nullptr,
       {"a", "c"}},
  };
  for (const Case &c : cases) {
    Qc qc;
    qc.passed = c.passed;
    // The record is filled by position, with the key first and the status third.
    for (const Check &check : c.checks)
      qc.checks.append({check.key, QStringLiteral("L"), check.status, QStringLiteral("D"), {}});
    const auto blocker = qc.blocker();
    // The two outcomes need separate checks, because the key can be read only when there is a
    // blocker.
    if (c.blocker) {
      ASSERT_TRUE(blocker) << c.label;
      EXPECT_EQ(blocker->key, c.blocker) << c.label;
    } else {
      EXPECT_FALSE(blocker) << c.label;
    }
    // Collecting the ids into a list checks order and number together, and shows that a check's id
    // is its key.
    QList<QString> tipKeys;
    for (const QcCheck &tip : qc.tips())
      tipKeys.append(tip.id());
    EXPECT_EQ(tipKeys, c.tips) << c.label;
  }
}

// Every key of every record: a required one missing or null fails there, an optional one
// missing or null decodes, and any key of another type (or 1.5 for a whole number) fails there.
TEST(CampaignRecords, EveryKeyDecodesStrictly) {
  // Parts are cut out of fullCampaign, so these checks follow the fixture when it changes.
  const auto at = [](const char *path) { return test::partAt(fullCampaign, path); };
  EXPECT_TRUE(test::strictAtEveryKey<Campaign>(fullCampaign, threeKeyCampaign));
  EXPECT_TRUE(test::strictAtEveryKey<Campaign::Plan>(at("lastPlan"), R"({"at":"t","planned":0})"));
  EXPECT_TRUE(test::strictAtEveryKey<Campaign::Parent>(at("parent"), R"({"id":"c","name":"n"})"));
  // Passing the same part twice says that none of its keys is optional; stats, the lead counts,
  // previews and external do the same.
  EXPECT_TRUE(test::strictAtEveryKey<CampaignTrigger>(at("trigger"), at("trigger")));
  EXPECT_TRUE(test::strictAtEveryKey<CampaignStats>(at("stats"), at("stats")));
  EXPECT_TRUE(test::strictAtEveryKey<LeadCounts>(at("stats.leads"), at("stats.leads")));
  EXPECT_TRUE(test::strictAtEveryKey<CampaignSummary>(fullSummary, requiredSummary));
  EXPECT_TRUE(test::strictAtEveryKey<CampaignList>(fullList, R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<Qc>(fullQc, requiredQc));
  // The first check is used because it has items, the one optional key; the second check in the
  // fixture lacks it.
  EXPECT_TRUE(test::strictAtEveryKey<QcCheck>(
      at("qc.checks[0]"), R"({"detail":"d","key":"k","label":"l","status":"s"})"));
  EXPECT_TRUE(test::strictAtEveryKey<QcPreview>(at("qc.previews[0]"), at("qc.previews[0]")));
  EXPECT_TRUE(test::strictAtEveryKey<Qc::External>(at("qc.external"), at("qc.external")));
}

} // namespace campaignrecordstest
} // namespace vto
