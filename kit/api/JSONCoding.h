#pragma once

#include "api/DecodeError.h"
#include "api/JSONReader.h"

#include <QByteArray>
#include <QJsonValue>

#include <expected>

namespace vto {

// The one JSON coding of the whole system: bodies are written compact with
// sorted keys; answers are read as any JSON value, bare scalars and null
// included. Nothing converts keys or dates.
class JSONCoding {
public:
  // Compact bytes with sorted object keys. Fails for a non-finite number
  // anywhere in the value: such a body is never sent.
  static std::expected<QByteArray, EncodeError> encode(const QJsonValue &value);

  template <JSONEncodable T> static std::expected<QByteArray, EncodeError> encode(const T &body) {
    return encode(QJsonValue(body.toJson()));
  }

  // Any JSON text, a top-level scalar or null included. Trailing garbage fails.
  static std::expected<QJsonValue, DecodeError> parse(const QByteArray &bytes);

  // The text parsed once and decoded strictly into T (a record, a list of records...).
  template <typename T> static std::expected<T, DecodeError> decode(const QByteArray &bytes) {
    auto tree = JSONTree::parse(bytes);
    if (!tree)
      return std::unexpected(std::move(tree.error()));
    return decodeJson<T>((*tree)->root());
  }
};

} // namespace vto
