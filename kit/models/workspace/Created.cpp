#include "models/workspace/Created.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<Created, DecodeError> Created::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Created created;
  created.id = r.required<QString>("id");
  return r.finish(std::move(created));
}

QJsonObject Created::toJson() const {
  return JSONWriter().set("id", id).object();
}

size_t qHash(const Created &created, size_t seed) {
  return recordHash::fields(seed, created.id);
}

} // namespace vto
