/*
 * Ties the schedule and option records to their JSON keys and supplies the default sending window.
 * Plain entries use field(), while the switches and lists of the options go through
 * EmptyWhenAbsent, which keeps absence visible after decoding but writes a concrete value when
 * encoding.
 */
#include "models/campaigns/CampaignSchedule.h"

#include "api/RecordFields.h"

namespace vto {
namespace {

// An option that is always written: its value, or the type's empty value (false, an empty
// list) when absent. Read like any optional.
struct EmptyWhenAbsent {
  template <typename T> static void read(JSONReader &r, JSONKey key, std::optional<T> &out) {
    // An absent key stays an empty optional in memory; the empty value comes in only on writing.
    out = r.optional<T>(key);
  }
  template <typename T>
  static void write(JSONWriter &w, JSONKey key, const std::optional<T> &value) {
    // T{} is false for a switch and an empty list for `cc`. An unset switch is therefore written
    // as false and decodes as a set false: the struct changes over that round trip, the JSON does
    // not.
    w.set(key, value.value_or(T{}));
  }
};

} // namespace

ScheduleWindow ScheduleWindow::fresh(const QString &timeZone, const QString &name) {
  // The values follow the member order of ScheduleWindow, not the parameter order. Name and time
  // zone are both QString, so swapping them would still compile.
  return {name, {1, 2, 3, 4, 5}, QStringLiteral("08:00"), QStringLiteral("17:00"), timeZone};
}

VTO_RECORD_FIELDS(ScheduleWindow, field("name", &Self::name), field("days", &Self::days),
                  field("start", &Self::start), field("end", &Self::end),
                  field("timeZone", &Self::timeZone));

VTO_RECORD_FIELDS(CampaignSchedule, field("startDate", &Self::startDate),
                  field("endDate", &Self::endDate), field("schedules", &Self::schedules));

// The two limits cannot use EmptyWhenAbsent: T{} would turn an absent limit into 0, which is a
// number and not "no limit".
VTO_RECORD_FIELDS(CampaignOptions, field("dkimSelectors", &Self::dkimSelectors),
                  field("pacing", &Self::pacing),
                  field("dailyLimit", &Self::dailyLimit).writesNull(),
                  field("maxNewPerDay", &Self::maxNewPerDay).writesNull(),
                  codec<EmptyWhenAbsent>("prioritizeNew", &Self::prioritizeNew),
                  codec<EmptyWhenAbsent>("stopOnAutoReply", &Self::stopOnAutoReply),
                  codec<EmptyWhenAbsent>("stopCompanyOnReply", &Self::stopCompanyOnReply),
                  codec<EmptyWhenAbsent>("unsubscribeHeader", &Self::unsubscribeHeader),
                  codec<EmptyWhenAbsent>("cc", &Self::cc),
                  codec<EmptyWhenAbsent>("bcc", &Self::bcc),
                  codec<EmptyWhenAbsent>("senderTags", &Self::senderTags));

} // namespace vto
