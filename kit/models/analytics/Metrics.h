#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The engagement totals of a date range. `opens` and `clicks` are the only counters the
// service may leave out; without them there is no open or click figure, which is not zero.
struct Metrics {
  qint64 sent = 0;
  qint64 contacted = 0;
  qint64 newContacted = 0;
  std::optional<qint64> opens;
  std::optional<qint64> clicks;
  qint64 replies = 0;
  qint64 autoReplies = 0;
  qint64 bounces = 0;
  qint64 unsubscribes = 0;
  qint64 opportunities = 0;
  // A decimal amount; any JSON number reads.
  double opportunityValue = 0;
  qint64 interested = 0;
  qint64 meetingsBooked = 0;
  qint64 meetingsCompleted = 0;
  qint64 won = 0;

  // Every count 0, and no open or click figure.
  static const Metrics zero;

  VTO_RECORD(Metrics);
};

// A subset of the counters for one day; a list of them is a daily series.
struct MetricDay {
  // A day key; not checked.
  QString day;
  qint64 sent = 0;
  std::optional<qint64> contacted;
  std::optional<qint64> opens;
  std::optional<qint64> clicks;
  qint64 replies = 0;
  std::optional<qint64> bounces;

  // A series holds a day at most once.
  const QString &id() const { return day; }

  VTO_RECORD(MetricDay);
};

// The sending and reply totals of a period.
struct ActivityCounts {
  qint64 sends = 0;
  qint64 replies = 0;
  qint64 positive = 0;
  qint64 bounces = 0;
  qint64 unsubscribes = 0;

  VTO_RECORD(ActivityCounts);
};

// Those totals for one day.
struct ActivityDay {
  QString day;
  qint64 sends = 0;
  qint64 replies = 0;
  qint64 positive = 0;
  qint64 bounces = 0;
  qint64 unsubscribes = 0;

  const QString &id() const { return day; }

  VTO_RECORD(ActivityDay);
};

size_t qHash(const Metrics &metrics, size_t seed = 0);
size_t qHash(const MetricDay &day, size_t seed = 0);
size_t qHash(const ActivityCounts &counts, size_t seed = 0);
size_t qHash(const ActivityDay &day, size_t seed = 0);

} // namespace vto
