/*
 * Builds the requests of the analytics screens as typed values. Each function collects its query
 * items in order and hands them to read<T>, where T is the record the answer is read as. The
 * record headers are included here because this file's own header only forward-declares those
 * types.
 */
#include "models/analytics/RequestsAnalytics.h"

#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/WarmupHealth.h"

namespace vto::Requests {

APIRequest<AnalyticsOverview> overview(const QString &from, const QString &to) {
  QueryItems query;
  query.append({QStringLiteral("scope"), QStringLiteral("this")});
  query.append({QStringLiteral("from"), from});
  query.append({QStringLiteral("to"), to});
  return read<AnalyticsOverview>(path("/analytics/overview"), std::move(query));
}

APIRequest<WarmupHealth> warmupHealth() {
  return read<WarmupHealth>(path("/analytics/warmup"));
}

APIRequest<AnalyticsSummary> analyticsSummary(const QString &from, const QString &to,
                                              const QList<QString> &campaignIds,
                                              const QList<QString> &mailboxIds,
                                              const QList<QString> &tags) {
  QueryItems query;
  query.append({QStringLiteral("from"), from});
  query.append({QStringLiteral("to"), to});
  addJoined(query, QStringLiteral("campaigns"), campaignIds);
  addJoined(query, QStringLiteral("mailboxes"), mailboxIds);
  // Tags go out as repeated items, not as one joined text, so a tag that holds a comma stays
  // whole: {"a", "", "b,c"} appends "a" and "b,c" and drops the empty one.
  for (const QString &tag : tags)
    if (!tag.isEmpty())
      query.append({QStringLiteral("tags"), tag});
  return read<AnalyticsSummary>(path("/analytics/summary"), std::move(query));
}

} // namespace vto::Requests
