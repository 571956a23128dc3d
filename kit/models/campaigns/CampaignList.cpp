/*
 * Maps the rows of the campaigns page and their list to JSON keys, and works out how full a row's
 * progress bar is from two of its counters.
 */
#include "models/campaigns/CampaignList.h"

#include "api/RecordFields.h"

#include <algorithm>

namespace vto {

double CampaignSummary::progress() const {
  // Keeps the division below from running with zero or a negative total.
  if (leads <= 0)
    return 0;
  // Both counts become double before dividing, as whole-number division would drop the fraction.
  // 30 of 120 gives 0.25, 130 of 120 is held at 1, and -5 of 120 at 0.
  return std::clamp(double(done.value_or(0)) / double(leads), 0.0, 1.0);
}

VTO_RECORD_FIELDS(CampaignSummary, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name), field("status", &Self::status),
                  field("senders", &Self::senders), field("steps", &Self::steps),
                  field("leads", &Self::leads), field("done", &Self::done),
                  field("sent", &Self::sent), field("replied", &Self::replied),
                  field("positive", &Self::positive), field("bounced", &Self::bounced),
                  field("launchedAt", &Self::launchedAt), field("createdAt", &Self::createdAt),
                  field("tags", &Self::tags), field("version", &Self::version),
                  field("archivedAt", &Self::archivedAt));

VTO_RECORD_FIELDS(CampaignList, field("items", &Self::items),
                  field("archivedCount", &Self::archivedCount));

} // namespace vto
