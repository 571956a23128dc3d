/*
 * Holds campaign and lead statuses to the label and badge tone each raw string gives, and to the
 * way they pass through JSON. Each table row builds a status from its string and compares both
 * outputs. Words outside the known ones still decode, keep their text and get a title made from
 * it, so the tables mix known, unknown, miscased and empty words.
 */
#include "models/campaigns/CampaignStatus.h"
#include "api/JSONCoding.h"

#include <gtest/gtest.h>

namespace vto {
namespace campaignstatustest {

// Serves both status types, since each is built from one string and answers with a label and a
// tone.
struct WordsCase {
  QString rawValue;
  QString label;
  BadgeTone tone;
};

TEST(CampaignStatus, LabelAndToneOfKnownAndUnknownStates) {
  // Unknown words show how a title is made: underscores become spaces and just the first letter is
  // raised, so ALL_CAPS keeps its capitals. Raising ß gives two letters, which is why ßtate
  // becomes SState, one character longer.
  const WordsCase cases[] = {
      {"draft", "Draft", BadgeTone::neutral},
      {"running", "Running", BadgeTone::info},
      {"paused", "Paused", BadgeTone::warning},
      {"completed", "Completed", BadgeTone::success},
      {"archived", "Archived", BadgeTone::neutral},
      {"needs_review", "Needs review", BadgeTone::neutral},
      // Compared exactly: a capital R is no running campaign, only its own title.
      {"Running", "Running", BadgeTone::neutral},
      {"ALL_CAPS", "ALL CAPS", BadgeTone::neutral},
      {"", "", BadgeTone::neutral},
      {"ßtate", "SState", BadgeTone::neutral},
  };
  for (const WordsCase &c : cases) {
    const CampaignStatus status(c.rawValue);
    EXPECT_EQ(status.label(), c.label) << qPrintable(c.rawValue);
    EXPECT_EQ(status.tone(), c.tone) << qPrintable(c.rawValue);
  }
}

TEST(LeadStatus, LabelAndToneOfKnownAndUnknownStates) {
  // Active with a capital misses the known word active, so it reads Active in neutral, not In
  // sequence in info.
  const WordsCase cases[] = {
      {"queued", "Queued", BadgeTone::neutral},
      {"active", "In sequence", BadgeTone::info},
      {"paused", "Paused", BadgeTone::warning},
      // The same word as a campaign's, with a lead's own words.
      {"completed", "Finished", BadgeTone::brand},
      {"replied", "Replied", BadgeTone::success},
      {"bounced", "Bounced", BadgeTone::danger},
      {"unsubscribed", "Unsubscribed", BadgeTone::warning},
      {"stopped", "Stopped", BadgeTone::neutral},
      {"waiting_on_reply", "Waiting on reply", BadgeTone::neutral},
      {"needs_review", "Needs review", BadgeTone::neutral},
      {"Active", "Active", BadgeTone::neutral},
      {"ALL_CAPS", "ALL CAPS", BadgeTone::neutral},
      {"", "", BadgeTone::neutral},
  };
  for (const WordsCase &c : cases) {
    const LeadStatus status(c.rawValue);
    EXPECT_EQ(status.label(), c.label) << qPrintable(c.rawValue);
    EXPECT_EQ(status.tone(), c.tone) << qPrintable(c.rawValue);
  }
}

TEST(LeadStatus, AllListsTheEightStatesQueuedFirst) {
  const QList<LeadStatus> &all = LeadStatus::all();
  ASSERT_EQ(all.size(), 8);
  // The order is part of the check, since list equality compares position by position.
  const QList<LeadStatus> expected{
      LeadStatus::queued,  LeadStatus::active,  LeadStatus::paused,       LeadStatus::completed,
      LeadStatus::replied, LeadStatus::bounced, LeadStatus::unsubscribed, LeadStatus::stopped};
  EXPECT_EQ(all, expected);
  EXPECT_EQ(all.front().rawValue, "queued");
  EXPECT_EQ(all.back().rawValue, "stopped");
}

TEST(CampaignStatus, AnyStringDecodesAndGoesBackUnchangedAnythingElseFails) {
  const auto unknown = JSONCoding::decode<CampaignStatus>(R"("needs_review")");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->rawValue, "needs_review");
  EXPECT_EQ(*JSONCoding::encode(unknown->toJson()), R"("needs_review")");
  EXPECT_NE(*unknown, CampaignStatus::draft);
  // Null counts as a wrong type here, not as a missing status, and must fail for both status
  // types.
  for (const char *notAString : {"null", "3", "true", "[]", "{}"}) {
    EXPECT_FALSE(JSONCoding::decode<CampaignStatus>(notAString)) << notAString;
    EXPECT_FALSE(JSONCoding::decode<LeadStatus>(notAString)) << notAString;
  }
}

} // namespace campaignstatustest
} // namespace vto
