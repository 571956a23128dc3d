/*
 * Keeps a campaign's running totals by folding one answer after another into them, and hashes a
 * total over the same seven fields that its equality compares, so equal sums hash alike.
 */
#include "leads/LeadAddOutcomes.h"

#include "api/Saturating.h"
#include "models/campaigns/AddLeadsResult.h"

#include <QHashFunctions>

namespace vto {

void CampaignAddSum::add(const AddLeadsResult &answer) {
  const AddLeadsResult::Skipped &skipped = answer.skipped;
  added = saturatingAdd(added, answer.added);
  alreadyInCampaign = saturatingAdd(alreadyInCampaign, skipped.alreadyInCampaign);
  inOtherCampaign = saturatingAdd(inOtherCampaign, skipped.inOtherCampaign);
  inList = saturatingAdd(inList, skipped.inList);
  suppressed = saturatingAdd(suppressed, skipped.suppressed);
  // The inner sum saturates too, so two large counts cannot overflow before they reach the total.
  invalid = saturatingAdd(invalid, saturatingAdd(skipped.invalid, skipped.duplicateInFile));
}

size_t qHash(const CampaignAddSum &sum, size_t seed) {
  return qHashMulti(seed, sum.added, sum.alreadyInCampaign, sum.inOtherCampaign, sum.inList,
                    sum.suppressed, sum.invalid, sum.total);
}

} // namespace vto
