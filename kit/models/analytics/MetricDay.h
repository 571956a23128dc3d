#pragma once

#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// One day's counts from the service's analytics answers. `day` is the day key
// ("yyyy-MM-dd"); counts the service does not track for the range are absent.
struct MetricDay {
  QString day;
  qint64 sent = 0;
  std::optional<qint64> contacted;
  std::optional<qint64> opens;
  std::optional<qint64> clicks;
  qint64 replies = 0;
  std::optional<qint64> bounces;

  static std::expected<MetricDay, DecodeError> fromJson(const QJsonValue &value);
  QJsonObject toJson() const;

  friend bool operator==(const MetricDay &, const MetricDay &) = default;
};

size_t qHash(const MetricDay &day, size_t seed = 0);

} // namespace vto
