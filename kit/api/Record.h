#pragma once

// What a record's header declares. The record's .cpp lists its fields once
// (api/RecordFields.h), and decoding, encoding and hashing follow from that list.
//
//   struct Member {
//     QString userId;
//     std::optional<QString> name;
//     VTO_RECORD(Member);
//   };
//   size_t qHash(const Member &member, size_t seed = 0);

#include "api/DecodeError.h"

#include <expected>

class QJsonObject;
class QJsonValue;

namespace vto {
class JSONNode;
} // namespace vto

// An answer record: decodes from a parsed answer or a QJsonValue, encodes back, and compares
// field by field.
#define VTO_RECORD(Type)                                                                           \
  static std::expected<Type, ::vto::DecodeError> fromJson(const ::vto::JSONNode &node);            \
  static std::expected<Type, ::vto::DecodeError> fromJson(const QJsonValue &value);                \
  QJsonObject toJson() const;                                                                      \
  friend bool operator==(const Type &, const Type &) = default

// An answer record that is only ever read.
#define VTO_DECODED_RECORD(Type)                                                                   \
  static std::expected<Type, ::vto::DecodeError> fromJson(const ::vto::JSONNode &node);            \
  static std::expected<Type, ::vto::DecodeError> fromJson(const QJsonValue &value);                \
  friend bool operator==(const Type &, const Type &) = default

// A request body: encodes only, and compares field by field.
#define VTO_BODY(Type)                                                                             \
  QJsonObject toJson() const;                                                                      \
  friend bool operator==(const Type &, const Type &) = default
