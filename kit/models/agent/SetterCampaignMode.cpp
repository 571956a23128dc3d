/*
 * Maps the campaign mode records and the body that sets a mode to their JSON keys.
 */
#include "models/agent/SetterCampaignMode.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(SetterCampaignMode, field("campaignId", &Self::campaignId),
                  field("mode", &Self::mode));

VTO_RECORD_FIELDS(SetterCampaignModes, field("items", &Self::items));

// Without writesNull an absent mode would be left out instead of sent as null.
VTO_BODY_FIELDS(SetterModeBody, field("mode", &Self::mode).writesNull());
VTO_RECORD_HASH(SetterModeBody)

} // namespace vto
