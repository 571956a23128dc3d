/*
 * Maps the analytics page's record to JSON keys: the range, its totals and daily points, the
 * campaign and account rows, and the filter choices. The totals and days use the shared Metrics
 * and MetricDay types, whose keys are set elsewhere, while the rows and options are mapped here.
 */
#include "models/analytics/AnalyticsSummary.h"

#include "api/RecordFields.h"

namespace vto {

// These two are flags, while the rows use the same keys for counts.
VTO_RECORD_FIELDS(AnalyticsSummary::Tracking, field("opens", &Self::opens),
                  field("clicks", &Self::clicks));

// number, opens, clicks and opportunityValue are optional, so a missing figure stays distinct from
// 0.
VTO_RECORD_FIELDS(AnalyticsSummary::CampaignRow, field("id", &Self::id),
                  field("number", &Self::number), field("name", &Self::name),
                  field("status", &Self::status), field("leads", &Self::leads),
                  field("sent", &Self::sent), field("contacted", &Self::contacted),
                  field("opens", &Self::opens), field("clicks", &Self::clicks),
                  field("replies", &Self::replies), field("bounces", &Self::bounces),
                  field("interested", &Self::interested),
                  field("opportunities", &Self::opportunities),
                  field("opportunityValue", &Self::opportunityValue));

// The counters from sent to interested match the campaign row's; leads and opportunities exist
// only there. health and inboxPct7d may be absent.
VTO_RECORD_FIELDS(AnalyticsSummary::AccountRow, field("id", &Self::id),
                  field("address", &Self::address), field("status", &Self::status),
                  field("health", &Self::health), field("inboxPct7d", &Self::inboxPct7d),
                  field("sent", &Self::sent), field("contacted", &Self::contacted),
                  field("opens", &Self::opens), field("clicks", &Self::clicks),
                  field("replies", &Self::replies), field("bounces", &Self::bounces),
                  field("interested", &Self::interested));

VTO_RECORD_FIELDS(AnalyticsSummary::Options::CampaignOption, field("id", &Self::id),
                  field("name", &Self::name));

VTO_RECORD_FIELDS(AnalyticsSummary::Options::MailboxOption, field("id", &Self::id),
                  field("address", &Self::address));

// Tags are plain strings with no id, unlike the other two lists.
VTO_RECORD_FIELDS(AnalyticsSummary::Options, field("campaigns", &Self::campaigns),
                  field("mailboxes", &Self::mailboxes), field("tags", &Self::tags));

// options and sample are optional, so a reader has to handle their absence; an absent sample is
// not the same value as false.
VTO_RECORD_FIELDS(AnalyticsSummary, field("from", &Self::from), field("to", &Self::to),
                  field("timeZone", &Self::timeZone),
                  field("opportunityValueEach", &Self::opportunityValueEach),
                  field("tracking", &Self::tracking), field("totals", &Self::totals),
                  field("days", &Self::days), field("campaigns", &Self::campaigns),
                  field("accounts", &Self::accounts), field("options", &Self::options),
                  field("sample", &Self::sample));

} // namespace vto
