#pragma once

#include "api/Requests.h"

#include <QList>
#include <QString>

namespace vto {

struct AnalyticsOverview;
struct AnalyticsSummary;
struct WarmupHealth;

// The analytics answers of the dashboard, the analytics page and a campaign's stats tab.
namespace Requests {

// GET "/analytics/overview" with "scope" = "this", "from" and "to" (day keys), all three
// always, in that order.
APIRequest<AnalyticsOverview> overview(const QString &from, const QString &to);
// GET "/analytics/warmup".
APIRequest<WarmupHealth> warmupHealth();
// GET "/analytics/summary": "from" and "to" always; "campaigns" and "mailboxes" each one item
// of the ids joined with ",", only when that text is not empty; one "tags" item per tag that
// is not empty, in order.
APIRequest<AnalyticsSummary> analyticsSummary(const QString &from, const QString &to,
                                              const QList<QString> &campaignIds,
                                              const QList<QString> &mailboxIds,
                                              const QList<QString> &tags);

} // namespace Requests
} // namespace vto
