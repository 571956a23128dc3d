/*
 * Maps the overview answer to JSON keys, from the single day and month up to the workspaces and
 * the combined scope, and adds up a day's sends. Workspace and Combined reuse the same Today,
 * Month, ActivityCounts and Metrics types, so a key changed in one of those changes both levels.
 */
#include "models/analytics/AnalyticsOverview.h"

#include "api/RecordFields.h"
#include "api/Saturating.h"

namespace vto {

// With 30 warm-up and 12 campaign sends this gives 42.
qint64 AnalyticsOverview::Today::sent() const {
  return saturatingAdd(sendsWarmup, sendsCampaigns);
}

// sent() is derived and has no key here, so it cannot disagree with its two parts.
VTO_RECORD_FIELDS(AnalyticsOverview::Today, field("sendsWarmup", &Self::sendsWarmup),
                  field("sendsCampaigns", &Self::sendsCampaigns), field("replies", &Self::replies),
                  field("mailboxes", &Self::mailboxes), field("active", &Self::active),
                  field("ready", &Self::ready), field("leads", &Self::leads),
                  field("lists", &Self::lists));

VTO_RECORD_FIELDS(AnalyticsOverview::Month, field("sends", &Self::sends),
                  field("replies", &Self::replies));

VTO_RECORD_FIELDS(AnalyticsOverview::Workspace, field("id", &Self::id), field("slug", &Self::slug),
                  field("name", &Self::name), field("ok", &Self::ok), field("today", &Self::today),
                  field("month", &Self::month), field("totals", &Self::totals),
                  field("metrics", &Self::metrics));

// Only this level carries the daily series: days goes with totals, metricDays with metrics.
VTO_RECORD_FIELDS(AnalyticsOverview::Combined, field("today", &Self::today),
                  field("month", &Self::month), field("totals", &Self::totals),
                  field("days", &Self::days), field("metrics", &Self::metrics),
                  field("metricDays", &Self::metricDays));

VTO_RECORD_FIELDS(AnalyticsOverview, field("scope", &Self::scope), field("from", &Self::from),
                  field("to", &Self::to), field("day", &Self::day),
                  field("timeZone", &Self::timeZone), field("workspaces", &Self::workspaces),
                  field("combined", &Self::combined));

} // namespace vto
