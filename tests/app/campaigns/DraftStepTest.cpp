/*
 * Checks how a campaign's steps become the editable drafts of a sequence, and when those drafts
 * count as unsaved. Steps are sorted by position and copied into drafts with fresh keys;
 * `resetDrafts` loads them into the store's sequence and `setSteps` replaces them with an edited
 * copy. Keys and the variant on show are local to the editor, so they affect neither the input
 * that is sent nor `isDirty`.
 */
#include "CampaignFixture.h"

namespace vto::test {
namespace draftsteptest {

QStringList idsOf(const QList<CampaignStep> &steps) {
  QStringList ids;
  for (const CampaignStep &s : steps) {
    ids << s.id;
  }
  return ids;
}

// The sort has to be stable. With c at 2, a at 1, d at 2 and b at 1, a stays ahead of b and c
// ahead of d, which gives a, b, c, d.
TEST(DraftStep, SortingByPositionKeepsTheServicesOrderAmongEqualPositions) {
  struct Case {
    const char *name;
    QList<CampaignStep> steps;
    QStringList sorted;
  };
  const QList<Case> cases{
      {"in order", {step("a", 1), step("b", 2)}, {"a", "b"}},
      {"reversed", {step("b", 2), step("a", 1)}, {"a", "b"}},
      {"ties keep their order",
       {step("c", 2), step("a", 1), step("d", 2), step("b", 1)},
       {"a", "b", "c", "d"}},
      {"none", {}, {}},
  };
  // Taken by value because the sort works in place and the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    sortCampaignSteps(c.steps);
    EXPECT_EQ(idsOf(c.steps), c.sorted);
  }
}

TEST(DraftStep, DraftsMirrorTheSortedStepsWithFreshKeys) {
  Campaign campaign = wholeCampaign();
  // Reversed input proves that `fromCampaign` sorts by itself: c1-s1 must still come out first.
  std::reverse(campaign.steps->begin(), campaign.steps->end());
  const QList<DraftStep> drafts = DraftStep::fromCampaign(campaign);
  ASSERT_EQ(drafts.size(), 2);
  EXPECT_EQ(drafts[0].id, QStringLiteral("c1-s1"));
  EXPECT_EQ(drafts[0].delayMinutes, 1440);
  EXPECT_EQ(drafts[0].variants.size(), 2);
  EXPECT_EQ(drafts[0].variants[1].label, QStringLiteral("B"));
  EXPECT_EQ(drafts[0].variants[1].id, QStringLiteral("c1-s1-B"));
  EXPECT_EQ(drafts[0].shown, 0);
  EXPECT_NE(drafts[0].key, drafts[1].key);
  EXPECT_NE(drafts[0].variants[0].key, drafts[0].variants[1].key);
  // Keys are made anew on each conversion, so they can't be used to match drafts across a rebuild.
  EXPECT_NE(DraftStep::fromCampaign(campaign)[0].key, drafts[0].key);
  // The input drops the key and the variant shown.
  const StepIn input = drafts[0].input();
  EXPECT_EQ(input.id, QStringLiteral("c1-s1"));
  EXPECT_EQ(input.variants[0],
            (VariantIn{QStringLiteral("c1-s1-A"), QStringLiteral("A"), QStringLiteral("Subject A"),
                       QStringLiteral("Body A"), 1, true}));
}

TEST(DraftStep, ACampaignWithoutStepsGetsOneBlankStepThatCountsAsUnsaved) {
  // `steps` is optional, and an absent list must behave like an empty one.
  for (const bool listSent : {true, false}) {
    SCOPED_TRACE(listSent ? "an empty list" : "no list");
    Campaign campaign =
        bareCampaign(QStringLiteral("c1"), QStringLiteral("New"), CampaignStatus::draft);
    if (listSent) {
      campaign.steps = QList<CampaignStep>{};
    }
    CampaignStore store(QStringLiteral("c1"));
    store.sequence()->resetDrafts(campaign);
    ASSERT_EQ(store.sequence()->steps().size(), 1);
    const DraftStep &blank = store.sequence()->steps().first();
    // A missing id marks a step that did not come from the campaign.
    EXPECT_FALSE(blank.id);
    EXPECT_EQ(blank.delayMinutes, 0);
    EXPECT_TRUE(blank.sameThread);
    ASSERT_EQ(blank.variants.size(), 1);
    EXPECT_EQ(blank.variants[0].label, QStringLiteral("A"));
    EXPECT_EQ(blank.variants[0].weight, 1);
    EXPECT_TRUE(blank.variants[0].enabled);
    EXPECT_TRUE(blank.variants[0].subject.isEmpty());
    // The blank step differs from the empty campaign, so it is dirty at once, yet the save state
    // still reads saved: the two are tracked apart.
    EXPECT_TRUE(store.sequence()->isDirty());
    EXPECT_EQ(store.sequence()->saveState(), CampaignSequence::SaveState::saved());
  }
}

TEST(DraftStep, OnlyWhatIsSentMakesDraftsDirty) {
  CampaignStore store(QStringLiteral("c1"));
  store.sequence()->resetDrafts(wholeCampaign());
  EXPECT_FALSE(store.sequence()->isDirty());
  struct Case {
    const char *name;
    std::function<void(QList<DraftStep> &)> edit;
    bool dirty;
  };
  const QList<Case> cases{
      {"the variant shown", [](auto &s) { s[0].shown = 1; }, false},
      {"a fresh key", [](auto &s) { s[1].key = QUuid::createUuid(); }, false},
      {"a subject", [](auto &s) { s[0].variants[1].subject += QStringLiteral("!"); }, true},
      {"a delay", [](auto &s) { s[1].delayMinutes = 60; }, true},
      {"the order of steps", [](auto &s) { s.swapItemsAt(0, 1); }, true},
      {"a new variant", [](auto &s) { s[1].variants.append(DraftVariant{}); }, true},
  };
  // Each case edits a fresh copy of this list, so one case's change can't make the next one dirty.
  // Setting an equal list again has to read as clean.
  const QList<DraftStep> saved = store.sequence()->steps();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QList<DraftStep> edited = saved;
    c.edit(edited);
    store.sequence()->setSteps(edited);
    EXPECT_EQ(store.sequence()->isDirty(), c.dirty);
  }
}

TEST(DraftStep, ARebuildKeepsEachStepsVariantChoiceByPositionAndZeroWithoutVariants) {
  CampaignStore store(QStringLiteral("c1"));
  store.sequence()->resetDrafts(wholeCampaign());
  QList<DraftStep> edited = store.sequence()->steps();
  // The second variant is a choice that differs from the default of 0, so keeping it can be told
  // from resetting it.
  edited[0].shown = 1;
  edited[1].shown = 0;
  store.sequence()->setSteps(edited);

  Campaign next = wholeCampaign();
  (*next.steps)[1].variants = {}; // the second step lost its variants
  // Position 3 had no draft before the rebuild, so there is no earlier choice to carry over.
  next.steps->append(step(QStringLiteral("c1-s3"), 3, {"A", "B", "C"}));
  store.sequence()->resetDrafts(next);
  ASSERT_EQ(store.sequence()->steps().size(), 3);
  EXPECT_EQ(store.sequence()->steps()[0].shown, 1);
  EXPECT_EQ(store.sequence()->steps()[1].shown, 0) << "no variant to show, and never -1";
  EXPECT_EQ(store.sequence()->steps()[2].shown, 0) << "a new step starts at its first variant";
}

} // namespace draftsteptest
} // namespace vto::test
