/*
 * Lists the named fields of the plan, the warm-up settings, their patch and the mailbox health,
 * which the record and body macros work from. Settings are read as one full record and changed
 * through a patch whose fields may be absent. The constructor here bridges the two by turning a
 * full record into a patch with everything set. No values are computed or checked along the way.
 */
#include "models/rampup/RoadmapPlan.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(RoadmapPlan::StageNow, field("key", &Self::key), field("name", &Self::name),
                  field("day", &Self::day), field("days", &Self::days));

// The length, today's index, stage and volumes are fields like the others: they hold what the
// record carries and are not worked out from `stages` here.
VTO_RECORD_FIELDS(RoadmapPlan, field("id", &Self::id), field("state", &Self::state),
                  field("templateId", &Self::templateId),
                  field("templateName", &Self::templateName), field("stages", &Self::stages),
                  field("startedOn", &Self::startedOn), field("shiftDays", &Self::shiftDays),
                  field("pausedAt", &Self::pausedAt), field("pausedBy", &Self::pausedBy),
                  field("pauseReason", &Self::pauseReason), field("length", &Self::length),
                  field("dayIndex", &Self::dayIndex), field("stage", &Self::stage),
                  field("warmupToday", &Self::warmupToday),
                  field("campaignCapToday", &Self::campaignCapToday),
                  field("endsOn", &Self::endsOn), field("version", &Self::version));

VTO_RECORD_FIELDS(WarmupSettings, field("enabled", &Self::enabled),
                  field("dailyLimit", &Self::dailyLimit),
                  field("increasePerDay", &Self::increasePerDay),
                  field("replyRate", &Self::replyRate), field("filterTag", &Self::filterTag),
                  field("openRate", &Self::openRate), field("importantRate", &Self::importantRate),
                  field("spamSaveRate", &Self::spamSaveRate),
                  field("readEmulation", &Self::readEmulation),
                  field("warmTrackingDomain", &Self::warmTrackingDomain),
                  field("weekdaysOnly", &Self::weekdaysOnly));

// Plain fields become present even when they are 0, false or empty, so the patch overwrites them
// too. The increase needs the explicit null: a default Patchable would be absent and leave an
// earlier increase in force. Settings with an increase of 2 give 2, and settings without one give
// null.
WarmupSettingsPatch::WarmupSettingsPatch(const WarmupSettings &settings)
    : enabled(settings.enabled), dailyLimit(settings.dailyLimit),
      increasePerDay(settings.increasePerDay ? Patchable<qint64>(*settings.increasePerDay)
                                             : Patchable<qint64>::null()),
      replyRate(settings.replyRate), filterTag(settings.filterTag), openRate(settings.openRate),
      importantRate(settings.importantRate), spamSaveRate(settings.spamSaveRate),
      readEmulation(settings.readEmulation), warmTrackingDomain(settings.warmTrackingDomain),
      weekdaysOnly(settings.weekdaysOnly) {}

// The names match those of WarmupSettings one for one. A new setting has to be added to both
// structs, both lists and the constructor above, or changes to it would not be carried by the
// patch.
VTO_BODY_FIELDS(WarmupSettingsPatch, field("enabled", &Self::enabled),
                field("dailyLimit", &Self::dailyLimit),
                field("increasePerDay", &Self::increasePerDay),
                field("replyRate", &Self::replyRate), field("filterTag", &Self::filterTag),
                field("openRate", &Self::openRate), field("importantRate", &Self::importantRate),
                field("spamSaveRate", &Self::spamSaveRate),
                field("readEmulation", &Self::readEmulation),
                field("warmTrackingDomain", &Self::warmTrackingDomain),
                field("weekdaysOnly", &Self::weekdaysOnly));
// The patch is a body, not a record, and its qHash is requested separately.
VTO_RECORD_HASH(WarmupSettingsPatch)

VTO_RECORD_FIELDS(MailboxHealth, field("score", &Self::score), field("low", &Self::low),
                  field("checked", &Self::checked), field("inbox", &Self::inbox),
                  field("spam", &Self::spam), field("saved", &Self::saved),
                  field("missing", &Self::missing));

} // namespace vto
