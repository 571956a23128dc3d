#pragma once

#include "api/DecodeError.h"
#include "api/JSONNode.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <utility>

namespace vto {

// "not_interested" -> "Not interested": underscores become spaces and the first
// character is upper-cased (locale-independently; it may become several).
QString stringEnumTitle(const QString &rawValue);
DecodeError stringEnumMismatch(const JSONNode &value);

// An open string enumeration: any string is a value, the known ones are named
// constants, and an unknown one survives decoding and goes back unchanged.
//
//   struct Role : StringEnum<Role> {
//     using StringEnum::StringEnum;
//     static const Role owner, admin;
//   };
//   inline const Role Role::owner{QStringLiteral("owner")};
//   inline const Role Role::admin{QStringLiteral("admin")};
//
//   if (workspace.role == Role::owner) ...
template <typename Derived> struct StringEnum {
  QString rawValue;

  StringEnum() = default;
  explicit StringEnum(QString raw) : rawValue(std::move(raw)) {}

  // The raw value as it came.
  QString description() const { return rawValue; }
  // The raw value made readable ("in_progress" -> "In progress").
  QString title() const { return stringEnumTitle(rawValue); }

  // Any JSON string decodes; anything else fails.
  static std::expected<Derived, DecodeError> fromJson(const JSONNode &value) {
    if (!value.isString())
      return std::unexpected(stringEnumMismatch(value));
    return Derived(value.toString());
  }
  static std::expected<Derived, DecodeError> fromJson(const QJsonValue &value) {
    if (!value.isString())
      return std::unexpected(stringEnumMismatch(JSONTree::fromJsonValue(value)->root()));
    return Derived(value.toString());
  }
  QJsonValue toJson() const { return rawValue; }

  friend bool operator==(const Derived &a, const Derived &b) { return a.rawValue == b.rawValue; }
  friend size_t qHash(const Derived &value, size_t seed = 0) { return qHash(value.rawValue, seed); }
};

} // namespace vto
