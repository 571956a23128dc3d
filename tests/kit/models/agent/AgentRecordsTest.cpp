/*
 * Decodes and encodes the setter records from JSON texts and checks which keys they demand, how
 * errors name the failing key, and what is written back. The texts come in pairs, one with every
 * key and one with only the required keys, and test::with() derives variants by changing a single
 * key. The shared helpers turn these into round trips, strictness checks and error lists. The last
 * two tests leave decoding aside: one computes training readiness from plain numbers, the other
 * compares request bodies byte for byte.
 */
#include "api/JSONCoding.h"
#include "models/agent/SetterCampaignMode.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"
#include "support/RecordChecks.h"
#include "support/RecordFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace agentrecordstest {

// Globals in one source file are initialised from top to bottom, so this text must stay above
// fullSetterSettings, which copies it in. The same holds for the flip and the record above the
// training texts.
const QByteArray fullSetterSignature =
    R"({"company":"Acme","extra":"Book a call any time","name":"Ann Lee","phone":"+1 555 0100",)"
    R"("title":"Head of Sales","website":"acme.test"})";
const QByteArray fullSetterSettings =
    R"({"autoSendEnabled":true,"bookingUrl":"https://cal.acme.test/ann","defaultMode":"auto",)"
    R"("followupIntervalMinutes":2880,"followupMax":4,"hasOpenAiKey":true,)"
    R"("instructions":"Keep it short.","knowledgeBase":"We sell widgets at 5 a month.",)"
    R"("repName":"Ann","signature":)" +
    fullSetterSignature +
    R"(,"tone":"friendly","training":"Good: Hi Bob. Bad: Dear Sir.","version":7})";
// Leaves out only bookingUrl, the one optional key. The signature is an empty object rather than
// missing, because the key itself is required even when it has no lines.
const QByteArray requiredSetterSettings =
    R"({"autoSendEnabled":false,"defaultMode":"off","followupIntervalMinutes":1,"followupMax":0,)"
    R"("hasOpenAiKey":false,"instructions":"","knowledgeBase":"","repName":"","signature":{},)"
    R"("tone":"default","training":"","version":0})";

const QByteArray fullSetterFlip =
    R"({"at":"2026-01-05T10:00:00Z","auto":true,"by":"Ann","matched":18,"reviewed":20})";
const QByteArray fullSetterRecord =
    R"({"asWritten":30,"edited":5,"fromYou":2,"picked":3,"rules":4,"skipped":1,"total":43,)"
    R"("usedIn":12})";
// Built from the flip and record texts, so both nested records are covered with all their keys
// filled.
const QByteArray fullSetterTraining = R"({"lastFlip":)" + fullSetterFlip +
                                      R"(,"matched":18,"record":)" + fullSetterRecord +
                                      R"(,"reviewed":20,"target":18,"window":20})";
// Only lastFlip is gone. The record stays complete since it has no optional keys.
const QByteArray requiredSetterTraining =
    R"({"matched":0,"record":)" + fullSetterRecord + R"(,"reviewed":0,"target":18,"window":20})";

const QByteArray fullSetterLesson =
    R"({"createdAt":"2026-01-02T09:00:00Z","fromName":"Bob Stone","id":"l1","source":"review",)"
    R"("status":"active","text":"Never promise a price.","times":3})";
// Lacks fromName, the only optional key of a lesson. The "c" for createdAt shows that the time is
// kept as text: it has to decode and come back unchanged although it is no date.
const QByteArray requiredSetterLesson =
    R"({"createdAt":"c","id":"l2","source":"typed","status":"off","text":"Say hi.","times":1})";

TEST(AgentRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<SetterSettings>(fullSetterSettings));
  EXPECT_TRUE(test::roundTrips<SetterSettings>(requiredSetterSettings));
  EXPECT_TRUE(test::roundTrips<SetterTraining>(fullSetterTraining));
  EXPECT_TRUE(test::roundTrips<SetterTraining>(requiredSetterTraining));
  EXPECT_TRUE(test::roundTrips<SetterTraining::Flip>(fullSetterFlip));
  EXPECT_TRUE(test::roundTrips<SetterLesson>(fullSetterLesson));
  EXPECT_TRUE(test::roundTrips<SetterLesson>(requiredSetterLesson));
  EXPECT_TRUE(test::roundTrips<SetterLessons>("{\"items\":[" + fullSetterLesson + "," +
                                              requiredSetterLesson + "]}"));
  // An empty list is a valid answer, whereas an answer without the items key is an error, as the
  // table of bad answers shows.
  EXPECT_TRUE(test::roundTrips<SetterLessons>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<SetterCampaignMode>(R"({"campaignId":"c1","mode":"off"})"));
  // A campaign without a mode comes back without the key; it isn't filled with a default or
  // written as null.
  EXPECT_TRUE(test::roundTrips<SetterCampaignMode>(R"({"campaignId":"c1"})"));
  EXPECT_TRUE(test::roundTrips<SetterCampaignModes>(
      R"({"items":[{"campaignId":"c1","mode":"auto"},{"campaignId":"c2"}]})"));
}

TEST(AgentRecords, StrictAtEveryKey) {
  // Takes the full text and then the minimal one; the keys found only in the first are the
  // optional ones.
  EXPECT_TRUE(test::strictAtEveryKey<SetterSettings>(fullSetterSettings, requiredSetterSettings));
  // The minimal text is empty because all six signature lines are optional.
  EXPECT_TRUE(test::strictAtEveryKey<SetterSignature>(fullSetterSignature, "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<SetterTraining>(fullSetterTraining, requiredSetterTraining));
  // The same text serves twice, as a record has no key that may be missing.
  EXPECT_TRUE(test::strictAtEveryKey<SetterTraining::Record>(fullSetterRecord, fullSetterRecord));
  // A flip can do without by, and nothing else.
  EXPECT_TRUE(test::strictAtEveryKey<SetterTraining::Flip>(
      fullSetterFlip, R"({"at":"a","auto":false,"matched":0,"reviewed":0})"));
  EXPECT_TRUE(test::strictAtEveryKey<SetterLesson>(fullSetterLesson, requiredSetterLesson));
  EXPECT_TRUE(test::strictAtEveryKey<SetterCampaignMode>(R"({"campaignId":"c1","mode":"off"})",
                                                         R"({"campaignId":"c1"})"));
}

TEST(AgentRecords, BadAnswersFailAtTheirKey) {
  // Short names for the template instances, each of which decodes a text as one record type and
  // gives back its failure.
  const auto settings = test::failureOf<SetterSettings>;
  const auto training = test::failureOf<SetterTraining>;
  const auto lessons = test::failureOf<SetterLessons>;
  const auto modes = test::failureOf<SetterCampaignModes>;
  // Each row holds a label, the failure obtained and the key path it must name. Passing {} to
  // with() removes the key, while QJsonValue() sets it to null. Paths join nested keys with a dot
  // and count list entries from 0, so a fault in the second lesson reads items[1].createdAt.
  // Version 1.5 has to fail rather than be cut to 1.
  const std::vector<test::BadAnswer> cases = {
      {"no signature", settings(test::with(fullSetterSettings, "signature", {})), "signature"},
      {"no version", settings(test::with(fullSetterSettings, "version", {})), "version"},
      {"null OpenAI key flag",
       settings(test::with(fullSetterSettings, "hasOpenAiKey", QJsonValue())), "hasOpenAiKey"},
      {"a signature line as a number",
       settings(test::with(fullSetterSettings, "signature", QJsonObject{{"phone", 5550100}})),
       "signature.phone"},
      {"version 1.5", settings(test::with(fullSetterSettings, "version", 1.5)), "version"},
      {"no record", training(test::with(fullSetterTraining, "record", {})), "record"},
      {"a record without usedIn",
       training(test::with(fullSetterTraining, "record",
                           QJsonObject{{"asWritten", 0},
                                       {"edited", 0},
                                       {"fromYou", 0},
                                       {"picked", 0},
                                       {"rules", 0},
                                       {"skipped", 0},
                                       {"total", 0}})),
       "record.usedIn"},
      {"a flip without at",
       training(test::with(fullSetterTraining, "lastFlip",
                           QJsonObject{{"auto", true}, {"matched", 1}, {"reviewed", 1}})),
       "lastFlip.at"},
      {"a lesson without createdAt",
       lessons(R"({"items":[)" + fullSetterLesson + "," +
               test::with(requiredSetterLesson, "createdAt", {}) + "]}"),
       "items[1].createdAt"},
      {"a null lesson", lessons(R"({"items":[null]})"), "items[0]"},
      {"no lessons", lessons("{}"), "items"},
      {"a mode without its campaign", modes(R"({"items":[{"mode":"auto"}]})"),
       "items[0].campaignId"},
      {"a mode as a flag", modes(R"({"items":[{"campaignId":"c","mode":true}]})"), "items[0].mode"},
  };
  test::expectEachFailsAtItsKey(cases);
}

TEST(AgentRecords, AbsentAndUnknownValuesStayAsTheyCame) {
  // No booking link, missing or null, is left out again.
  for (const QByteArray &json : {test::with(fullSetterSettings, "bookingUrl", {}),
                                 test::with(fullSetterSettings, "bookingUrl", QJsonValue())}) {
    const auto settings = JSONCoding::decode<SetterSettings>(json);
    // ASSERT rather than EXPECT, since the lines below dereference the result and must not run
    // after a failed decode.
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->bookingUrl.has_value());
    // Checks the written object as well: a null that came in must not go out again as null.
    EXPECT_FALSE(settings->toJson().contains(QLatin1String("bookingUrl")));
  }
  // An empty signature has all six lines absent.
  const auto bare = JSONCoding::decode<SetterSettings>(requiredSetterSettings);
  ASSERT_TRUE(bare);
  // Equality with a fresh value covers all six lines at once, including any that arrived as an
  // empty string instead of absent.
  EXPECT_EQ(bare->signature, SetterSignature{});

  // Tones, modes, sources and statuses outside the known lists survive a round trip.
  EXPECT_TRUE(test::roundTrips<SetterSettings>(
      test::with(test::with(fullSetterSettings, "tone", "pirate"), "defaultMode", "paused")));
  EXPECT_TRUE(test::roundTrips<SetterLesson>(
      test::with(test::with(fullSetterLesson, "source", "import"), "status", "archived")));
  EXPECT_TRUE(test::roundTrips<SetterCampaignMode>(R"({"campaignId":"c1","mode":"later"})"));

  // A mode given as null is absent, and written back without the key.
  const auto nullMode =
      JSONCoding::decode<SetterCampaignMode>(R"({"campaignId":"c1","mode":null})");
  ASSERT_TRUE(nullMode);
  EXPECT_FALSE(nullMode->mode.has_value());
  // Differs from SetterModeBody, which writes null for a missing mode, because a request has to
  // say that the mode is being cleared.
  EXPECT_EQ(test::bodyBytes(*nullMode), R"({"campaignId":"c1"})");

  // A training without a last switch, and a switch without who made it.
  const auto training = JSONCoding::decode<SetterTraining>(requiredSetterTraining);
  ASSERT_TRUE(training);
  EXPECT_FALSE(training->lastFlip.has_value());
  const auto flip = JSONCoding::decode<SetterTraining::Flip>(test::with(fullSetterFlip, "by", {}));
  ASSERT_TRUE(flip);
  // The JSON key is auto, which C++ reserves as a keyword, so the member carries another name.
  EXPECT_TRUE(flip->toAuto);
  EXPECT_FALSE(flip->by.has_value());
}

// Readiness needs two things at once, reviewed at least window and matched at least target. What
// is left to review is window - reviewed, held between 0 and the largest qint64.
TEST(SetterTraining, IsReadyOnceTheWindowIsReviewedAndEnoughMatched) {
  struct Case {
    qint64 reviewed, window, matched, target;
    bool ready;
    qint64 toReview;
  };
  // The extremes are here for the subtraction. most - least doesn't fit in a qint64, and neither
  // does 0 - least, which is one more than most, so both cases expect the result to stop at most.
  constexpr qint64 most = std::numeric_limits<qint64>::max();
  constexpr qint64 least = std::numeric_limits<qint64>::min();
  // In {19, 20, 99, 18} plenty of matches don't make up for the one review still due. In {25, 20,
  // 18, 18} five reviews too many leave 0 to do, not -5. With all four at 0 nothing is required,
  // so the training counts as ready.
  const Case cases[] = {
      {20, 20, 18, 18, true, 0},  {20, 20, 17, 18, false, 0},       {19, 20, 18, 18, false, 1},
      {19, 20, 99, 18, false, 1}, {25, 20, 18, 18, true, 0},        {0, 20, 0, 18, false, 20},
      {0, 0, 0, 0, true, 0},      {least, most, 0, 0, false, most}, {least, 0, 0, 0, false, most},
  };
  for (const Case &c : cases) {
    SetterTraining training;
    training.reviewed = c.reviewed;
    training.window = c.window;
    training.matched = c.matched;
    training.target = c.target;
    // The message carries reviewed and window because the rows have no labels of their own.
    EXPECT_EQ(training.isReady(), c.ready) << c.reviewed << "/" << c.window;
    EXPECT_EQ(training.toReview(), c.toReview) << c.reviewed << "/" << c.window;
  }
}

TEST(AgentBodies, WriteExactlyTheirKeys) {
  SetterSettingsPatch clearLink;
  // The link has three states: untouched writes no key, nullptr writes null to clear it on the
  // server, and a string sets it.
  clearLink.bookingUrl = nullptr;
  SetterSettingsPatch setLink;
  setLink.bookingUrl = QStringLiteral("https://cal.acme.test/ann");
  SetterSignature annOnly;
  annOnly.name = QStringLiteral("Ann Lee");
  SetterSettingsPatch nameOnly;
  // A signature in a patch writes only the lines it has, so this one sends the name and no nulls
  // for the other five.
  nameOnly.signature = annOnly;
  SetterSettingsPatch everything;
  everything.repName = QStringLiteral("Ann");
  // Present but empty, so the body gets "signature":{} where an untouched patch would have no such
  // key.
  everything.signature = SetterSignature{};
  // A null QString counts as a value here and is written as "", which is how a text gets emptied.
  everything.knowledgeBase = QString();
  everything.instructions = QStringLiteral("i");
  everything.training = QStringLiteral("t");
  everything.bookingUrl = QStringLiteral("b");
  everything.tone = QStringLiteral("casual");
  everything.defaultMode = QStringLiteral("off");
  // false, and the 0 for followupMax below, are real values that must reach the body; testing
  // fields for truth instead of presence would drop them.
  everything.autoSendEnabled = false;
  everything.followupIntervalMinutes = 43200;
  everything.followupMax = 0;

  struct Case {
    const char *label;
    QByteArray encoded;
    const char *expected;
  };
  // The comparison is by bytes, so key order and spacing count too. The expected keys are
  // alphabetical, the order in which QJsonObject keeps them, whatever order the fields were
  // assigned in.
  const Case cases[] = {
      {"an untouched patch", test::bodyBytes(SetterSettingsPatch{}), "{}"},
      {"the booking link cleared", test::bodyBytes(clearLink), R"({"bookingUrl":null})"},
      {"the booking link set", test::bodyBytes(setLink),
       R"({"bookingUrl":"https://cal.acme.test/ann"})"},
      {"a signature with its name only", test::bodyBytes(nameOnly),
       R"({"signature":{"name":"Ann Lee"}})"},
      {"every field", test::bodyBytes(everything),
       R"({"autoSendEnabled":false,"bookingUrl":"b","defaultMode":"off",)"
       R"("followupIntervalMinutes":43200,"followupMax":0,"instructions":"i","knowledgeBase":"",)"
       R"("repName":"Ann","signature":{},"tone":"casual","training":"t"})"},
      {"no mode", test::bodyBytes(SetterModeBody{}), R"({"mode":null})"},
      {"mode off", test::bodyBytes(SetterModeBody{QStringLiteral("off")}), R"({"mode":"off"})"},
      {"a lesson switched off",
       test::bodyBytes(SetterLessonPatch{std::nullopt, QStringLiteral("off")}),
       R"({"status":"off"})"},
      {"a lesson's text",
       test::bodyBytes(SetterLessonPatch{QStringLiteral("Say hi."), std::nullopt}),
       R"({"text":"Say hi."})"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.encoded, QByteArray(c.expected)) << c.label;

  // Absent and null are two different changes.
  EXPECT_NE(SetterSettingsPatch{}, clearLink);
  // Unequal values may share a hash in general. The check is here because a hash that treated null
  // as absent would give these two the same one.
  EXPECT_NE(qHash(SetterSettingsPatch{}), qHash(clearLink));
  EXPECT_NE(clearLink, setLink);
  SetterSettingsPatch clearAgain;
  clearAgain.bookingUrl = nullptr;
  // Two separately cleared patches must match in value and in hash, as hashed containers rely on
  // both.
  EXPECT_EQ(clearLink, clearAgain);
  EXPECT_EQ(qHash(clearLink), qHash(clearAgain));
}

} // namespace agentrecordstest
} // namespace vto
