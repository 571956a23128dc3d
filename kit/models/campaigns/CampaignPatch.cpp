/*
 * Lists the JSON keys of the bodies that create, change and launch a campaign or add a subsequence
 * to it.
 */
#include "models/campaigns/CampaignPatch.h"

#include "api/RecordFields.h"

namespace vto {

VTO_BODY_FIELDS(CreateCampaignBody, field("name", &Self::name));

VTO_BODY_FIELDS(CampaignPatch, field("name", &Self::name), field("schedule", &Self::schedule),
                field("dailyCapPerInbox", &Self::dailyCapPerInbox),
                field("gapSeconds", &Self::gapSeconds), field("stopOnReply", &Self::stopOnReply),
                field("senderMailboxIds", &Self::senderMailboxIds),
                field("settings", &Self::settings), field("tags", &Self::tags),
                field("trigger", &Self::trigger));

VTO_BODY_FIELDS(LaunchBody, field("confirmExternal", &Self::confirmExternal));

// The trigger is a plain member here, so a subsequence body always has one, while in CampaignPatch
// it is optional.
VTO_BODY_FIELDS(SubsequenceBody, field("name", &Self::name), field("trigger", &Self::trigger));

} // namespace vto
