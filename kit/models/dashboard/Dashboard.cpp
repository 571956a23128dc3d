/*
 * Ties the dashboard's figures to their JSON keys, with one field list for each nested part and
 * one for the whole that refers to them, and adds up the day's sends.
 */
#include "models/dashboard/Dashboard.h"

#include "api/RecordFields.h"
#include "api/Saturating.h"

namespace vto {

// With warmup at 9223372036854775807 and campaigns at 1 the result stays 9223372036854775807; a
// plain signed addition would be undefined behaviour there.
qint64 Dashboard::Sends::total() const {
  return saturatingAdd(warmup, campaigns);
}

VTO_RECORD_FIELDS(Dashboard::Sends, field("warmup", &Dashboard::Sends::warmup),
                  field("campaigns", &Dashboard::Sends::campaigns));

VTO_RECORD_FIELDS(Dashboard::InboxHealth, field("total", &Dashboard::InboxHealth::total),
                  field("active", &Dashboard::InboxHealth::active),
                  field("paused", &Dashboard::InboxHealth::paused),
                  field("failed", &Dashboard::InboxHealth::failed),
                  field("verifying", &Dashboard::InboxHealth::verifying),
                  field("ready", &Dashboard::InboxHealth::ready));

VTO_RECORD_FIELDS(Dashboard::Leads, field("total", &Dashboard::Leads::total),
                  field("lists", &Dashboard::Leads::lists));

// The four parts are optionals, so a part left out stays distinct from one whose counts are 0.
VTO_RECORD_FIELDS(Dashboard, field("day", &Dashboard::day), field("timeZone", &Dashboard::timeZone),
                  field("sends", &Dashboard::sends), field("replies", &Dashboard::replies),
                  field("inbox", &Dashboard::inbox), field("leads", &Dashboard::leads));

} // namespace vto
