/*
 * Covers reading preview, test email and subsequence records from JSON and writing them back,
 * along with the small decisions they make. Three complete answers at the top feed the round
 * trips, the cases that change a key and the strict check of every key. The rest asks the records
 * for something worked out: whether a test email has finished, which variables are custom, which
 * remarks a variant has and which variant a step shows. Records for those are partly decoded,
 * partly filled by hand.
 */
#include "CampaignFixtures.h"
#include "api/JSONCoding.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/Subsequence.h"
#include "models/campaigns/TestEmail.h"
#include "support/RecordChecks.h"

#include <gtest/gtest.h>

namespace vto {
namespace previewrecordstest {

using namespace test::campaigns;

// Step 1 has an unpicked variant with two warnings and a picked one with an empty subject and
// none; step 2 has no variants. The three variables cover standard true, false and absent. Later
// tests count on these positions and values.
const QByteArray fullPreview =
    R"({"lead":{"data":{"city":"Oslo","n":[1,{"k":null}]},"email":"ann@acme.test","id":"l1"},)"
    R"("sender":{"address":"bo@acme.test","displayName":"Bo"},)"
    R"("steps":[{"position":1,"variants":[)"
    R"({"body":"Hello Ann","label":"A","picked":false,"position":1,"subject":"Hi Ann",)"
    R"("warnings":["variant is off","Missing {{city}}"]},)"
    R"({"body":"Hey","label":"B","picked":true,"position":2,"subject":"","warnings":[]}]},)"
    R"({"position":2,"variants":[]}],)"
    R"("variables":[{"description":"First name","name":"firstName","standard":true,"value":"Ann"},)"
    R"({"name":"city","standard":false,"value":"Oslo"},{"name":"plan"}]})";
const QByteArray fullTest = R"({"error":"e","from":"bo@acme.test","id":"t1","state":"failed",)"
                            R"("subject":"Hi","to":"me@acme.test","warnings":["w"]})";
const QByteArray fullSubsequence =
    R"({"createdAt":"c","id":"c9","leads":4,"name":"Interested","number":13,"replied":1,)"
    R"("sent":6,"status":"running","steps":2,"trigger":{"labels":["interested"]},"version":3})";

TEST(PreviewRecords, FullAndRequiredOnlyAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<PreviewResponse>(fullPreview));
  EXPECT_TRUE(test::roundTrips<PreviewResponse>(R"({"steps":[]})"));
  EXPECT_TRUE(test::roundTrips<PreviewResponse::Lead>(R"({"email":"e"})"));
  // A name alone is enough for a variable; the absent standard must not come back as false.
  EXPECT_TRUE(test::roundTrips<PreviewResponse::Variable>(R"({"name":"x"})"));
  EXPECT_TRUE(test::roundTrips<TestEmail>(fullTest));
  EXPECT_TRUE(test::roundTrips<TestEmail>(R"({"id":"t1","state":"queued"})"));
  EXPECT_TRUE(test::roundTrips<Subsequence>(fullSubsequence));
  EXPECT_TRUE(test::roundTrips<Subsequence>(R"({"id":"c9","name":"n","status":"draft"})"));
  EXPECT_TRUE(test::roundTrips<SubsequenceList>("{\"items\":[" + fullSubsequence + "]}"));
  EXPECT_TRUE(test::roundTrips<SubsequenceList>(R"({"items":[]})"));
}

// Each case becomes a test of its own, so one wrong path doesn't hide the others.
class PreviewDecoding : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(PreviewDecoding, FailsAtTheRightKeyOrDecodes) {
  checkDecodeCase(GetParam());
}

// Paths name the deepest key at fault, with list positions from 0, so steps[0].variants[1] is the
// second variant although its own position says 2. Warnings are required on a variant, where null
// fails as well, but optional on a test email. Removing three keys takes three nested with()
// calls, one for each.
INSTANTIATE_TEST_SUITE_P(
    PreviewTestSubsequences, PreviewDecoding,
    ::testing::Values(
        DecodeCase{"WithoutSteps", decoding<PreviewResponse>(with(fullPreview, "steps", {})),
                   "steps"},
        DecodeCase{"WithoutLeadSenderVariables",
                   decoding<PreviewResponse>(with(with(with(fullPreview, "lead", {}), "sender", {}),
                                                  "variables", {})),
                   nullptr},
        DecodeCase{
            "VariantWithoutWarnings",
            decoding<PreviewResponse>(with(fullPreview, "steps[0].variants[1].warnings", {})),
            "steps[0].variants[1].warnings"},
        DecodeCase{"VariantNullWarnings",
                   decoding<PreviewResponse>(with(fullPreview, "steps[0].variants[0].warnings",
                                                  QJsonValue())),
                   "steps[0].variants[0].warnings"},
        DecodeCase{"VariantNullPicked",
                   decoding<PreviewResponse>(with(fullPreview, "steps[0].variants[0].picked",
                                                  QJsonValue())),
                   "steps[0].variants[0].picked"},
        DecodeCase{"StepWithoutPosition",
                   decoding<PreviewResponse>(with(fullPreview, "steps[1].position", {})),
                   "steps[1].position"},
        DecodeCase{"LeadWithoutEmail",
                   decoding<PreviewResponse>(with(fullPreview, "lead.email", {})), "lead.email"},
        DecodeCase{"SenderWithoutAddress",
                   decoding<PreviewResponse>(with(fullPreview, "sender.address", {})),
                   "sender.address"},
        DecodeCase{"VariableStandardAsText",
                   decoding<PreviewResponse>(with(fullPreview, "variables[0].standard", "yes")),
                   "variables[0].standard"},
        DecodeCase{"TestWithoutState", decoding<TestEmail>(with(fullTest, "state", {})), "state"},
        DecodeCase{"TestFailedWithoutError", decoding<TestEmail>(with(fullTest, "error", {})),
                   nullptr},
        DecodeCase{"TestWarningsNotAList", decoding<TestEmail>(with(fullTest, "warnings", "w")),
                   "warnings"},
        DecodeCase{"SubsequenceWithoutTrigger",
                   decoding<Subsequence>(with(fullSubsequence, "trigger", {})), nullptr},
        DecodeCase{"SubsequenceUnknownStatusKept",
                   decoding<Subsequence>(with(fullSubsequence, "status", "scheduled")), nullptr},
        DecodeCase{"SubsequenceNullStatusFailsTheList",
                   decoding<SubsequenceList>("{\"items\":[" +
                                             with(fullSubsequence, "status", QJsonValue()) + "]}"),
                   "items[0].status"},
        DecodeCase{"ListWithoutItems", decoding<SubsequenceList>("{}"), "items"}),
    caseName);

TEST(TestEmail, OnlyTheThreeExactFinalStatesFinish) {
  struct Case {
    const char *state;
    bool finished;
  };
  // The word unknown ends a test email just as sent and failed do. Case and blanks count, so
  // FAILED and " sent" are not final.
  const Case cases[] = {{"sent", true},   {"failed", true},  {"unknown", true},
                        {"Sent", false},  {"queued", false}, {"sending", false},
                        {" sent", false}, {"", false},       {"FAILED", false}};
  for (const Case &c : cases) {
    // Filled by position, with the id first and the state second; the other five members stay
    // empty. A member added or moved ahead of the state would shift the values.
    const TestEmail test{QStringLiteral("t"), QString::fromUtf8(c.state), {}, {}, {}, {}, {}};
    EXPECT_EQ(test.isFinished(), c.finished) << '"' << c.state << '"';
  }
}

TEST(PreviewResponse, CustomVariablesAreTheOnesNotMarkedStandard) {
  const auto preview = JSONCoding::decode<PreviewResponse>(fullPreview);
  ASSERT_TRUE(preview);
  // city says standard false and plan doesn't say at all; both count as custom, in the order they
  // arrive.
  EXPECT_EQ(preview->customVariables(), (QList<QString>{"city", "plan"}));
  EXPECT_EQ(preview->variables->at(2).id(), "plan");
  // Without a variables key the answer is an empty list, not a failure.
  const auto bare = JSONCoding::decode<PreviewResponse>(R"({"steps":[]})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->customVariables().isEmpty());
}

TEST(PreviewResponse, RemarksLeaveOutTheVariantIsOffNote) {
  const auto preview = JSONCoding::decode<PreviewResponse>(fullPreview);
  ASSERT_TRUE(preview);
  // Variant A has two warnings, and just the one that isn't the off note is left.
  EXPECT_EQ(preview->steps.at(0).variants.at(0).remarks(), (QList<QString>{"Missing {{city}}"}));
  PreviewResponse::Variant off;
  off.warnings = {QStringLiteral("variant is off")};
  EXPECT_TRUE(off.remarks().isEmpty());
  // A capital V or a trailing blank makes it another text, so both are kept.
  off.warnings = {QStringLiteral("Variant is off"), QStringLiteral("variant is off ")};
  EXPECT_EQ(off.remarks().size(), 2);
}

TEST(PreviewResponse, StepShowsTheEditedLabelElseThePickedElseTheFirst) {
  // Sets the label and the picked flag, the two members these rows vary.
  auto variant = [](const char *label, bool picked) {
    PreviewResponse::Variant v;
    v.label = QString::fromUtf8(label);
    v.picked = picked;
    return v;
  };
  struct Case {
    const char *label;
    QList<PreviewResponse::Variant> variants;
    QString edited;
    const char *shown; // nullptr: nothing to show
  };
  // Three rules in turn: the variant whose label equals edited, then the picked one, then the
  // first. With A and B and edited C, no label fits, so a picked B is shown, or A if none is
  // picked. Lowercase a doesn't match A, which sends that row on to B.
  const Case cases[] = {
      {"edited label wins over picked", {variant("A", false), variant("B", true)}, "A", "A"},
      {"else the picked one", {variant("A", false), variant("B", true)}, "C", "B"},
      {"else the first", {variant("A", false), variant("B", false)}, "C", "A"},
      {"labels compared exactly", {variant("a", false), variant("B", true)}, "A", "B"},
      {"no variants", {}, "A", nullptr},
  };
  for (const Case &c : cases) {
    PreviewResponse::Step step;
    step.position = 1;
    step.variants = c.variants;
    const auto shown = step.shownVariant(c.edited);
    // Only the step without variants shows nothing; its row ends here because there is no label to
    // read.
    if (!c.shown) {
      EXPECT_FALSE(shown) << c.label;
      continue;
    }
    ASSERT_TRUE(shown) << c.label;
    EXPECT_EQ(shown->label, c.shown) << c.label;
  }
}

// Every key of every record: a required one missing or null fails there, an optional one
// missing or null decodes, and any key of another type (or 1.5 for a whole number) fails there.
TEST(PreviewRecords, EveryKeyDecodesStrictly) {
  // All six keys of a variant are required, so this text also serves as its shortest form.
  const QByteArray variant = R"({"body":"b","label":"A","picked":false,"position":1,)"
                             R"("subject":"s","warnings":["w"]})";
  const QByteArray variable = R"({"description":"d","name":"x","standard":true,"value":"v"})";
  EXPECT_TRUE(test::strictAtEveryKey<PreviewResponse>(fullPreview, R"({"steps":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<PreviewResponse::Lead>(
      R"({"data":{"city":"Oslo"},"email":"e","id":"l1"})", R"({"email":"e"})"));
  EXPECT_TRUE(test::strictAtEveryKey<PreviewResponse::Sender>(
      R"({"address":"a","displayName":"Bo"})", R"({"address":"a"})"));
  // An empty variants list is valid, but the key itself can't be left out.
  EXPECT_TRUE(test::strictAtEveryKey<PreviewResponse::Step>(R"({"position":1,"variants":[]})",
                                                            R"({"position":1,"variants":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<PreviewResponse::Variant>(variant, variant));
  EXPECT_TRUE(test::strictAtEveryKey<PreviewResponse::Variable>(variable, R"({"name":"x"})"));
  EXPECT_TRUE(test::strictAtEveryKey<TestEmail>(fullTest, R"({"id":"t1","state":"queued"})"));
  EXPECT_TRUE(test::strictAtEveryKey<Subsequence>(fullSubsequence,
                                                  R"({"id":"c9","name":"n","status":"draft"})"));
  // The list stays empty, as a subsequence's own keys are tried just above.
  EXPECT_TRUE(test::strictAtEveryKey<SubsequenceList>(R"({"items":[]})", R"({"items":[]})"));
}

} // namespace previewrecordstest
} // namespace vto
