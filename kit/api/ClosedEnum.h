#pragma once

#include "api/DecodeError.h"
#include "api/JSONNode.h"

#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <cstddef>
#include <expected>
#include <optional>
#include <type_traits>

namespace vto {

// "expected one of "run", "paused", "terminated", found …": the failure of a closed
// enumeration, with its raw values listed.
DecodeError closedEnumMismatch(const JSONNode &value, const char *const *rawValues,
                               std::size_t count);

// A closed enumeration of the service: its raw texts are the only values, and any other text
// fails the answer (unlike StringEnum, which keeps unknown values).
//
//   struct RunControl : ClosedEnum<RunControl> {
//     enum Case { run, paused, terminated };
//     static constexpr const char *rawValues[] = {"run", "paused", "terminated"};
//     using ClosedEnum::ClosedEnum;
//   };
//   if (run.control == RunControl::paused) ...
template <typename Derived> struct ClosedEnum {
  int index = 0;

  constexpr ClosedEnum() = default;
  template <typename Case>
  requires std::is_enum_v<Case>
  constexpr ClosedEnum(Case value) : index(int(value)) {}

  auto value() const { return typename Derived::Case(index); }
  QString rawValue() const { return QLatin1String(Derived::rawValues[index]); }

  // The case whose raw value is exactly `text` (case included), or nothing.
  static std::optional<Derived> fromRawValue(QStringView text) {
    for (std::size_t i = 0; i < std::size(Derived::rawValues); ++i)
      if (text == QLatin1String(Derived::rawValues[i]))
        return Derived(typename Derived::Case(i));
    return std::nullopt;
  }

  static std::expected<Derived, DecodeError> fromJson(const JSONNode &value) {
    if (value.isString())
      if (auto known = fromRawValue(value.toString()))
        return *known;
    return std::unexpected(
        closedEnumMismatch(value, Derived::rawValues, std::size(Derived::rawValues)));
  }
  static std::expected<Derived, DecodeError> fromJson(const QJsonValue &value) {
    return Derived::fromJson(JSONTree::fromJsonValue(value)->root());
  }
  QJsonValue toJson() const { return rawValue(); }

  friend bool operator==(const ClosedEnum &, const ClosedEnum &) = default;
  friend size_t qHash(const Derived &value, size_t seed = 0) {
    return qHash(value.rawValue(), seed);
  }
};

} // namespace vto
