/*
 * Maps a subsequence trigger to JSON with the single key "labels".
 */
#include "models/campaigns/CampaignTrigger.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(CampaignTrigger, field("labels", &Self::labels));

} // namespace vto
