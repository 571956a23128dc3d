#pragma once

#include "models/campaigns/CampaignList.h"
#include "tables/table/VtoColumn.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

// The columns of the campaigns page's two tables and the texts their cells show. Every cell
// is painted from its summary alone.
namespace CampaignColumns {

// The statuses the page offers and sorts by: running, paused, draft, completed.
const QList<CampaignStatus> &statusOrder();
// A status's place in that order; 4 for any other.
int statusRank(const CampaignStatus &status);

// "3 steps · 1 inbox · Launched 4 Mar" (or "Created …" for a campaign never launched).
QString metaLine(const CampaignSummary &campaign);
// count ÷ divisor as a whole percentage; none when the divisor is below 1.
std::optional<QString> rate(qint64 count, qint64 divisor);
// "No leads yet", or "5 of 8 leads · 63%".
QString progressText(const CampaignSummary &campaign);
// "5 of 8 leads are through the sequence".
QString progressTip(const CampaignSummary &campaign);
// The colour of a status's progress bar.
ThemedColor statusColor(const CampaignStatus &status);
// The day an archived campaign goes for good, 30 days after it was deleted, as day, short
// month and year; "-" when that date is missing or does not read.
QString goesForGood(const std::optional<QString> &archivedAt);

// The seven columns of the live table: name, status, progress, sent, replied, positive,
// bounced. Where the table is too narrow for them, bounced gives way first, then positive, then
// progress, so that it never scrolls sideways.
QList<VtoColumn<CampaignSummary>> live();
// The five columns of the archived table: name, leads, sent, deleted, goes for good.
QList<VtoColumn<CampaignSummary>> archived();

// The width left to the live table in a window of `windowWidth`, the sidebar open or not.
double availableWidth(double windowWidth, bool sidebarCollapsed);
// The live columns that fit `available`: all seven from 1000, without bounced from 760,
// without progress, positive and bounced below.
QList<VtoColumn<CampaignSummary>> fitting(const QList<VtoColumn<CampaignSummary>> &columns,
                                          double available);

} // namespace CampaignColumns

} // namespace vto
