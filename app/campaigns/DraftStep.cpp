/*
 * Converts a campaign's sequence to editable drafts and back to the service's input.
 * `fromCampaign` sorts and copies the stored steps, giving each draft a fresh key, and `inputsOf`
 * drops the keys again. The hashes cover the same fields as the defaulted equality.
 */
#include "campaigns/DraftStep.h"

#include "models/campaigns/Campaign.h"
#include "models/campaigns/StepIn.h"

#include <QHashFunctions>

#include <algorithm>

namespace vto {

VariantIn DraftVariant::input() const {
  return VariantIn{id, label, subject, body, weight, enabled};
}

StepIn DraftStep::input() const {
  StepIn step;
  step.id = id;
  step.delayMinutes = delayMinutes;
  step.sameThread = sameThread;
  step.variants.reserve(variants.size());
  for (const DraftVariant &variant : variants) {
    step.variants.append(variant.input());
  }
  return step;
}

// Both ids stay absent, which marks the step and its variant as not yet stored.
DraftStep DraftStep::blank() {
  DraftStep step;
  step.key = QUuid::createUuid();
  step.delayMinutes = 0;
  step.sameThread = true;
  DraftVariant variant;
  variant.key = QUuid::createUuid();
  variant.label = QStringLiteral("A");
  variant.weight = 1;
  variant.enabled = true;
  step.variants.append(variant);
  return step;
}

QList<DraftStep> DraftStep::fromCampaign(const Campaign &campaign) {
  // A copy, because the campaign is const and the sort works in place.
  QList<CampaignStep> steps = campaign.stepList();
  sortCampaignSteps(steps);
  QList<DraftStep> drafts;
  drafts.reserve(steps.size());
  for (const CampaignStep &step : steps) {
    DraftStep draft;
    // New on every call, so two conversions of the same campaign never compare equal.
    draft.key = QUuid::createUuid();
    draft.id = step.id;
    draft.delayMinutes = step.delayMinutes;
    draft.sameThread = step.sameThread;
    for (const CampaignVariant &variant : step.variants) {
      draft.variants.append(DraftVariant{QUuid::createUuid(), variant.id, variant.label,
                                         variant.subject, variant.body, variant.weight,
                                         variant.enabled});
    }
    drafts.append(std::move(draft));
  }
  // Callers can count on at least one step.
  if (drafts.isEmpty()) {
    drafts.append(blank());
  }
  return drafts;
}

QList<StepIn> inputsOf(const QList<DraftStep> &steps) {
  QList<StepIn> inputs;
  inputs.reserve(steps.size());
  for (const DraftStep &step : steps) {
    inputs.append(step.input());
  }
  return inputs;
}

void sortCampaignSteps(QList<CampaignStep> &steps) {
  // Steps A, B, C at positions 2, 1, 1 become B, C, A.
  std::stable_sort(steps.begin(), steps.end(), [](const CampaignStep &a, const CampaignStep &b) {
    return a.position < b.position;
  });
}

size_t qHash(const DraftVariant &variant, size_t seed) {
  // `has_value` is hashed too, since an absent id and an empty one are unequal yet give the same
  // string.
  return qHashMulti(seed, variant.key, variant.id.value_or(QString()), variant.id.has_value(),
                    variant.label, variant.subject, variant.body, variant.weight, variant.enabled);
}

size_t qHash(const DraftStep &step, size_t seed) {
  size_t variants = 0;
  for (const DraftVariant &variant : step.variants) {
    // Each hash seeds the next, so the order of the variants counts; no variants gives 0.
    variants = qHash(variant, variants);
  }
  return qHashMulti(seed, step.key, step.id.value_or(QString()), step.id.has_value(),
                    step.delayMinutes, step.sameThread, variants, step.shown);
}

} // namespace vto
