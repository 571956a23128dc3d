/*
 * Maps the ramp-up records and request bodies to their service keys, and works out how many
 * warm-up e-mails of a day went missing. Answers use VTO_RECORD_FIELDS alone, while each body
 * pairs VTO_BODY_FIELDS with a VTO_RECORD_HASH line, so a new body needs both. RestartBody marks
 * templateId with writesNull because null carries a meaning there; without the mark an absent
 * template would not be sent as null.
 */
#include "models/rampup/RampupItem.h"

#include "api/RecordFields.h"

#include <limits>

namespace vto {

VTO_RECORD_FIELDS(RampupSent, field("warmup", &Self::warmup),
                  field("warmupPlanned", &Self::warmupPlanned), field("campaign", &Self::campaign));

VTO_RECORD_FIELDS(RampupItem, field("mailboxId", &Self::mailboxId),
                  field("mailboxNumber", &Self::mailboxNumber), field("address", &Self::address),
                  field("displayName", &Self::displayName), field("provider", &Self::provider),
                  field("role", &Self::role), field("status", &Self::status),
                  field("today", &Self::today), field("plan", &Self::plan),
                  field("sent", &Self::sent), field("inboxPct7d", &Self::inboxPct7d),
                  field("settings", &Self::settings), field("health", &Self::health));

VTO_RECORD_FIELDS(RampupList, field("items", &Self::items));

VTO_RECORD_FIELDS(RoadmapDay, field("day", &Self::day), field("dayIndex", &Self::dayIndex),
                  field("stageKey", &Self::stageKey), field("stageName", &Self::stageName),
                  field("stageDay", &Self::stageDay), field("stageDays", &Self::stageDays),
                  field("warmup", &Self::warmup), field("campaign", &Self::campaign),
                  field("warmupSent", &Self::warmupSent),
                  field("campaignSent", &Self::campaignSent), field("when", &Self::when));

// flatten takes the list item's keys from the same object that holds days, not from a nested one.
// Both sets of keys share that object, so a new RampupItem key must not be called days.
VTO_RECORD_FIELDS(RampupDetail, flatten(&Self::item), field("days", &Self::days));

VTO_RECORD_FIELDS(RoadmapTemplate, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name), field("provider", &Self::provider),
                  field("stages", &Self::stages), field("isDefault", &Self::isDefault),
                  field("length", &Self::length), field("version", &Self::version),
                  field("updatedAt", &Self::updatedAt), field("archivedAt", &Self::archivedAt));

VTO_RECORD_FIELDS(TemplatePage, field("items", &Self::items),
                  field("archivedCount", &Self::archivedCount));

VTO_BODY_FIELDS(NewTemplateBody, field("name", &Self::name), field("provider", &Self::provider),
                field("stages", &Self::stages));
VTO_RECORD_HASH(NewTemplateBody)

VTO_BODY_FIELDS(TemplatePatch, field("name", &Self::name), field("stages", &Self::stages));
VTO_RECORD_HASH(TemplatePatch)

VTO_BODY_FIELDS(StagesBody, field("stages", &Self::stages));
VTO_RECORD_HASH(StagesBody)

VTO_BODY_FIELDS(ExtendBody, field("days", &Self::days));
VTO_RECORD_HASH(ExtendBody)

VTO_BODY_FIELDS(RestartBody, field("templateId", &Self::templateId).writesNull());
VTO_RECORD_HASH(RestartBody)

VTO_BODY_FIELDS(RampupBulkBody, field("mailboxIds", &Self::mailboxIds),
                field("action", &Self::action), field("days", &Self::days),
                field("templateId", &Self::templateId), field("stages", &Self::stages));
VTO_RECORD_HASH(RampupBulkBody)

VTO_RECORD_FIELDS(RampupBulkResult::Failure, field("mailboxId", &Self::mailboxId),
                  field("message", &Self::message));

VTO_RECORD_FIELDS(RampupBulkResult, field("ok", &Self::ok), field("failed", &Self::failed));

// Takes inbox and spam from sent and holds the result between 0 and the largest qint64. With 10
// sent, 7 in the inbox and 2 in spam it gives 1.
qint64 WarmupStatsDay::missing() const {
  // Taken wide: three service integers can leave the 64-bit range in between.
  const __int128 left = __int128(sent) - inbox - spam;
  // The counts need not add up: 5 sent, 5 in the inbox and 1 in spam leave -1, which is reported
  // as 0.
  if (left <= 0)
    return 0;
  // Passing the maximum takes a negative inbox or spam: the largest sent with inbox -1 is one too
  // many, and a plain narrowing would wrap it to a negative count.
  return left > std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::max()
                                                   : qint64(left);
}

// missing has no key here: it is computed from sent, inbox and spam on each call, so it cannot
// fall out of step with them.
VTO_RECORD_FIELDS(WarmupStatsDay, field("day", &Self::day), field("sent", &Self::sent),
                  field("inbox", &Self::inbox), field("spam", &Self::spam),
                  field("saved", &Self::saved), field("received", &Self::received),
                  field("replies", &Self::replies));

// The totals are read from the answer, not added up from the days here.
VTO_RECORD_FIELDS(WarmupStats::Totals, field("sent", &Self::sent), field("inbox", &Self::inbox),
                  field("spam", &Self::spam), field("saved", &Self::saved),
                  field("received", &Self::received), field("replies", &Self::replies));

VTO_RECORD_FIELDS(WarmupStats, field("days", &Self::days), field("totals", &Self::totals));

} // namespace vto
