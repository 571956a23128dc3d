#pragma once

#include "api/Record.h"
#include "models/analytics/Metrics.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The answer of the overview request: the sending and engagement totals of a range with their
// daily series, and today's and this month's numbers, per workspace and over the whole scope.
struct AnalyticsOverview {
  struct Today {
    qint64 sendsWarmup = 0;
    qint64 sendsCampaigns = 0;
    qint64 replies = 0;
    qint64 mailboxes = 0;
    qint64 active = 0;
    std::optional<qint64> ready;
    qint64 leads = 0;
    qint64 lists = 0;

    // Warm-up and campaign sends together; not a key of the record. Held at the 64-bit limits
    // rather than overflowing on figures no service sends.
    qint64 sent() const;

    VTO_RECORD(Today);
  };

  struct Month {
    qint64 sends = 0;
    qint64 replies = 0;

    VTO_RECORD(Month);
  };

  struct Workspace {
    QString id;
    QString slug;
    QString name;
    bool ok = false;
    std::optional<Today> today;
    std::optional<Month> month;
    std::optional<ActivityCounts> totals;
    std::optional<Metrics> metrics;

    VTO_RECORD(Workspace);
  };

  // Every field may be absent; an empty object is a value.
  struct Combined {
    std::optional<Today> today;
    std::optional<Month> month;
    std::optional<ActivityCounts> totals;
    std::optional<QList<ActivityDay>> days;
    std::optional<Metrics> metrics;
    std::optional<QList<MetricDay>> metricDays;

    VTO_RECORD(Combined);
  };

  QString scope;
  QString from;
  QString to;
  QString day;
  QString timeZone;
  QList<Workspace> workspaces;
  Combined combined;

  VTO_RECORD(AnalyticsOverview);
};

size_t qHash(const AnalyticsOverview::Today &today, size_t seed = 0);
size_t qHash(const AnalyticsOverview::Month &month, size_t seed = 0);
size_t qHash(const AnalyticsOverview::Workspace &workspace, size_t seed = 0);
size_t qHash(const AnalyticsOverview::Combined &combined, size_t seed = 0);
size_t qHash(const AnalyticsOverview &overview, size_t seed = 0);

} // namespace vto
