/*
 * Maps the sequence, sender and counter records to their JSON keys and defines the shared zero
 * counters. The records nest: a step holds variants, both may hold a Stats4, and CampaignStats
 * holds a LeadCounts, so a change to an inner table also changes the JSON of the records around
 * it.
 */
#include "models/campaigns/CampaignStep.h"

#include "api/RecordFields.h"

namespace vto {

// Takes its zeros from the member defaults. It is defined outside the struct because Stats4 is
// still incomplete within its own body, where a static member of that type can only be declared.
const Stats4 Stats4::zero{};

VTO_RECORD_FIELDS(Stats4, field("sent", &Self::sent), field("replied", &Self::replied),
                  field("positive", &Self::positive), field("bounced", &Self::bounced));

// `stats` is optional, so a variant without counters stays distinct from one whose four counters
// are 0.
VTO_RECORD_FIELDS(CampaignVariant, field("id", &Self::id), field("label", &Self::label),
                  field("subject", &Self::subject), field("body", &Self::body),
                  field("weight", &Self::weight), field("enabled", &Self::enabled),
                  field("stats", &Self::stats));

VTO_RECORD_FIELDS(CampaignStep, field("id", &Self::id), field("position", &Self::position),
                  field("delayMinutes", &Self::delayMinutes),
                  field("sameThread", &Self::sameThread), field("variants", &Self::variants),
                  field("stats", &Self::stats));

// The identity travels as "mailboxId"; id() is only an accessor and has no key of its own.
VTO_RECORD_FIELDS(CampaignSender, field("mailboxId", &Self::mailboxId),
                  field("address", &Self::address), field("displayName", &Self::displayName),
                  field("status", &Self::status), field("ready", &Self::ready),
                  field("reason", &Self::reason), field("capToday", &Self::capToday),
                  field("rampToday", &Self::rampToday), field("sentToday", &Self::sentToday),
                  field("viaTag", &Self::viaTag), field("signature", &Self::signature));

// `total` has its own key and is not summed from the eight states, so nothing here makes them
// agree.
VTO_RECORD_FIELDS(LeadCounts, field("total", &Self::total), field("queued", &Self::queued),
                  field("active", &Self::active), field("paused", &Self::paused),
                  field("completed", &Self::completed), field("replied", &Self::replied),
                  field("bounced", &Self::bounced), field("unsubscribed", &Self::unsubscribed),
                  field("stopped", &Self::stopped));

// "replied" and "bounced" occur twice in this JSON: inside "leads" as counts of leads, and at this
// level as separate campaign counters.
VTO_RECORD_FIELDS(CampaignStats, field("leads", &Self::leads), field("sent", &Self::sent),
                  field("delivered", &Self::delivered), field("bounced", &Self::bounced),
                  field("replied", &Self::replied), field("positive", &Self::positive),
                  field("scheduled", &Self::scheduled), field("failed", &Self::failed));

} // namespace vto
