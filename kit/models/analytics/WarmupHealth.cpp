/*
 * Ties the members of the warm-up report and its two nested records to their JSON keys. The key
 * text is the contract with the service: a member can be renamed freely, its key cannot.
 */
#include "models/analytics/WarmupHealth.h"

#include "api/RecordFields.h"

namespace vto {

// plannedToday, inboxPct7d and readyReason are optional members, so a missing percentage stays
// distinct from 0 percent; the plain counters cannot show that difference.
VTO_RECORD_FIELDS(WarmupHealth::Account, field("id", &Self::id), field("address", &Self::address),
                  field("displayName", &Self::displayName), field("provider", &Self::provider),
                  field("role", &Self::role), field("status", &Self::status),
                  field("dailyCap", &Self::dailyCap), field("rampDay", &Self::rampDay),
                  field("plannedToday", &Self::plannedToday), field("sentToday", &Self::sentToday),
                  field("sent7d", &Self::sent7d), field("received7d", &Self::received7d),
                  field("failed7d", &Self::failed7d), field("placed7d", &Self::placed7d),
                  field("inbox7d", &Self::inbox7d), field("spam7d", &Self::spam7d),
                  field("rescued7d", &Self::rescued7d), field("inboxPct7d", &Self::inboxPct7d),
                  field("ready", &Self::ready), field("readyReason", &Self::readyReason),
                  field("health", &Self::health));

// "ready" is a number here, the count of ready mailboxes, while the same key in an account is a
// true or false value.
VTO_RECORD_FIELDS(WarmupHealth::Summary, field("healthy", &Self::healthy),
                  field("watch", &Self::watch), field("atRisk", &Self::atRisk),
                  field("off", &Self::off), field("ready", &Self::ready));

VTO_RECORD_FIELDS(WarmupHealth, field("items", &Self::items), field("summary", &Self::summary),
                  field("sample", &Self::sample));

} // namespace vto
