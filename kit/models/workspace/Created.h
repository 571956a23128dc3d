#pragma once

#include <QString>

#include <cstddef>
#include <expected>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The answer that names something just created (a new invitation, say).
struct Created {
  QString id;

  static std::expected<Created, DecodeError> fromJson(const QJsonValue &value);
  QJsonObject toJson() const;

  friend bool operator==(const Created &, const Created &) = default;
};

size_t qHash(const Created &created, size_t seed = 0);

} // namespace vto
