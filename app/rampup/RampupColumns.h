#pragma once

#include "models/rampup/RampupItem.h"
#include "tables/table/VtoColumn.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vto {

// The columns of the ramp-up table and the texts their cells show. Every cell is painted from
// its row alone; none sorts. A "pool" mailbox only warms up the others: it shows "Warm-up
// only" and no roadmap figures.
namespace RampupColumns {

// The click target of a row's tick box.
inline constexpr char tickTarget[] = "tick";
// The room the row's one action takes: the 28-point button and 8 of padding each side.
inline constexpr double actionsWidth = 48;
inline constexpr double rowHeight = 44;

// The roadmap day shown for a plan: today counted from 1, held within 1 and the length.
qint64 day(const RoadmapPlan &plan);
// The day cell's figure: the length once the plan is live, else `day`.
qint64 shownDay(const RoadmapPlan &plan);
// "Roadmap day D of L; full volume from {long day of endsOn}", plain digits.
QString dayTip(const RoadmapPlan &plan);
// The sent row's planned warm-up, else the plan's warm-up of today, else the daily limit.
qint64 plannedWarmup(const RampupItem &item);
QString warmupTip(const RampupItem &item);
// The plan's campaign cap of today; 0 without a plan.
qint64 campaignCap(const RampupItem &item);
QString campaignTip(const RampupItem &item);
// "72%", or none without a score.
std::optional<QString> healthText(const MailboxHealth &health);

// Tick box, account, phase, campaign, day, warm-up today, campaign today and health. `ticked`
// says at each drawing whether a mailbox's box is on (none: every box off); `tickHeader` makes
// the select-all box over them.
QList<VtoColumn<RampupItem>> all(std::function<bool(const QString &)> ticked = {},
                                 VtoColumn<RampupItem>::HeaderView tickHeader = {});

} // namespace RampupColumns

} // namespace vto
