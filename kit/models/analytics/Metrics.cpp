/*
 * Maps two families of counters to JSON keys, each with a range total and a one-day form: Metrics
 * with MetricDay, and ActivityCounts with ActivityDay. The families name their sends differently,
 * "sent" in the first and "sends" in the second.
 */
#include "models/analytics/Metrics.h"

#include "api/RecordFields.h"

namespace vto {

// Takes its values from the default member initialisers, so a counter added with another default
// would change it.
const Metrics Metrics::zero{};

VTO_RECORD_FIELDS(Metrics, field("sent", &Self::sent), field("contacted", &Self::contacted),
                  field("newContacted", &Self::newContacted), field("opens", &Self::opens),
                  field("clicks", &Self::clicks), field("replies", &Self::replies),
                  field("autoReplies", &Self::autoReplies), field("bounces", &Self::bounces),
                  field("unsubscribes", &Self::unsubscribes),
                  field("opportunities", &Self::opportunities),
                  field("opportunityValue", &Self::opportunityValue),
                  field("interested", &Self::interested),
                  field("meetingsBooked", &Self::meetingsBooked),
                  field("meetingsCompleted", &Self::meetingsCompleted), field("won", &Self::won));

// contacted and bounces are optional here but plain numbers in Metrics, so a day can lack them.
VTO_RECORD_FIELDS(MetricDay, field("day", &Self::day), field("sent", &Self::sent),
                  field("contacted", &Self::contacted), field("opens", &Self::opens),
                  field("clicks", &Self::clicks), field("replies", &Self::replies),
                  field("bounces", &Self::bounces));

VTO_RECORD_FIELDS(ActivityCounts, field("sends", &Self::sends), field("replies", &Self::replies),
                  field("positive", &Self::positive), field("bounces", &Self::bounces),
                  field("unsubscribes", &Self::unsubscribes));

// The counters sit beside the day rather than in a nested ActivityCounts, so one added there must
// be added here too.
VTO_RECORD_FIELDS(ActivityDay, field("day", &Self::day), field("sends", &Self::sends),
                  field("replies", &Self::replies), field("positive", &Self::positive),
                  field("bounces", &Self::bounces), field("unsubscribes", &Self::unsubscribes));

} // namespace vto
