/*
 * Checks how the parts of a campaign (options, schedule, steps, variants, senders and counters)
 * move between JSON and their records. Complete JSON samples are defined first; the tests send
 * them through decoding and encoding, or break one key with with() and expect the failure at that
 * key's path. Options are the special case: nine of their keys are written even when unset, so an
 * empty object does not come back as it went in. The larger samples are built from smaller ones,
 * which makes the order of the definitions matter.
 */
#include "CampaignFixtures.h"
#include "api/JSONCoding.h"
#include "models/campaigns/CampaignSchedule.h"
#include "models/campaigns/CampaignStep.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

namespace vto {
namespace campaignpartstest {

using namespace test::campaigns;

// Keys stand in alphabetical order, the order QJsonObject keeps, because the encoded bytes are
// compared directly. An unset limit is written as null, an unset list as [] and an unset switch as
// false.
const QByteArray emptyOptions =
    R"({"bcc":[],"cc":[],"dailyLimit":null,"maxNewPerDay":null,"prioritizeNew":false,)"
    R"("senderTags":[],"stopCompanyOnReply":false,"stopOnAutoReply":false,)"
    R"("unsubscribeHeader":false})";

QByteArray encoded(const CampaignOptions &options) {
  return *JSONCoding::encode(options);
}

// Of the eleven options, dkimSelectors and pacing are the two left out here. The byte comparison
// fixes names and values, and the size repeats the count on the object itself.
TEST(CampaignOptions, EmptyOptionsWriteExactlyTheNineEditedKeys) {
  EXPECT_EQ(encoded(CampaignOptions{}), emptyOptions);
  EXPECT_EQ(CampaignOptions{}.toJson().size(), 9);
}

// Absent keys must leave no trace in the record: it equals a default one and hashes alike, yet
// encodes to nine keys although the input had none.
TEST(CampaignOptions, AnEmptyObjectDecodesToEmptyOptions) {
  const auto decoded = JSONCoding::decode<CampaignOptions>("{}");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, CampaignOptions{});
  EXPECT_EQ(qHash(*decoded), qHash(CampaignOptions{}));
  EXPECT_EQ(encoded(*decoded), emptyOptions);
}

TEST(CampaignOptions, EncodingIsStableOverItsOwnOutput) {
  // Plain decoding then the always-written encoding: absent switches come back false,
  // absent lists empty, absent limits null, and from then on nothing changes.
  const QByteArray inputs[] = {
      "{}",
      R"({"dailyLimit":500,"pacing":"even"})",
      R"({"dkimSelectors":{"acme.test":"s1","b.test":"s2"},"cc":["a@b.test"],"dailyLimit":null})",
      R"({"prioritizeNew":true,"senderTags":[],"maxNewPerDay":0,"unknown":1})",
  };
  // The first encoding may add keys, so it is the reference instead of the input. For {} it is the
  // nine-key text, and decoding and encoding that text must give the same bytes again.
  for (const QByteArray &input : inputs) {
    const auto first = JSONCoding::decode<CampaignOptions>(input);
    ASSERT_TRUE(first) << input.toStdString();
    const QByteArray once = encoded(*first);
    const auto second = JSONCoding::decode<CampaignOptions>(once);
    ASSERT_TRUE(second) << once.toStdString();
    EXPECT_EQ(encoded(*second), once) << input.toStdString();
  }
}

// Setting dailyLimit only fills one of the nine keys, while pacing adds a key of its own, hence
// ten.
TEST(CampaignOptions, SetValuesAndServiceOnlyKeysAreWritten) {
  CampaignOptions options;
  options.dailyLimit = 500;
  options.pacing = QStringLiteral("even");
  const QJsonObject json = options.toJson();
  EXPECT_EQ(json.size(), 10);
  EXPECT_EQ(json.value("dailyLimit"), 500);
  EXPECT_EQ(json.value("pacing"), "even");
  // This proves the key is present: a missing key would read as undefined, for which isNull() is
  // false.
  EXPECT_TRUE(json.value("maxNewPerDay").isNull());

  // The selectors are read from JSON and must be written back unchanged, while pacing, absent from
  // the input, must stay absent instead of turning into null.
  const auto withSelectors =
      JSONCoding::decode<CampaignOptions>(R"({"dkimSelectors":{"acme.test":"s1"}})");
  ASSERT_TRUE(withSelectors);
  EXPECT_EQ(withSelectors->toJson().value("dkimSelectors"), (QJsonObject{{"acme.test", "s1"}}));
  EXPECT_FALSE(withSelectors->toJson().contains("pacing"));
}

// Both arguments are strings, so swapping them would still compile. The two distinct values pin
// the order: time zone first, then name.
TEST(ScheduleWindow, FreshIsMondayToFridayEightToFive) {
  const ScheduleWindow window =
      ScheduleWindow::fresh(QStringLiteral("Europe/Oslo"), QStringLiteral("Weekdays"));
  EXPECT_EQ(window.name, "Weekdays");
  EXPECT_EQ(window.timeZone, "Europe/Oslo");
  EXPECT_EQ(window.days, (QList<qint64>{1, 2, 3, 4, 5}));
  EXPECT_EQ(window.start, "08:00");
  EXPECT_EQ(window.end, "17:00");
}

// Used alone and also inside fullSchedule. Its keys, like those of the samples below, are in
// alphabetical order.
const QByteArray fullWindow =
    R"({"days":[1,3],"end":"17:00","name":"W","start":"08:00","timeZone":"UTC"})";
// Must stay below fullWindow: variables of one source file are initialised from top to bottom, and
// this one copies the window's text.
const QByteArray fullSchedule =
    R"({"endDate":"2024-06-30","schedules":[)" + fullWindow + R"(],"startDate":"2024-05-01"})";
const QByteArray fullVariant =
    R"({"body":"b","enabled":true,"id":"v1","label":"A",)"
    R"("stats":{"bounced":0,"positive":1,"replied":2,"sent":3},"subject":"s","weight":100})";
// Holds fullVariant as its only variant, so variants[0] is the valid index in paths, and
// fullVariant must be defined first.
const QByteArray fullStep = R"({"delayMinutes":1440,"id":"s1","position":1,"sameThread":true,)"
                            R"("stats":{"bounced":0,"positive":0,"replied":0,"sent":0},)"
                            R"("variants":[)" +
                            fullVariant + "]}";
const QByteArray fullSender =
    R"({"address":"ann@acme.test","capToday":40,"displayName":"Ann","mailboxId":"m1",)"
    R"("rampToday":20,"ready":false,"reason":"Warming up","sentToday":3,"signature":"Ann",)"
    R"("status":"warming","viaTag":true})";

// Covers optional keys both present and left out, such as a step with counters and one without.
// The options sample keeps maxNewPerDay as an explicit null, because that is how an unset limit is
// written.
TEST(CampaignParts, FullAndRequiredOnlyPartsRoundTrip) {
  EXPECT_TRUE(test::roundTrips<ScheduleWindow>(fullWindow));
  EXPECT_TRUE(test::roundTrips<CampaignSchedule>(fullSchedule));
  EXPECT_TRUE(test::roundTrips<CampaignOptions>(
      R"({"bcc":["x@y.test"],"cc":[],"dailyLimit":500,"dkimSelectors":{"a":"b"},)"
      R"("maxNewPerDay":null,"pacing":"even","prioritizeNew":true,"senderTags":["q3"],)"
      R"("stopCompanyOnReply":false,"stopOnAutoReply":true,"unsubscribeHeader":true})"));
  EXPECT_TRUE(test::roundTrips<CampaignOptions>(emptyOptions));
  EXPECT_TRUE(test::roundTrips<CampaignVariant>(fullVariant));
  EXPECT_TRUE(test::roundTrips<CampaignStep>(fullStep));
  EXPECT_TRUE(test::roundTrips<CampaignStep>(
      R"({"delayMinutes":0,"id":"s2","position":2,"sameThread":false,"variants":[]})"));
  EXPECT_TRUE(test::roundTrips<CampaignSender>(fullSender));
  EXPECT_TRUE(test::roundTrips<Stats4>(R"({"bounced":1,"positive":2,"replied":3,"sent":4})"));
}

// One suite serves both tables below, since a DecodeCase no longer shows which record type it
// decodes.
class PartsDecoding : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(PartsDecoding, FailsAtTheRightKeyOrDecodes) {
  checkDecodeCase(GetParam());
}

// An empty {} as the last argument removes the key and QJsonValue() sets it to null. A null
// startDate decodes because that key is optional. Types are checked down to the element, so days
// [1, 2.5] fails at days[1], but meaning is not: a window from 08:00 to 01:00 decodes.
INSTANTIATE_TEST_SUITE_P(
    ScheduleAndOptions, PartsDecoding,
    ::testing::Values(
        DecodeCase{"ScheduleWithoutWindows",
                   decoding<CampaignSchedule>(with(fullSchedule, "schedules", {})), "schedules"},
        DecodeCase{"ScheduleNullStartDate",
                   decoding<CampaignSchedule>(with(fullSchedule, "startDate", QJsonValue())),
                   nullptr},
        DecodeCase{"WindowWithoutName", decoding<ScheduleWindow>(with(fullWindow, "name", {})),
                   "name"},
        DecodeCase{"WindowWithoutDays", decoding<ScheduleWindow>(with(fullWindow, "days", {})),
                   "days"},
        DecodeCase{"WindowWithoutStart", decoding<ScheduleWindow>(with(fullWindow, "start", {})),
                   "start"},
        DecodeCase{"WindowWithoutEnd", decoding<ScheduleWindow>(with(fullWindow, "end", {})),
                   "end"},
        DecodeCase{"WindowWithoutTimeZone",
                   decoding<ScheduleWindow>(with(fullWindow, "timeZone", {})), "timeZone"},
        DecodeCase{"WindowDayAsHalf",
                   decoding<ScheduleWindow>(with(fullWindow, "days", QJsonArray{1, 2.5})),
                   "days[1]"},
        DecodeCase{"WindowEndBeforeStartIsNotChecked",
                   decoding<ScheduleWindow>(with(fullWindow, "end", "01:00")), nullptr},
        DecodeCase{"OptionsSwitchAsText", decoding<CampaignOptions>(R"({"prioritizeNew":"yes"})"),
                   "prioritizeNew"},
        DecodeCase{"OptionsLimitAsHalf", decoding<CampaignOptions>(R"({"dailyLimit":1.5})"),
                   "dailyLimit"},
        DecodeCase{"OptionsListWithANumber", decoding<CampaignOptions>(R"({"cc":["a",1]})"),
                   "cc[1]"},
        DecodeCase{"OptionsSelectorNotText",
                   decoding<CampaignOptions>(R"({"dkimSelectors":{"a":1}})"), "dkimSelectors.a"},
        DecodeCase{"OptionsNullsAreAbsent",
                   decoding<CampaignOptions>(R"({"cc":null,"pacing":null,"stopOnAutoReply":null})"),
                   nullptr}),
    caseName);

// Optional keys accept removal or null, as stats and rampToday show, while the required sameThread
// rejects null. A failure in a nested record carries the way to it: a variant without weight fails
// at variants[0].weight when read through its step.
INSTANTIATE_TEST_SUITE_P(
    StepsAndSenders, PartsDecoding,
    ::testing::Values(
        DecodeCase{"StepWithoutVariants", decoding<CampaignStep>(with(fullStep, "variants", {})),
                   "variants"},
        DecodeCase{"StepWithoutStats", decoding<CampaignStep>(with(fullStep, "stats", {})),
                   nullptr},
        DecodeCase{"StepStatsWithoutBounced",
                   decoding<CampaignStep>(with(fullStep, "stats.bounced", {})), "stats.bounced"},
        DecodeCase{"StepSameThreadNull",
                   decoding<CampaignStep>(with(fullStep, "sameThread", QJsonValue())),
                   "sameThread"},
        DecodeCase{"VariantWithoutWeight",
                   decoding<CampaignStep>(with(fullStep, "variants[0].weight", {})),
                   "variants[0].weight"},
        DecodeCase{"VariantWithoutEnabled",
                   decoding<CampaignVariant>(with(fullVariant, "enabled", {})), "enabled"},
        DecodeCase{"VariantWeightAsHalf",
                   decoding<CampaignVariant>(with(fullVariant, "weight", 1.5)), "weight"},
        DecodeCase{"SenderNullRampToday",
                   decoding<CampaignSender>(with(fullSender, "rampToday", QJsonValue())), nullptr},
        DecodeCase{"SenderWithoutReady", decoding<CampaignSender>(with(fullSender, "ready", {})),
                   "ready"},
        DecodeCase{"SenderCapAsText", decoding<CampaignSender>(with(fullSender, "capToday", "40")),
                   "capToday"}),
    caseName);

// Absent counters stay distinguishable from counted zeros: the record holds no stats, and the
// reader chooses the fallback with value_or. The second half checks that Stats4::zero is the same
// value, with the same hash, as four zeros read from JSON.
TEST(CampaignParts, AbsentStepCountersReadAsZero) {
  const auto step = JSONCoding::decode<CampaignStep>(with(fullStep, "stats", {}));
  ASSERT_TRUE(step);
  EXPECT_FALSE(step->stats);
  const Stats4 shown = step->stats.value_or(Stats4::zero);
  EXPECT_EQ(shown.sent + shown.replied + shown.positive + shown.bounced, 0);
  const auto zeros =
      JSONCoding::decode<Stats4>(R"({"bounced":0,"positive":0,"replied":0,"sent":0})");
  ASSERT_TRUE(zeros);
  EXPECT_EQ(*zeros, Stats4::zero);
  EXPECT_EQ(qHash(*zeros), qHash(Stats4::zero));
}

// A null is read as absent and is then not written at all, unlike the limits in the options. The
// two senders differ only in rampToday, 20 against none, so they share an id but are not equal;
// code that looks for changes must compare the values, not the ids.
TEST(CampaignParts, SenderWithoutRampFigureWritesNoKeyAndSameMailboxIsSameIdentity) {
  const auto sender =
      JSONCoding::decode<CampaignSender>(with(fullSender, "rampToday", QJsonValue()));
  ASSERT_TRUE(sender);
  EXPECT_FALSE(sender->rampToday);
  EXPECT_FALSE(sender->toJson().contains("rampToday"));
  EXPECT_EQ(sender->reason, "Warming up");
  EXPECT_FALSE(sender->ready);

  const auto full = JSONCoding::decode<CampaignSender>(fullSender);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->id(), sender->id());
  EXPECT_NE(*full, *sender);
}

// Every key of every part: a required one missing or null fails there, an optional one
// missing or null decodes, and any key of another type (or 1.5 for a whole number) fails there.
TEST(CampaignParts, EveryKeyDecodesStrictly) {
  // The second argument is the form with only the required keys. Passing the same text twice says
  // that a window has no optional key.
  EXPECT_TRUE(test::strictAtEveryKey<ScheduleWindow>(fullWindow, fullWindow));
  // The nested calls remove one key each, leaving schedules as the only required one.
  EXPECT_TRUE(test::strictAtEveryKey<CampaignSchedule>(
      fullSchedule, with(with(fullSchedule, "startDate", {}), "endDate", {})));
  // Here every option has a value that is not null, so each key shows its type. The bare {} says
  // that all eleven may be missing.
  EXPECT_TRUE(test::strictAtEveryKey<CampaignOptions>(
      R"({"bcc":["x@y.test"],"cc":["a@b.test"],"dailyLimit":500,"dkimSelectors":{"a":"b"},)"
      R"("maxNewPerDay":40,"pacing":"even","prioritizeNew":true,"senderTags":["q3"],)"
      R"("stopCompanyOnReply":false,"stopOnAutoReply":true,"unsubscribeHeader":true})",
      "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<CampaignVariant>(fullVariant, with(fullVariant, "stats", {})));
  EXPECT_TRUE(test::strictAtEveryKey<CampaignStep>(fullStep, with(fullStep, "stats", {})));
  // A sender can do without reason, rampToday and signature; its other keys are required.
  EXPECT_TRUE(test::strictAtEveryKey<CampaignSender>(
      fullSender, with(with(with(fullSender, "reason", {}), "rampToday", {}), "signature", {})));
  EXPECT_TRUE(test::strictAtEveryKey<Stats4>(R"({"bounced":1,"positive":2,"replied":3,"sent":4})",
                                             R"({"bounced":1,"positive":2,"replied":3,"sent":4})"));
}

} // namespace campaignpartstest
} // namespace vto
