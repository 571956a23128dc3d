/*
 * Checks the JSON that campaign request bodies are written as, byte for byte, and how the spintax
 * answer is read. A table pairs each body with its expected text; small helpers wrap bodies of
 * different types into functions of one type and build patches inside the table. Much of it is
 * about the line between unset and empty: an unset optional is mostly left out, while an empty
 * text, an empty list, false or 0 is written. Further tests check that equality and hashing of
 * steps follow the same line.
 */
#include "api/JSONCoding.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/StepIn.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace vto {
namespace campaignbodiestest {

// Turns a body of whatever type into a function that returns its JSON, so one table can hold them
// all. The body is captured by value, as the temporaries in the table do not outlive their row.
template <typename Body> std::function<QByteArray()> bytes(Body body) {
  return [body] { return *JSONCoding::encode(body); };
}

// Starts from a patch with nothing set, which encodes as {}, and lets the caller set fields. That
// makes a patch usable as an expression inside the table.
template <typename Change> CampaignPatch patched(Change change) {
  CampaignPatch patch;
  change(patch);
  return patch;
}

// Positional values: id, label, subject, body, weight, enabled. Subject and body are both text, so
// swapping them would still compile.
const VariantIn variantA{QStringLiteral("v1"),
                         QStringLiteral("A"),
                         QStringLiteral("Hi"),
                         QStringLiteral("Hello"),
                         50,
                         true};
// Without an id, the key is left out of the JSON. Subject and body are empty but not optional, so
// they are written as "".
const VariantIn newVariantB{std::nullopt, QStringLiteral("B"), {}, {}, 0, false};

struct BodyCase {
  const char *label;
  std::function<QByteArray()> encode;
  const char *json;
};

TEST(CampaignBodies, WriteExactlyTheirKeys) {
  // Expected texts list their keys alphabetically, the order QJsonObject gives, whatever the order
  // of the fields. A step without an id has no "id" key, while one with an empty id writes
  // "id":"". Lists that belong to a body are written even when empty, as in "leadIds":[] for a
  // move. For leads from CSV, the file name appears only if one was given.
  const BodyCase cases[] = {
      {"create", bytes(CreateCampaignBody{QStringLiteral("Q3")}), R"({"name":"Q3"})"},
      {"create with an empty name", bytes(CreateCampaignBody{}), R"({"name":""})"},
      {"fresh patch", bytes(CampaignPatch{}), "{}"},
      {"patch with a name only",
       bytes(patched([](CampaignPatch &p) { p.name = QStringLiteral("Q4"); })), R"({"name":"Q4"})"},
      {"patch with empty tags", bytes(patched([](CampaignPatch &p) { p.tags = QList<QString>{}; })),
       R"({"tags":[]})"},
      {"patch with empty name and false switch", bytes(patched([](CampaignPatch &p) {
         // A null QString still counts as a set name once assigned, so it is written as "" and not
         // left out.
         p.name = QString();
         // False and 0 are changes like any others; a patch that skipped them could not switch
         // this off or set the gap to zero.
         p.stopOnReply = false;
         p.gapSeconds = 0;
       })),
       R"({"gapSeconds":0,"name":"","stopOnReply":false})"},
      {"patch with settings without a limit", bytes(patched([](CampaignPatch &p) {
         // The settings object has to exist before the next line can reach into it. Its other
         // fields keep their defaults and are written too, so setting maxNewPerDay alone sends the
         // whole object. An unset dailyLimit appears as null here, not as a missing key.
         p.settings = CampaignOptions{};
         p.settings->maxNewPerDay = 40;
       })),
       R"({"settings":{"bcc":[],"cc":[],"dailyLimit":null,"maxNewPerDay":40,)"
       R"("prioritizeNew":false,"senderTags":[],"stopCompanyOnReply":false,)"
       R"("stopOnAutoReply":false,"unsubscribeHeader":false}})"},
      {"patch with schedule, senders and trigger", bytes(patched([](CampaignPatch &p) {
         // The first value is unset and leaves no key, so the JSON shows the end date alone. The
         // fresh window supplies days 1 to 5 and the hours 08:00 to 17:00 found in the expected
         // text.
         p.schedule =
             CampaignSchedule{std::nullopt,
                              QStringLiteral("2024-06-30"),
                              {ScheduleWindow::fresh(QStringLiteral("UTC"), QStringLiteral("W"))}};
         p.senderMailboxIds = QList<QString>{QStringLiteral("m1")};
         p.dailyCapPerInbox = 30;
         p.trigger = CampaignTrigger{{QStringLiteral("interested")}};
       })),
       R"({"dailyCapPerInbox":30,"schedule":{"endDate":"2024-06-30","schedules":[{"days":)"
       R"([1,2,3,4,5],"end":"17:00","name":"W","start":"08:00","timeZone":"UTC"}]},)"
       R"("senderMailboxIds":["m1"],"trigger":{"labels":["interested"]}})"},
      {"variant without id", bytes(newVariantB),
       R"({"body":"","enabled":false,"label":"B","subject":"","weight":0})"},
      {"step without id and variants", bytes(StepIn{std::nullopt, 1440, true, {}}),
       R"({"delayMinutes":1440,"sameThread":true,"variants":[]})"},
      {"step with an empty id", bytes(StepIn{QString(), 0, false, {variantA}}),
       R"({"delayMinutes":0,"id":"","sameThread":false,"variants":[{"body":"Hello",)"
       R"("enabled":true,"id":"v1","label":"A","subject":"Hi","weight":50}]})"},
      {"steps", bytes(StepsBody{{StepIn{QStringLiteral("s1"), 0, false, {}}}}),
       R"({"steps":[{"delayMinutes":0,"id":"s1","sameThread":false,"variants":[]}]})"},
      {"no steps", bytes(StepsBody{}), R"({"steps":[]})"},
      {"preview of the saved sequence", bytes(PreviewBody{}), "{}"},
      {"preview with lead and steps", bytes(PreviewBody{QStringLiteral("l1"), QList<StepIn>{}}),
       R"({"leadId":"l1","steps":[]})"},
      {"smallest test e-mail",
       bytes(TestEmailBody{.to = QStringLiteral("me@x.test"), .stepPosition = 2}),
       R"({"stepPosition":2,"to":"me@x.test"})"},
      {"full test e-mail",
       bytes(TestEmailBody{QStringLiteral("me@x.test"), QStringLiteral("m1"), QStringLiteral("l1"),
                           1, QStringLiteral("v1"), QStringLiteral("Hi"), QString()}),
       R"({"body":"","leadId":"l1","mailboxId":"m1","stepPosition":1,"subject":"Hi",)"
       R"("to":"me@x.test","variantId":"v1"})"},
      {"spintax", bytes(SpintaxBody{QStringLiteral("Hi"), QStringLiteral("subject")}),
       R"({"field":"subject","text":"Hi"})"},
      {"add from a list",
       bytes(AddLeadsBody::list(QStringLiteral("ll1"), QStringLiteral("campaign"))),
       R"({"dedupe":"campaign","listId":"ll1","source":"list"})"},
      {"add pasted CSV",
       bytes(AddLeadsBody::csv(QStringLiteral("email\na@x.test"), std::nullopt,
                               QStringLiteral("campaigns"))),
       R"({"csv":"email\na@x.test","dedupe":"campaigns","source":"csv"})"},
      {"add a CSV file",
       bytes(AddLeadsBody::csv(QStringLiteral("email"), QStringLiteral("march.csv"),
                               QStringLiteral("workspace"))),
       R"({"csv":"email","dedupe":"workspace","fileName":"march.csv","source":"csv"})"},
      {"add one lead without columns",
       bytes(AddLeadsBody::manual(QStringLiteral("a@x.test"), {}, QStringLiteral("campaign"))),
       R"({"data":{},"dedupe":"campaign","email":"a@x.test","source":"manual"})"},
      {"add one lead with columns",
       bytes(AddLeadsBody::manual(QStringLiteral("a@x.test"),
                                  {{QStringLiteral("lastName"), QStringLiteral("Lee")},
                                   {QStringLiteral("firstName"), QStringLiteral("Ann")}},
                                  QStringLiteral("campaign"))),
       R"({"data":{"firstName":"Ann","lastName":"Lee"},"dedupe":"campaign","email":"a@x.test",)"
       R"("source":"manual"})"},
      {"add chosen leads", bytes(AddLeadsBody::leads({QStringLiteral("d1")}, true)),
       R"({"allowOtherCampaigns":true,"leadIds":["d1"],"source":"leads"})"},
      {"add no chosen leads", bytes(AddLeadsBody::leads({}, false)),
       R"({"allowOtherCampaigns":false,"leadIds":[],"source":"leads"})"},
      {"launch without confirmation", bytes(LaunchBody{false}), R"({"confirmExternal":false})"},
      {"launch", bytes(LaunchBody{true}), R"({"confirmExternal":true})"},
      {"bulk", bytes(BulkLeadsBody{QStringLiteral("pause"), {QStringLiteral("l1")}}),
       R"({"action":"pause","leadIds":["l1"]})"},
      {"move", bytes(MoveLeadsBody{{}, QStringLiteral("c2")}),
       R"({"leadIds":[],"toCampaignId":"c2"})"},
      {"restore", bytes(LeadIdsBody{{QStringLiteral("l1"), QStringLiteral("l2")}}),
       R"({"leadIds":["l1","l2"]})"},
      {"lead patch without columns", bytes(LeadPatchBody{}), R"({"data":{}})"},
      {"subsequence", bytes(SubsequenceBody{QStringLiteral("Follow-up"), {}}),
       R"({"name":"Follow-up","trigger":{"labels":[]}})"},
  };
  for (const BodyCase &c : cases)
    EXPECT_EQ(c.encode(), QByteArray(c.json)) << c.label;
}

TEST(AddLeadsBody, KeysAreWrittenAsTheirNames) {
  // The order must match the list of expected texts below, since the two lists are compared
  // position by position.
  const QList<const char *> keys{AddLeadsBody::Keys::source,
                                 AddLeadsBody::Keys::listId,
                                 AddLeadsBody::Keys::csv,
                                 AddLeadsBody::Keys::fileName,
                                 AddLeadsBody::Keys::email,
                                 AddLeadsBody::Keys::data,
                                 AddLeadsBody::Keys::dedupe,
                                 AddLeadsBody::Keys::leadIds,
                                 AddLeadsBody::Keys::allowOtherCampaigns};
  QStringList texts;
  // Converted to QString so that the comparison is on the text and not on the pointers.
  for (const char *key : keys)
    texts.append(QString::fromLatin1(key));
  EXPECT_EQ(texts, (QStringList{"source", "listId", "csv", "fileName", "email", "data", "dedupe",
                                "leadIds", "allowOtherCampaigns"}));
}

TEST(StepIn, EqualOnlyWithTheSameVariantsInTheSameOrder) {
  const StepIn step{QStringLiteral("s1"), 1440, false, {variantA, newVariantB}};
  const StepIn same{QStringLiteral("s1"), 1440, false, {variantA, newVariantB}};
  // Same variants, other order: the order is part of the step's value.
  const StepIn swapped{QStringLiteral("s1"), 1440, false, {newVariantB, variantA}};
  const StepIn withoutId{std::nullopt, 1440, false, {variantA, newVariantB}};
  // An id that is set to an empty text is not the same as no id, just as the two are written
  // differently in the table above.
  const StepIn emptyId{QString(), 1440, false, {variantA, newVariantB}};
  EXPECT_EQ(step, same);
  EXPECT_EQ(qHash(step), qHash(same));
  EXPECT_NE(step, swapped);
  // Equality alone would not require different hashes. This holds only if the hash takes the
  // variants in order; adding up their hashes, for example, would give the same result for both.
  EXPECT_NE(qHash(step), qHash(swapped));
  EXPECT_NE(withoutId, emptyId);
  EXPECT_NE(qHash(withoutId), qHash(emptyId));

  // Changes one field of a copy, so a difference can come from nothing but the switch.
  VariantIn disabled = variantA;
  disabled.enabled = false;
  EXPECT_NE(disabled, variantA);
  EXPECT_NE(qHash(disabled), qHash(variantA));
}

TEST(SpintaxOut, DecodesItsTextAndIgnoresTheRest) {
  EXPECT_TRUE(test::roundTrips<SpintaxOut>(R"({"text":"{Hi|Hey} there"})"));
  // Unknown keys beside the text do not disturb decoding.
  const auto out = JSONCoding::decode<SpintaxOut>(R"({"text":"{Hi|Hey}","model":"x","n":1})");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, SpintaxOut{QStringLiteral("{Hi|Hey}")});
  // Missing, null, a number and a key in the wrong case: each must be reported at "text". The last
  // one shows that keys are matched with their case, so "Text" counts as missing.
  for (const char *bad : {"{}", R"({"text":null})", R"({"text":3})", R"({"Text":"x"})"}) {
    const auto failed = JSONCoding::decode<SpintaxOut>(bad);
    ASSERT_FALSE(failed) << bad;
    EXPECT_EQ(failed.error().path, "text") << bad;
  }
}

} // namespace campaignbodiestest
} // namespace vto
