/*
 * Maps the full campaign record to its JSON keys and answers the questions callers would otherwise
 * settle by unpacking optional members themselves. The helpers compute from the record on each
 * call and change nothing in it.
 */
#include "models/campaigns/Campaign.h"

#include "api/RecordFields.h"
#include "api/Saturating.h"

namespace vto {

// Returns a separate list, so edits to it do not reach the record. An absent list and an empty one
// look the same here; test `senders` itself to tell them apart.
QList<CampaignSender> Campaign::senderList() const {
  return senders.value_or(QList<CampaignSender>());
}

QList<CampaignStep> Campaign::stepList() const {
  return steps.value_or(QList<CampaignStep>());
}

// The test is for presence, not value: a number of 0 gives "0", not the id.
QString Campaign::link() const {
  return number ? QString::number(*number) : id;
}

// Plain signed addition would be undefined on overflow, hence the saturating one. Queued 40 and
// active 2 give 42. A result of 0 can mean either no stats or nobody waiting.
qint64 Campaign::waitingLeads() const {
  return stats ? saturatingAdd(stats->leads.queued, stats->leads.active) : 0;
}

VTO_RECORD_FIELDS(Campaign::Plan, field("at", &Self::at), field("planned", &Self::planned),
                  field("note", &Self::note));

VTO_RECORD_FIELDS(Campaign::Parent, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name));

// Only the keys are listed here; nested values such as the schedule, stats and trigger are types
// of their own.
VTO_RECORD_FIELDS(Campaign, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name), field("status", &Self::status),
                  field("schedule", &Self::schedule),
                  field("dailyCapPerInbox", &Self::dailyCapPerInbox),
                  field("gapSeconds", &Self::gapSeconds), field("stopOnReply", &Self::stopOnReply),
                  field("settings", &Self::settings), field("tags", &Self::tags),
                  field("senders", &Self::senders), field("steps", &Self::steps),
                  field("stats", &Self::stats), field("qc", &Self::qc),
                  field("lastPlan", &Self::lastPlan), field("launchedAt", &Self::launchedAt),
                  field("pausedAt", &Self::pausedAt), field("completedAt", &Self::completedAt),
                  field("createdAt", &Self::createdAt), field("version", &Self::version),
                  field("parent", &Self::parent), field("trigger", &Self::trigger));

} // namespace vto
