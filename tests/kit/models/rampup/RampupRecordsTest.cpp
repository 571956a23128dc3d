/*
 * Checks how the records for mailbox warm-up and sending roadmaps are read from JSON, compared and
 * written back. Small text fixtures are joined into larger ones, from a stage to a plan to an
 * item, and test::with derives variants by replacing or removing one key. The variants must either
 * decode with an empty field or fail at an exact path. Separate tests cover the state checks, the
 * arithmetic of a statistics day and the request bodies, where an absent key and a null mean
 * different things. Changing an inner fixture changes the ones built from it.
 */
#include "api/JSONCoding.h"
#include "models/rampup/RampupItem.h"
#include "models/rampup/RoadmapPlan.h"
#include "support/RecordChecks.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace rampuprecordstest {

using test::failureOf;
using test::with;

// Turns fixture text into a value that can be placed inside another answer. The result is
// dereferenced without a check, so the text must be valid JSON.
QJsonValue json(const QByteArray &text) {
  return *JSONCoding::parse(text);
}

// Goes into the plan, the template and several bodies below. It has to be defined before them,
// since these constants are initialised in the order they are written.
const QByteArray slowRamp =
    R"({"campaign":{"from":2,"to":8},"days":7,"key":"slow_ramp","name":"Slow ramp",)"
    R"("warmup":{"from":14,"to":20}})";

// The numbers agree with the stage: on day 3 of 7, two of the six steps are done, so warm-up is 14
// + 2 = 16 and campaign is 2 + 2 = 4. No test here calculates this; the record carries today's
// values as the answer gives them. The stages need not add up to length either: one stage of 7
// days stands in a plan of 28.
const QByteArray fullPlan =
    R"({"campaignCapToday":4,"dayIndex":9,"endsOn":"2024-03-28","id":"p1","length":28,)"
    R"("pauseReason":"Low placement","pausedAt":"2024-03-05T00:00:00Z","pausedBy":"auto",)"
    R"("shiftDays":1,"stage":{"day":3,"days":7,"key":"slow_ramp","name":"Slow ramp"},"stages":[)" +
    slowRamp +
    R"(],"startedOn":"2024-03-01","state":"running","templateId":"t1",)"
    R"("templateName":"Google Workspace · 28 days","version":5,"warmupToday":16})";

// Leaves out the six optional keys: the three about the pause, the current stage, templateId and
// warmupToday. The templateName stays required even when no templateId comes with it.
const QByteArray requiredPlan =
    R"({"campaignCapToday":0,"dayIndex":0,"endsOn":"2024-03-28","id":"p2","length":28,)"
    R"("shiftDays":0,"stages":[],"startedOn":"2024-03-01","state":"scheduled",)"
    R"("templateName":"Mine","version":0})";

const QByteArray fullSettings =
    R"({"dailyLimit":40,"enabled":true,"filterTag":"wx","importantRate":10,"increasePerDay":2,)"
    R"("openRate":80,"readEmulation":true,"replyRate":30,"spamSaveRate":100,)"
    R"("warmTrackingDomain":false,"weekdaysOnly":true})";

// The counts fit together: 45 in the inbox, 3 in spam and 2 missing make the 50 checked, and 45 of
// 50 gives the score of 90. The one saved is not a further part of that sum.
const QByteArray fullHealth =
    R"({"checked":50,"inbox":45,"low":false,"missing":2,"saved":1,"score":90,"spam":3})";

const QByteArray fullItem =
    R"({"address":"ann@acme.test","displayName":"Ann","health":)" + fullHealth +
    R"(,"inboxPct7d":87.5,"mailboxId":"m1","mailboxNumber":4,"plan":)" + fullPlan +
    R"(,"provider":"google","role":"sender","sent":{"campaign":3,)"
    R"("warmup":8,"warmupPlanned":10},"settings":)" +
    fullSettings + R"(,"status":"active","today":"2024-03-10"})";

// Drops optional keys at several levels: the plan, mailboxNumber and inboxPct7d of the item, the
// score of its health, the planned count of its sends and the increase of its settings. The
// displayName and today are empty but present, because those keys are required.
const QByteArray requiredItem =
    R"({"address":"b@acme.test","displayName":"","health":{"checked":0,"inbox":0,"low":true,)"
    R"("missing":0,"saved":0,"spam":0},"mailboxId":"m2","provider":"smtp_imap","role":"pool",)"
    R"("sent":{"campaign":0,"warmup":0},"settings":)" +
    with(fullSettings, "increasePerDay", {}) + R"(,"status":"paused","today":""})";

const QByteArray fullDay =
    R"({"campaign":2,"campaignSent":1,"day":"2024-03-08","dayIndex":7,"stageDay":1,)"
    R"("stageDays":7,"stageKey":"slow_ramp","stageName":"Slow ramp","warmup":14,)"
    R"("warmupSent":13,"when":"past"})";

const QByteArray fullTemplate =
    R"({"archivedAt":"2024-04-01T00:00:00Z","id":"t1","isDefault":false,"length":7,)"
    R"("name":"Mine · 7 days","number":3,"provider":"google","stages":[)" +
    slowRamp + R"(],"updatedAt":"2024-03-01T00:00:00Z","version":2})";

const QByteArray statsDay =
    R"({"day":"2024-03-08","inbox":6,"received":4,"replies":1,"saved":1,"sent":10,"spam":2})";
// The same counts as the single day above without its date, which suits a list of one day.
const QByteArray totals = R"({"inbox":6,"received":4,"replies":1,"saved":1,"sent":10,"spam":2})";

// Puts days beside the item's own keys, not around them. A detail is therefore flat in JSON,
// although the decoded record keeps the item and the days in separate fields. Both texts must
// parse; the outer one must be an object, and a days key already in it would be replaced.
QByteArray detailOf(const QByteArray &item, const QByteArray &days) {
  QJsonObject object = json(item).toObject();
  object.insert("days", json(days));
  return *JSONCoding::encode(object);
}

// Covers the optional keys in both conditions, present and absent, because a record that wrote
// null for an absent key would still pass with the full fixtures alone.
TEST(RampupRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<RoadmapPlan>(fullPlan));
  EXPECT_TRUE(test::roundTrips<RoadmapPlan>(requiredPlan));
  EXPECT_TRUE(test::roundTrips<WarmupSettings>(fullSettings));
  EXPECT_TRUE(test::roundTrips<MailboxHealth>(fullHealth));
  EXPECT_TRUE(test::roundTrips<MailboxHealth>(with(fullHealth, "score", {})));
  EXPECT_TRUE(test::roundTrips<RampupItem>(fullItem));
  EXPECT_TRUE(test::roundTrips<RampupItem>(requiredItem));
  EXPECT_TRUE(test::roundTrips<RampupList>(R"({"items":[)" + fullItem + "," + requiredItem + "]}"));
  EXPECT_TRUE(test::roundTrips<RampupList>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<RoadmapDay>(fullDay));
  // A day without its sent counts is valid, and must not come back with zeros in their place.
  EXPECT_TRUE(
      test::roundTrips<RoadmapDay>(with(with(fullDay, "warmupSent", {}), "campaignSent", {})));
  EXPECT_TRUE(test::roundTrips<RampupDetail>(detailOf(fullItem, "[" + fullDay + "]")));
  EXPECT_TRUE(test::roundTrips<RampupDetail>(detailOf(requiredItem, "[]")));
  EXPECT_TRUE(test::roundTrips<RoadmapTemplate>(fullTemplate));
  // The calls nest from the inside out, each removing one key from the result of the one before.
  EXPECT_TRUE(test::roundTrips<RoadmapTemplate>(
      with(with(with(fullTemplate, "archivedAt", {}), "provider", {}), "number", {})));
  EXPECT_TRUE(
      test::roundTrips<TemplatePage>(R"({"archivedCount":2,"items":[)" + fullTemplate + "]}"));
  EXPECT_TRUE(test::roundTrips<TemplatePage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<RampupBulkResult>(
      R"({"failed":[{"mailboxId":"m2","message":"No roadmap"}],"ok":3})"));
  EXPECT_TRUE(test::roundTrips<RampupBulkResult>(R"({"failed":[],"ok":0})"));
  EXPECT_TRUE(
      test::roundTrips<WarmupStats>(R"({"days":[)" + statsDay + R"(],"totals":)" + totals + "}"));
}

TEST(RampupRecords, MayBeMissingOrNull) {
  // The first value removes the key, the second sets it to null. Reading treats the two alike, in
  // contrast to the patches further down, where a null is an instruction of its own.
  for (const std::optional<QJsonValue> &gone :
       {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())}) {
    const auto plan = JSONCoding::decode<RoadmapPlan>(with(fullPlan, "templateId", gone));
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->templateId.has_value());
    EXPECT_FALSE(JSONCoding::decode<RoadmapPlan>(with(fullPlan, "stage", gone))->stage);
    EXPECT_FALSE(JSONCoding::decode<RoadmapPlan>(with(fullPlan, "warmupToday", gone))->warmupToday);
    const auto settings =
        JSONCoding::decode<WarmupSettings>(with(fullSettings, "increasePerDay", gone));
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->increasePerDay);
    // Settings write no key for an empty increase, whether it came as missing or as null, so a
    // null that was read is not repeated.
    EXPECT_FALSE(settings->toJson().contains(QLatin1String("increasePerDay")));
    EXPECT_FALSE(JSONCoding::decode<MailboxHealth>(with(fullHealth, "score", gone))->score);
    EXPECT_FALSE(JSONCoding::decode<RampupItem>(with(fullItem, "plan", gone))->plan);
    EXPECT_FALSE(JSONCoding::decode<RampupItem>(with(fullItem, "inboxPct7d", gone))->inboxPct7d);
    EXPECT_FALSE(
        JSONCoding::decode<RoadmapTemplate>(with(fullTemplate, "provider", gone))->provider);
  }
  // A whole 87 is accepted where a fraction is allowed and reads as 87.0. The reverse is refused:
  // 1.5 or 6.5 in a whole-number field is an error in the next test.
  EXPECT_EQ(JSONCoding::decode<RampupItem>(with(fullItem, "inboxPct7d", 87))->inboxPct7d, 87.0);
  // An empty filter tag is a real value and decodes, while a missing one is an error.
  EXPECT_EQ(JSONCoding::decode<WarmupSettings>(with(fullSettings, "filterTag", ""))->filterTag,
            QString());
  // No count is kept apart from a count of zero.
  EXPECT_FALSE(JSONCoding::decode<TemplatePage>(R"({"items":[]})")->archivedCount);
  // Words no rule lists are kept as they came.
  const auto odd = JSONCoding::decode<RampupItem>(
      with(with(with(fullItem, "role", "relay"), "status", "frozen"), "provider", "yahoo"));
  ASSERT_TRUE(odd);
  // Reads the status from the written JSON, so the unknown word has to survive both directions.
  EXPECT_EQ(odd->toJson().value("status"), QJsonValue("frozen"));
}

// Each row spoils one place and names the path that must be reported. Dots lead into objects and
// brackets give a position from zero, so a broken second item in a list fails at items[1].health.
// The failure of one part fails the whole answer; no item is skipped.
TEST(RampupRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    // Empty when the answer decoded after all, which the loop below treats as a test failure.
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  // Some rows depend on the shape of the data. The full item serves as a detail without days
  // because a detail is an item plus that key, and for the same reason a bad item key is reported
  // as mailboxId with no prefix. Where a changed fixture is placed inside another, json() turns
  // its text back into a value, since text passed directly would become a JSON string.
  const Case cases[] = {
      {"a plan without its name", failureOf<RoadmapPlan>(with(fullPlan, "templateName", {})),
       "templateName"},
      {"a plan without today's cap", failureOf<RoadmapPlan>(with(fullPlan, "campaignCapToday", {})),
       "campaignCapToday"},
      {"a stage now without days", failureOf<RoadmapPlan>(with(fullPlan, "stage.days", {})),
       "stage.days"},
      {"a plan stage with a half day",
       failureOf<RoadmapPlan>(
           with(fullPlan, "stages", QJsonArray{json(with(slowRamp, "days", 6.5))})),
       "stages[0].days"},
      {"settings without a filter tag",
       failureOf<WarmupSettings>(with(fullSettings, "filterTag", {})), "filterTag"},
      {"settings with a rate as text",
       failureOf<WarmupSettings>(with(fullSettings, "replyRate", "30")), "replyRate"},
      {"health without low", failureOf<MailboxHealth>(with(fullHealth, "low", {})), "low"},
      {"an item without sends", failureOf<RampupItem>(with(fullItem, "sent", {})), "sent"},
      {"an item without health", failureOf<RampupItem>(with(fullItem, "health", QJsonValue())),
       "health"},
      {"an item with a percentage as text",
       failureOf<RampupItem>(with(fullItem, "inboxPct7d", "87")), "inboxPct7d"},
      {"an item with a bad plan",
       failureOf<RampupItem>(with(fullItem, "plan", json(with(fullPlan, "version", 1.5)))),
       "plan.version"},
      {"one bad item fails the list",
       failureOf<RampupList>(R"({"items":[)" + fullItem + "," + with(requiredItem, "health", {}) +
                             "]}"),
       "items[1].health"},
      {"a detail without days", failureOf<RampupDetail>(fullItem), "days"},
      {"a detail with a bad item key",
       failureOf<RampupDetail>(detailOf(with(fullItem, "mailboxId", {}), "[]")), "mailboxId"},
      {"a detail with a bad day",
       failureOf<RampupDetail>(detailOf(fullItem, "[" + with(fullDay, "when", {}) + "]")),
       "days[0].when"},
      {"a template without default",
       failureOf<RoadmapTemplate>(with(fullTemplate, "isDefault", {})), "isDefault"},
      {"a bulk result without failures", failureOf<RampupBulkResult>(R"({"ok":1})"), "failed"},
      {"a failure without its message",
       failureOf<RampupBulkResult>(R"({"failed":[{"mailboxId":"m"}],"ok":1})"),
       "failed[0].message"},
      {"a stats day without replies",
       failureOf<WarmupStats>(R"({"days":[)" + with(statsDay, "replies", {}) + R"(],"totals":)" +
                              totals + "}"),
       "days[0].replies"},
      {"totals without saved",
       failureOf<WarmupStats>(R"({"days":[],"totals":)" + with(totals, "saved", {}) + "}"),
       "totals.saved"},
  };
  for (const Case &c : cases) {
    // Must come before the next line, which reads through the optional. It also ends the test at
    // the first answer that decodes unexpectedly.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

TEST(RampupRecords, TestsCompareStatesAndRolesExactly) {
  RoadmapPlan plan = *JSONCoding::decode<RoadmapPlan>(fullPlan);
  struct Case {
    const char *state;
    bool paused, live, scheduled;
  };
  // The comparison respects case, so "Paused" and "LIVE" match nothing. A state such as "running"
  // makes all three checks false, so callers cannot assume that one of them holds.
  const Case cases[] = {
      {"paused", true, false, false},    {"Paused", false, false, false},
      {"live", false, true, false},      {"LIVE", false, false, false},
      {"scheduled", false, false, true}, {"running", false, false, false},
  };
  for (const Case &c : cases) {
    // Only the state changes between rows; the pause fields of the full plan stay set, which shows
    // that isPaused() does not go by them.
    plan.state = QString::fromLatin1(c.state);
    EXPECT_EQ(plan.isPaused(), c.paused) << c.state;
    EXPECT_EQ(plan.isLive(), c.live) << c.state;
    EXPECT_EQ(plan.isScheduled(), c.scheduled) << c.state;
  }
  RampupItem item = *JSONCoding::decode<RampupItem>(fullItem);
  EXPECT_EQ(item.id(), QStringLiteral("m1"));
  EXPECT_FALSE(item.isPool());
  // The capital letter must not match: a role is compared as exactly as a state.
  item.role = QStringLiteral("Pool");
  EXPECT_FALSE(item.isPool());
  item.role = QStringLiteral("pool");
  EXPECT_TRUE(item.isPool());
}

// Changes one value deep inside a copy and expects the outer record to differ.
TEST(RampupRecords, EqualityCoversNestedFields) {
  const RampupItem item = *JSONCoding::decode<RampupItem>(fullItem);
  RampupItem otherHealth = item;
  otherHealth.health.missing = 3;
  EXPECT_NE(otherHealth, item);
  // Different values may share a hash in general, but these do not, and the check would catch a
  // hash that leaves out the nested health.
  EXPECT_NE(qHash(otherHealth), qHash(item));

  const RoadmapPlan plan = *JSONCoding::decode<RoadmapPlan>(fullPlan);
  RoadmapPlan otherStage = plan;
  // Changes the upper campaign bound from 8 to 9, three levels down: plan, stage, range.
  otherStage.stages[0].campaign.to = 9;
  EXPECT_NE(otherStage, plan);
  EXPECT_NE(qHash(otherStage), qHash(plan));

  const auto detail = JSONCoding::decode<RampupDetail>(detailOf(fullItem, "[" + fullDay + "]"));
  ASSERT_TRUE(detail);
  // Reading an item as part of a detail must give the same record as reading it alone.
  EXPECT_EQ(detail->item, item);
  // A day is identified by its dayIndex, 7 in the fixture, and not by its date.
  EXPECT_EQ(detail->days.at(0).id(), 7);
}

// The result is sent less inbox less spam, held between zero and the largest 64-bit value.
TEST(WarmupStatsDay, MissingIsNeverBelowZeroNorOverflows) {
  struct Case {
    qint64 sent, inbox, spam, missing;
  };
  constexpr qint64 min64 = std::numeric_limits<qint64>::min();
  constexpr qint64 max64 = std::numeric_limits<qint64>::max();
  // 10 - 6 - 2 leaves 2, while 5 - 4 - 3 would be -2 and becomes 0. The extreme rows would
  // overflow plain subtraction: the largest value less the smallest is far above the range and
  // stays at the largest, and so does the largest less -1 twice. The smallest value less the
  // largest falls below the range and gives 0. Signed overflow is undefined in C++, so limiting
  // the result after subtracting would be too late.
  const Case cases[] = {
      {10, 6, 2, 2},
      {5, 4, 3, 0},
      {0, 0, 0, 0},
      {max64, min64, 0, max64},
      {min64, max64, max64, 0},
      {max64, -1, -1, max64},
      {max64, max64, max64, 0},
  };
  for (const Case &c : cases) {
    WarmupStatsDay day;
    day.sent = c.sent;
    day.inbox = c.inbox;
    day.spam = c.spam;
    // A large saved count that none of the expected results reflect, which shows that saved takes
    // no part in the sum.
    day.saved = 100;
    EXPECT_EQ(day.missing(), c.missing) << c.sent << " " << c.inbox << " " << c.spam;
  }
}

TEST(RampupBodies, WriteExactlyTheirKeys) {
  const RoadmapStage stage = *JSONCoding::decode<RoadmapStage>(slowRamp);
  WarmupSettings settings = *JSONCoding::decode<WarmupSettings>(fullSettings);
  WarmupSettings noIncrease = settings;
  // Settings without an increase become a patch with an explicit null, because a full set of
  // settings has to be able to clear the old value.
  noIncrease.increasePerDay = std::nullopt;
  WarmupSettingsPatch increaseOnly;
  increaseOnly.increasePerDay = 5;
  WarmupSettingsPatch clearIncrease;
  // Assigning nullptr asks for a null to be sent. Leaving the field alone would send no key at
  // all.
  clearIncrease.increasePerDay = nullptr;
  // The values go in as mailbox ids, action, days, template id and stages. An unset one is left
  // out of the JSON, so each action sends just the extras given to it.
  RampupBulkBody pause{{"m1", "m2"}, "pause", std::nullopt, std::nullopt, std::nullopt};
  RampupBulkBody extend{{"m1"}, "extend", 7, std::nullopt, std::nullopt};
  RampupBulkBody restart{{"m1"}, "restart", std::nullopt, QStringLiteral("t1"), std::nullopt};
  RampupBulkBody edit{{}, "edit", std::nullopt, std::nullopt, QList<RoadmapStage>{stage}};

  struct Case {
    const char *label;
    QJsonValue body;
    QByteArray json;
  };
  // Similar bodies treat absence differently. RestartBody writes "templateId":null when it has no
  // template, whereas a bulk body and a template patch drop the key. An empty list is still a
  // value: the bulk edit writes "mailboxIds":[] and the patch of stages writes "stages":[].
  const Case cases[] = {
      {"an empty settings patch", WarmupSettingsPatch().toJson(), "{}"},
      {"a patch of settings without an increase", WarmupSettingsPatch(noIncrease).toJson(),
       R"({"dailyLimit":40,"enabled":true,"filterTag":"wx","importantRate":10,)"
       R"("increasePerDay":null,"openRate":80,"readEmulation":true,"replyRate":30,)"
       R"("spamSaveRate":100,"warmTrackingDomain":false,"weekdaysOnly":true})"},
      {"a patch of settings with one", WarmupSettingsPatch(settings).toJson(), fullSettings},
      {"an increase only", increaseOnly.toJson(), R"({"increasePerDay":5})"},
      {"clearing the increase", clearIncrease.toJson(), R"({"increasePerDay":null})"},
      {"a template without a provider", NewTemplateBody{"Mine", std::nullopt, {stage}}.toJson(),
       R"({"name":"Mine","stages":[)" + slowRamp + "]}"},
      {"a template for a provider", NewTemplateBody{"Mine", "google", {}}.toJson(),
       R"({"name":"Mine","provider":"google","stages":[]})"},
      {"a template patch of a name", TemplatePatch{"Renamed", std::nullopt}.toJson(),
       R"({"name":"Renamed"})"},
      {"an empty template patch", TemplatePatch{}.toJson(), "{}"},
      {"a template patch of stages", TemplatePatch{std::nullopt, QList<RoadmapStage>{}}.toJson(),
       R"({"stages":[]})"},
      {"stages", StagesBody{{stage}}.toJson(), R"({"stages":[)" + slowRamp + "]}"},
      {"an extension", ExtendBody{7}.toJson(), R"({"days":7})"},
      {"a restart without a template", RestartBody{}.toJson(), R"({"templateId":null})"},
      {"a restart on a template", RestartBody{"t1"}.toJson(), R"({"templateId":"t1"})"},
      {"a bulk pause", pause.toJson(), R"({"action":"pause","mailboxIds":["m1","m2"]})"},
      {"a bulk extension", extend.toJson(), R"({"action":"extend","days":7,"mailboxIds":["m1"]})"},
      {"a bulk restart", restart.toJson(),
       R"({"action":"restart","mailboxIds":["m1"],"templateId":"t1"})"},
      {"a bulk edit", edit.toJson(),
       R"({"action":"edit","mailboxIds":[],"stages":[)" + slowRamp + "]}"},
  };
  // Both sides go through the same encoder, so spacing and key order in the expected text do not
  // matter, but an extra or missing key does.
  for (const Case &c : cases)
    EXPECT_EQ(*JSONCoding::encode(c.body), JSONCoding::encode(json(c.json)).value()) << c.label;

  // The three states of the increase are three different patches.
  const WarmupSettingsPatch absent;
  EXPECT_NE(absent, clearIncrease);
  EXPECT_NE(clearIncrease, increaseOnly);
  EXPECT_NE(qHash(absent), qHash(clearIncrease));
  EXPECT_NE(qHash(clearIncrease), qHash(increaseOnly));
  // Compares with null() itself, since a check for a missing value would not tell clearing the
  // increase from leaving it alone.
  EXPECT_EQ(WarmupSettingsPatch(noIncrease).increasePerDay, Patchable<qint64>::null());
}

// Every key of every answer: a required one missing or null fails there, an optional one
// missing or null decodes, and any key of another type (or 1.5 for a whole number) fails there.
TEST(RampupRecords, EveryKeyDecodesStrictly) {
  // Cuts nested objects out of the full fixtures so that their types can be tested as answers in
  // their own right.
  const QByteArray sent = test::partAt(fullItem, "sent");
  const QByteArray stage = test::partAt(fullPlan, "stage");
  const QByteArray range = test::partAt(slowRamp, "warmup");
  const QByteArray failure = R"({"mailboxId":"m2","message":"No roadmap"})";
  // Given the same text twice, the check has no optional keys to allow for, so a stage must have
  // all of its keys.
  EXPECT_TRUE(test::strictAtEveryKey<RoadmapStage>(slowRamp, slowRamp));
  EXPECT_TRUE(test::strictAtEveryKey<RoadmapStage::Range>(range, range));
  EXPECT_TRUE(test::strictAtEveryKey<RoadmapPlan>(fullPlan, requiredPlan));
  EXPECT_TRUE(test::strictAtEveryKey<RoadmapPlan::StageNow>(stage, stage));
  EXPECT_TRUE(test::strictAtEveryKey<WarmupSettings>(fullSettings,
                                                     with(fullSettings, "increasePerDay", {})));
  EXPECT_TRUE(test::strictAtEveryKey<MailboxHealth>(fullHealth, with(fullHealth, "score", {})));
  EXPECT_TRUE(test::strictAtEveryKey<RampupSent>(sent, with(sent, "warmupPlanned", {})));
  EXPECT_TRUE(test::strictAtEveryKey<RampupItem>(fullItem, requiredItem));
  // An empty list is enough here: the items key is what this line tests, and the keys inside an
  // item are covered by the line before.
  EXPECT_TRUE(test::strictAtEveryKey<RampupList>(R"({"items":[]})", R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<RoadmapDay>(
      fullDay, with(with(fullDay, "warmupSent", {}), "campaignSent", {})));
  EXPECT_TRUE(test::strictAtEveryKey<RampupDetail>(detailOf(fullItem, "[" + fullDay + "]"),
                                                   detailOf(requiredItem, "[]")));
  EXPECT_TRUE(test::strictAtEveryKey<RoadmapTemplate>(
      fullTemplate,
      with(with(with(fullTemplate, "archivedAt", {}), "provider", {}), "number", {})));
  EXPECT_TRUE(
      test::strictAtEveryKey<TemplatePage>(R"({"archivedCount":2,"items":[]})", R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<RampupBulkResult::Failure>(failure, failure));
  EXPECT_TRUE(test::strictAtEveryKey<RampupBulkResult>(R"({"failed":[],"ok":3})",
                                                       R"({"failed":[],"ok":3})"));
  EXPECT_TRUE(test::strictAtEveryKey<WarmupStatsDay>(statsDay, statsDay));
  EXPECT_TRUE(test::strictAtEveryKey<WarmupStats::Totals>(totals, totals));
  // Keeps days empty because a day and the totals have just been checked on their own; this leaves
  // the two outer keys.
  const QByteArray stats = R"({"days":[],"totals":)" + totals + "}";
  EXPECT_TRUE(test::strictAtEveryKey<WarmupStats>(stats, stats));
}

} // namespace rampuprecordstest
} // namespace vto
