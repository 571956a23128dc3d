#include "models/workspace/ReplyLabel.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<ReplyLabel, DecodeError> ReplyLabel::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  ReplyLabel label;
  label.key = r.required<QString>("key");
  label.name = r.required<QString>("name");
  label.sentiment = r.required<QString>("sentiment");
  label.description = r.optional<QString>("description");
  label.builtIn = r.optional<bool>("builtIn");
  return r.finish(std::move(label));
}

QJsonObject ReplyLabel::toJson() const {
  return JSONWriter()
      .set("key", key)
      .set("name", name)
      .set("sentiment", sentiment)
      .set("description", description)
      .set("builtIn", builtIn)
      .object();
}

size_t qHash(const ReplyLabel &l, size_t seed) {
  return recordHash::fields(seed, l.key, l.name, l.sentiment, l.description, l.builtIn);
}

std::expected<ReplyLabelList, DecodeError> ReplyLabelList::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  ReplyLabelList list;
  list.items = r.required<QList<ReplyLabel>>("items");
  return r.finish(std::move(list));
}

QJsonObject ReplyLabelList::toJson() const {
  return JSONWriter().set("items", items).object();
}

size_t qHash(const ReplyLabelList &list, size_t seed) {
  return recordHash::fields(seed, list.items);
}

} // namespace vto
