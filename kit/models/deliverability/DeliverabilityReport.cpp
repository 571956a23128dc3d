/*
 * Ties the deliverability records to their JSON keys. The report gathers the pool, the inboxes and
 * the decision log, while the detail holds one inbox with its trend and decisions. Both use the
 * same inbox and decision records, so a key changed in one of those two lists changes both
 * answers.
 */
#include "models/deliverability/DeliverabilityReport.h"

#include "api/RecordFields.h"

namespace vto {

// The rates and scan texts are optionals: an inbox without a measurement holds no value, which is
// not the same as a rate of 0.
VTO_DECODED_FIELDS(DeliverabilityInbox, field("id", &Self::id), field("address", &Self::address),
                   field("provider", &Self::provider), field("stage", &Self::stage),
                   field("stageSince", &Self::stageSince), field("verdict", &Self::verdict),
                   field("reason", &Self::reason), field("lastScanAt", &Self::lastScanAt),
                   field("inboxRate", &Self::inboxRate), field("google", &Self::google),
                   field("microsoft", &Self::microsoft), field("spamRate", &Self::spamRate),
                   field("bounceRate", &Self::bounceRate), field("replyRate", &Self::replyRate),
                   field("n", &Self::n), field("z", &Self::z));

VTO_DECODED_FIELDS(DeliverabilityDecision, field("id", &Self::id),
                   field("mailboxId", &Self::mailboxId), field("address", &Self::address),
                   field("at", &Self::at), field("fromStage", &Self::fromStage),
                   field("toStage", &Self::toStage), field("action", &Self::action),
                   field("rule", &Self::rule), field("why", &Self::why),
                   field("executed", &Self::executed));

VTO_DECODED_FIELDS(DeliverabilityReport::Pool, field("inboxRate", &Self::inboxRate),
                   field("n", &Self::n));

VTO_DECODED_FIELDS(DeliverabilityReport, field("automatic", &Self::automatic),
                   field("lastScanAt", &Self::lastScanAt), field("pool", &Self::pool),
                   field("inboxes", &Self::inboxes), field("decisions", &Self::decisions));

// Here inboxRate is a plain double, not an optional as in the inbox and the pool, so a day cannot
// express that nothing was measured.
VTO_DECODED_FIELDS(DeliverabilityInboxDetail::Day, field("day", &Self::day),
                   field("inboxRate", &Self::inboxRate));

VTO_DECODED_FIELDS(DeliverabilityInboxDetail, field("inbox", &Self::inbox),
                   field("trend", &Self::trend), field("decisions", &Self::decisions));

} // namespace vto
