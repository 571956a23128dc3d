/*
 * Checks how leads, their activity, feed items, sent messages and bulk results are read from JSON
 * and written back, and the few texts worked out from them. The byte strings at the top are
 * complete answers; tests decode them as they stand, or change a key first and expect either a
 * failure at that key's path or a successful decode. The larger strings are built from the smaller
 * ones, so a change to a lead's text also reaches the page and detail checks. Tests of derived
 * text fill records by hand instead, without JSON.
 */
#include "CampaignFixtures.h"
#include "api/JSONCoding.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/FeedItem.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

namespace vto {
namespace campaignleadrecordstest {

using namespace test::campaigns;

// Carries the optional keys beside the required email, id and status, so that they can be tested
// for a wrong type. The keys stand in sorted order, the order in which QJsonObject writes them.
// The data object mixes text, a fraction, a nested list and nulls, because its members are
// free-form and must come back as they were.
const QByteArray fullLead =
    R"({"company":"Acme","currentStep":2,"data":{"city":"Oslo","n":1.5,"tags":["a",{"b":null}],)"
    R"("x":null},"email":"ann@acme.test","enrolledAt":"e","esp":"google","firstName":"Ann",)"
    R"("firstSentAt":"f","id":"l1","inboxThreadId":"t1","interest":"meeting_booked",)"
    R"("lastName":"Lee","lastSentAt":"g","nextSendAt":"n","removedAt":"r","repliedAt":"h",)"
    R"("senderAddress":"bo@acme.test","sentiment":"positive","source":"csv","status":"active",)"
    R"("stopReason":"replied","title":"CEO","verification":"valid","website":"acme.test"})";
// The least a lead may hold. It doubles as the list of required keys for the strict check at the
// end.
const QByteArray requiredLead = R"({"email":"bo@x.test","id":"l2","status":"queued"})";
// Lead 0 is the full one and lead 1 the short one; paths such as items[1].status count on that
// order. The page has to stay below both leads, since constants in one file are set up from top to
// bottom and an earlier page would join strings not yet built.
const QByteArray fullPage = "{\"archivedCount\":3,\"counts\":{\"active\":1,\"queued\":1,"
                            "\"total\":2,\"waiting\":0},\"items\":[" +
                            fullLead + "," + requiredLead + "],\"nextCursor\":\"c2\"}";
const QByteArray fullActivity =
    R"({"account":"bo@acme.test","at":"a","detail":"d","kind":"sent","messageId":"m1",)"
    R"("step":1,"subject":"Hi","variant":"A"})";
// The second activity has just at and kind, so one list covers a full and a bare entry.
const QByteArray fullDetail = "{\"activity\":[" + fullActivity + R"(,{"at":"b","kind":"added"}],)" +
                              "\"lead\":" + fullLead + R"(,"next":{"at":"t","step":2},"steps":3})";

const QByteArray fullFeedItem =
    R"({"account":"a","at":"t","count":5,"detail":"d","kind":"added",)"
    R"("lead":{"email":"ann@acme.test","id":"l1","name":"Ann"},"messageId":"m","step":1,)"
    R"("subject":"s","variant":"A"})";
// Has both repliedAt and bouncedAt set though state still says sent: the three are stored side by
// side, and shownState() picks between them.
const QByteArray fullMessage =
    R"({"bouncedAt":"b","error":"e","from":"bo@acme.test","id":"m1","leadId":"l1",)"
    R"("repliedAt":"r","scheduledAt":"s","sentAt":"t","state":"sent","step":1,"subject":"Hi",)"
    R"("to":"ann@acme.test","variant":"A"})";
// The numbers agree with each other: 10 added plus 3, 12 and 1 skipped make the total of 26.
const QByteArray fullAddResult =
    R"({"added":10,"columns":["email","firstName"],"skipped":{"alreadyInCampaign":3,)"
    R"("duplicateInFile":12,"inList":1,"inOtherCampaign":0,"invalid":0,"suppressed":0},)"
    R"("total":26})";

// The short answers hold little beyond the required keys, so an absent optional that came back as
// null or as empty text would no longer match its input.
TEST(LeadRecords, FullAndRequiredOnlyAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<CampaignLead>(fullLead));
  EXPECT_TRUE(test::roundTrips<CampaignLead>(requiredLead));
  EXPECT_TRUE(test::roundTrips<LeadPage>(fullPage));
  EXPECT_TRUE(test::roundTrips<LeadPage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<LeadActivity>(fullActivity));
  EXPECT_TRUE(test::roundTrips<LeadDetail>(fullDetail));
  // An empty activity list is still written out, while next and steps stay away when absent.
  EXPECT_TRUE(test::roundTrips<LeadDetail>("{\"activity\":[],\"lead\":" + requiredLead + "}"));
  EXPECT_TRUE(test::roundTrips<FeedItem>(fullFeedItem));
  EXPECT_TRUE(test::roundTrips<FeedPage>("{\"items\":[" + fullFeedItem +
                                         R"(,{"at":"t","kind":"paused"}],"nextCursor":"n"})"));
  EXPECT_TRUE(test::roundTrips<FeedPage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<SentMessage>(fullMessage));
  EXPECT_TRUE(test::roundTrips<MessagePage>(
      R"({"items":[{"from":"f","id":"m2","state":"queued","to":"t"}],"nextCursor":"n"})"));
  EXPECT_TRUE(test::roundTrips<AddLeadsResult>(fullAddResult));
  EXPECT_TRUE(test::roundTrips<BulkResult>(R"({"changed":4,"skipped":1})"));
  EXPECT_TRUE(test::roundTrips<MoveResult>(R"({"moved":4,"skipped":0})"));
  EXPECT_TRUE(test::roundTrips<RestoredResult>(R"({"restored":2})"));
}

TEST(CampaignLead, NameJoinsTheNamesThatHaveText) {
  struct Case {
    std::optional<QString> first;
    std::optional<QString> last;
    const char *name;
  };
  // Only empty text and absence drop a name; a blank counts as text. So " Ann " and " " are joined
  // with one more space and end in three, untrimmed.
  const Case cases[] = {
      {"Ann", std::nullopt, "Ann"}, {"Ann", "Lee", "Ann Lee"},        {"", "Lee", "Lee"},
      {std::nullopt, "Lee", "Lee"}, {std::nullopt, std::nullopt, ""}, {"", "", ""},
      {" ", std::nullopt, " "},     {" Ann ", " ", " Ann   "},
  };
  for (const Case &c : cases) {
    CampaignLead lead;
    // Set so that a name falling back to the email would show: the rows without names expect empty
    // text.
    lead.email = QStringLiteral("ann@acme.test");
    lead.firstName = c.first;
    lead.lastName = c.last;
    EXPECT_EQ(lead.name(), QString::fromUtf8(c.name))
        << '"' << c.first.value_or("(absent)").toStdString() << "\" \""
        << c.last.value_or("(absent)").toStdString() << '"';
  }
}

// Runs one DecodeCase per test. gtest knows a suite by its bare class name without the namespace,
// so this name must differ from the other parameterised suites in the same program.
class LeadDecoding : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(LeadDecoding, FailsAtTheRightKeyOrDecodes) {
  checkDecodeCase(GetParam());
}

// A case gives its name, the decoding to run and the path where it must fail, or nullptr when it
// must succeed. {} stands for a key taken out and QJsonValue() for a key set to null, two inputs
// that a record may treat differently. Paths are counted from the record decoded: a bad status is
// reported as status in a lead and as items[1].status in a page. Unknown words and keys are
// accepted, wrong types are not, and 2.5 is no whole number.
INSTANTIATE_TEST_SUITE_P(
    Leads, LeadDecoding,
    ::testing::Values(
        DecodeCase{"NullStatusFailsThePage",
                   decoding<LeadPage>(with(fullPage, "items[1].status", QJsonValue())),
                   "items[1].status"},
        DecodeCase{"NumberStatus", decoding<CampaignLead>(with(fullLead, "status", 4)), "status"},
        DecodeCase{"WithoutEmailFailsThePage",
                   decoding<LeadPage>(with(fullPage, "items[0].email", {})), "items[0].email"},
        DecodeCase{"WithoutId", decoding<CampaignLead>(with(fullLead, "id", {})), "id"},
        DecodeCase{"UnknownStatusKept", decoding<CampaignLead>(with(fullLead, "status", "waiting")),
                   nullptr},
        DecodeCase{"NullCurrentStep",
                   decoding<CampaignLead>(with(fullLead, "currentStep", QJsonValue())), nullptr},
        DecodeCase{"CurrentStepAsText", decoding<CampaignLead>(with(fullLead, "currentStep", "2")),
                   "currentStep"},
        DecodeCase{"CurrentStepAsHalf", decoding<CampaignLead>(with(fullLead, "currentStep", 2.5)),
                   "currentStep"},
        DecodeCase{"DataNull", decoding<CampaignLead>(with(fullLead, "data", QJsonValue())),
                   nullptr},
        DecodeCase{"DataNotAnObject", decoding<CampaignLead>(with(fullLead, "data", "x")), "data"},
        DecodeCase{"UnknownKeysIgnored", decoding<CampaignLead>(with(fullLead, "score", 9)),
                   nullptr},
        DecodeCase{"PageWithoutItems", decoding<LeadPage>(with(fullPage, "items", {})), "items"},
        DecodeCase{"PageNullCursor", decoding<LeadPage>(with(fullPage, "nextCursor", QJsonValue())),
                   nullptr},
        DecodeCase{"CountsUnknownStateKept",
                   decoding<LeadPage>(with(fullPage, "counts.snoozed", 4)), nullptr},
        DecodeCase{"CountAsHalf", decoding<LeadPage>(with(fullPage, "counts.total", 2.5)),
                   "counts.total"},
        DecodeCase{"ArchivedCountAsText", decoding<LeadPage>(with(fullPage, "archivedCount", "3")),
                   "archivedCount"},
        DecodeCase{"ActivityWithoutKind", decoding<LeadActivity>(with(fullActivity, "kind", {})),
                   "kind"},
        DecodeCase{"ActivityStepAsText", decoding<LeadActivity>(with(fullActivity, "step", "1")),
                   "step"},
        DecodeCase{"UnknownKindKept",
                   decoding<LeadActivity>(with(fullActivity, "kind", "link_clicked")), nullptr},
        DecodeCase{"NextWithoutStepFailsTheDetail",
                   decoding<LeadDetail>(with(fullDetail, "next.step", {})), "next.step"},
        DecodeCase{"NextWithoutAt", decoding<LeadDetail>(with(fullDetail, "next.at", {})), nullptr},
        DecodeCase{"DetailWithoutActivity", decoding<LeadDetail>(with(fullDetail, "activity", {})),
                   "activity"},
        DecodeCase{"DetailEmptyActivity",
                   decoding<LeadDetail>(with(fullDetail, "activity", QJsonArray{})), nullptr},
        DecodeCase{"DetailBadLead",
                   decoding<LeadDetail>(with(fullDetail, "lead.status", QJsonValue())),
                   "lead.status"}),
    caseName);

// A second run of the same suite; its prefix keeps these names apart from the first one. The
// skipped counts are required one by one, so a missing invalid fails instead of reading as 0,
// whereas columns may be left out.
INSTANTIATE_TEST_SUITE_P(
    FeedMessagesResults, LeadDecoding,
    ::testing::Values(
        DecodeCase{"AddedWithCountAndNoLead", decoding<FeedItem>(with(fullFeedItem, "lead", {})),
                   nullptr},
        DecodeCase{"WhoWithoutName", decoding<FeedItem>(with(fullFeedItem, "lead.name", {})),
                   nullptr},
        DecodeCase{"WhoWithoutEmailFailsThePage",
                   decoding<FeedPage>("{\"items\":[" + with(fullFeedItem, "lead.email", {}) + "]}"),
                   "items[0].lead.email"},
        DecodeCase{"FeedCountAsHalf", decoding<FeedItem>(with(fullFeedItem, "count", 0.5)),
                   "count"},
        DecodeCase{"FeedPageWithoutItems", decoding<FeedPage>(R"({"nextCursor":"n"})"), "items"},
        DecodeCase{"MessageWithoutTo", decoding<SentMessage>(with(fullMessage, "to", {})), "to"},
        DecodeCase{"MessageStateNull",
                   decoding<SentMessage>(with(fullMessage, "state", QJsonValue())), "state"},
        DecodeCase{"MessageUnknownStateKept",
                   decoding<SentMessage>(with(fullMessage, "state", "deferred")), nullptr},
        DecodeCase{"ResultWithoutSkipped",
                   decoding<AddLeadsResult>(with(fullAddResult, "skipped", {})), "skipped"},
        DecodeCase{"SkippedShortOfInvalid",
                   decoding<AddLeadsResult>(with(fullAddResult, "skipped.invalid", {})),
                   "skipped.invalid"},
        DecodeCase{"SkippedShortOfDuplicates",
                   decoding<AddLeadsResult>(with(fullAddResult, "skipped.duplicateInFile", {})),
                   "skipped.duplicateInFile"},
        DecodeCase{"ResultWithoutColumns",
                   decoding<AddLeadsResult>(with(fullAddResult, "columns", {})), nullptr},
        DecodeCase{"BulkWithoutSkipped", decoding<BulkResult>(R"({"changed":1})"), "skipped"},
        DecodeCase{"MoveMovedAsText", decoding<MoveResult>(R"({"moved":"1","skipped":0})"),
                   "moved"},
        DecodeCase{"RestoredNull", decoding<RestoredResult>(R"({"restored":null})"), "restored"}),
    caseName);

TEST(LeadPage, CountsKeepEveryKeyAndEmptyCountsArePresent) {
  const auto page = JSONCoding::decode<LeadPage>(fullPage);
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->counts);
  EXPECT_EQ(page->counts->value("total"), 2);
  EXPECT_EQ(page->counts->value("waiting"), 0);
  // value() gives 0 for a missing key too, so contains() is what tells a state counted as 0 from
  // one that was not sent.
  EXPECT_TRUE(page->counts->contains("waiting"));
  EXPECT_FALSE(page->counts->contains("paused"));
  EXPECT_EQ(page->items.at(1).status, LeadStatus::queued);

  // An empty counts object and no counts at all are different answers, and equality must keep them
  // apart.
  const auto empty = JSONCoding::decode<LeadPage>(R"({"counts":{},"items":[]})");
  ASSERT_TRUE(empty);
  ASSERT_TRUE(empty->counts);
  EXPECT_TRUE(empty->counts->isEmpty());
  const auto none = JSONCoding::decode<LeadPage>(R"({"items":[]})");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->counts);
  EXPECT_NE(*empty, *none);
  EXPECT_FALSE(none->nextCursor);
  EXPECT_FALSE(none->archivedCount);
}

TEST(CampaignLead, DataEqualsWhateverItsKeyOrderAndNullMembersStay) {
  // Both texts hold the same lead with its keys shuffled, inside data and its nested object as
  // well. The list y keeps its order, since order in a JSON array does matter.
  const auto one =
      JSONCoding::decode<CampaignLead>(R"({"id":"l","email":"e","status":"queued",)"
                                       R"("data":{"a":{"x":1,"y":[true,null]},"b":null,"c":"t"}})");
  const auto other = JSONCoding::decode<CampaignLead>(
      R"({"status":"queued","data":{"c":"t","b":null,"a":{"y":[true,null],"x":1}},)"
      R"("email":"e","id":"l"})");
  ASSERT_TRUE(one && other);
  EXPECT_EQ(*one, *other);
  // Equal records must hash alike, or a hash container could hold the same lead twice.
  EXPECT_EQ(qHash(*one), qHash(*other));
  EXPECT_TRUE(one->data->value("b").isNull());
  // A null member of data is content, so it is written back; an absent optional of the lead
  // itself, such as verification below, leaves no key at all.
  EXPECT_TRUE(one->toJson().value("data").toObject().contains("b"));

  const auto unverified = JSONCoding::decode<CampaignLead>(requiredLead);
  ASSERT_TRUE(unverified);
  EXPECT_FALSE(unverified->toJson().contains("verification"));
  EXPECT_NE(unverified->status, LeadStatus::active);
}

TEST(FeedItem, WhoIsShownByNameElseByEmail) {
  struct Case {
    std::optional<QString> name;
    const char *shown;
  };
  // The email steps in for an absent or empty name. A single blank is text and is shown, the same
  // rule as in CampaignLead::name().
  const Case cases[] = {
      {"Ann Lee", "Ann Lee"}, {std::nullopt, "ann@acme.test"}, {"", "ann@acme.test"}, {" ", " "}};
  for (const Case &c : cases) {
    const FeedItem::Who who{QStringLiteral("l1"), QStringLiteral("ann@acme.test"), c.name};
    EXPECT_EQ(who.shownName(), QString::fromUtf8(c.shown));
  }
}

TEST(SentMessage, ShownStateIsBouncedThenRepliedThenItsOwn) {
  struct Case {
    const char *state;
    bool replied;
    bool bounced;
    const char *shown;
  };
  // A bounce outranks a reply and either outranks the stored word, even failed: failed with a
  // reply shows replied. With neither time set the word passes through, known or not.
  const Case cases[] = {
      {"sent", false, false, "sent"},     {"sent", true, false, "replied"},
      {"sent", false, true, "bounced"},   {"sent", true, true, "bounced"},
      {"failed", true, false, "replied"}, {"deferred", false, false, "deferred"},
      {"queued", false, false, "queued"},
  };
  for (const Case &c : cases) {
    SentMessage message;
    message.state = QString::fromUtf8(c.state);
    // The presence of the time decides, not its content, so text that is no date will do.
    if (c.replied)
      message.repliedAt = QStringLiteral("r");
    if (c.bounced)
      message.bouncedAt = QStringLiteral("b");
    EXPECT_EQ(message.shownState(), QString::fromUtf8(c.shown))
        << c.state << (c.replied ? " replied" : "") << (c.bounced ? " bounced" : "");
  }
}

TEST(AddLeadsResult, SkippedTextNamesEveryReasonAboveZeroInOrder) {
  struct Case {
    const char *label;
    AddLeadsResult::Skipped skipped;
    const char *text;
  };
  // The six numbers go in by member order, which is also the order of the text, as the last row
  // shows with 1 to 6. Zero and negative counts are dropped together with their comma: {-4, 0, 0,
  // 1, 0, -1} leaves one piece. 1250 is written without a thousands separator.
  const Case cases[] = {
      {"all zero", {0, 0, 0, 0, 0, 0}, ""},
      {"invalid 2", {0, 0, 0, 0, 2, 0}, "2 not a valid email"},
      {"three pieces",
       {3, 0, 1, 0, 0, 12},
       "3 already in this campaign, 1 in a lead list, 12 duplicate in the file"},
      {"no grouping", {0, 1250, 0, 0, 0, 0}, "1250 in another campaign"},
      {"negative left out", {-4, 0, 0, 1, 0, -1}, "1 on the blocklist or unsubscribed"},
      {"every reason",
       {1, 2, 3, 4, 5, 6},
       "1 already in this campaign, 2 in another campaign, 3 in a lead list, 4 on the blocklist "
       "or unsubscribed, 5 not a valid email, 6 duplicate in the file"},
  };
  for (const Case &c : cases) {
    AddLeadsResult result;
    result.skipped = c.skipped;
    EXPECT_EQ(result.skippedText(), QString::fromUtf8(c.text)) << c.label;
  }
}

// Every key of every record: a required one missing or null fails there, an optional one
// missing or null decodes, and any key of another type (or 1.5 for a whole number) fails there.
TEST(LeadRecords, EveryKeyDecodesStrictly) {
  const QByteArray fullWho = R"({"email":"ann@acme.test","id":"l1","name":"Ann"})";
  // The first text supplies the keys to try; the second has just the required ones and so tells
  // which may be missing.
  EXPECT_TRUE(test::strictAtEveryKey<CampaignLead>(fullLead, requiredLead));
  EXPECT_TRUE(test::strictAtEveryKey<LeadPage>(fullPage, R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<LeadActivity>(fullActivity, R"({"at":"a","kind":"sent"})"));
  EXPECT_TRUE(test::strictAtEveryKey<LeadDetail>(
      fullDetail, "{\"activity\":[],\"lead\":" + requiredLead + "}"));
  // Only step is required here; a next entry without its time still decodes.
  EXPECT_TRUE(test::strictAtEveryKey<LeadDetail::Next>(R"({"at":"t","step":2})", R"({"step":2})"));
  EXPECT_TRUE(test::strictAtEveryKey<FeedItem>(fullFeedItem, R"({"at":"t","kind":"added"})"));
  EXPECT_TRUE(test::strictAtEveryKey<FeedItem::Who>(fullWho, with(fullWho, "name", {})));
  EXPECT_TRUE(
      test::strictAtEveryKey<FeedPage>(R"({"items":[],"nextCursor":"n"})", R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<SentMessage>(
      fullMessage, R"({"from":"f","id":"m2","state":"queued","to":"t"})"));
  EXPECT_TRUE(
      test::strictAtEveryKey<MessagePage>(R"({"items":[],"nextCursor":"n"})", R"({"items":[]})"));
  EXPECT_TRUE(
      test::strictAtEveryKey<AddLeadsResult>(fullAddResult, with(fullAddResult, "columns", {})));
  const QByteArray skipped = R"({"alreadyInCampaign":3,"duplicateInFile":12,"inList":1,)"
                             R"("inOtherCampaign":0,"invalid":0,"suppressed":0})";
  // The same text twice means no key is optional: all six counts must be present and whole.
  EXPECT_TRUE(test::strictAtEveryKey<AddLeadsResult::Skipped>(skipped, skipped));
  EXPECT_TRUE(test::strictAtEveryKey<BulkResult>(R"({"changed":4,"skipped":1})",
                                                 R"({"changed":4,"skipped":1})"));
  EXPECT_TRUE(test::strictAtEveryKey<MoveResult>(R"({"moved":4,"skipped":0})",
                                                 R"({"moved":4,"skipped":0})"));
  EXPECT_TRUE(test::strictAtEveryKey<RestoredResult>(R"({"restored":2})", R"({"restored":2})"));
}

} // namespace campaignleadrecordstest
} // namespace vto
