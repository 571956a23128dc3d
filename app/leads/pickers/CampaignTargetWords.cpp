#include "leads/pickers/CampaignTargetWords.h"

#include "api/Format.h"
#include "models/leads/LeadSearch.h"

namespace vto {

QString campaignTargetWords(const LeadTarget &target) {
  if (const auto *ids = std::get_if<LeadTarget::Ids>(&target.value)) {
    const qint64 count = ids->ids.size();
    return Format::num(count) +
           (count == 1 ? QStringLiteral(" selected lead") : QStringLiteral(" selected leads"));
  }
  const auto &filter = std::get<LeadTarget::Filter>(target.value);
  if (filter.first) {
    // Plural even for one: "first 1" reads as a number of selected leads.
    return Format::num(*filter.first) + QStringLiteral(" selected leads");
  }
  return QStringLiteral("the matching leads");
}

} // namespace vto
