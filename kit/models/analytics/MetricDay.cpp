/*
 * Reads, writes and hashes one day's counts field by field, so a new field has to be added to all
 * three functions.
 */
#include "models/analytics/MetricDay.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<MetricDay, DecodeError> MetricDay::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  MetricDay day;
  // No read returns early; a failure in one of them comes out through finish.
  day.day = r.required<QString>("day");
  day.sent = r.required<qint64>("sent");
  day.contacted = r.optional<qint64>("contacted");
  day.opens = r.optional<qint64>("opens");
  day.clicks = r.optional<qint64>("clicks");
  day.replies = r.required<qint64>("replies");
  day.bounces = r.optional<qint64>("bounces");
  return r.finish(std::move(day));
}

QJsonObject MetricDay::toJson() const {
  return JSONWriter()
      .set("day", day)
      .set("sent", sent)
      .set("contacted", contacted)
      .set("opens", opens)
      .set("clicks", clicks)
      .set("replies", replies)
      .set("bounces", bounces)
      .object();
}

// Covers the same seven fields as the defaulted equality, so equal days hash alike.
size_t qHash(const MetricDay &d, size_t seed) {
  return recordHash::fields(seed, d.day, d.sent, d.contacted, d.opens, d.clicks, d.replies,
                            d.bounces);
}

} // namespace vto
