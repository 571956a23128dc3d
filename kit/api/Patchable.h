#pragma once

#include <cstddef>
#include <optional>
#include <utility>

namespace vto {

// A field of a partial update: absent (left out of the body, the server keeps
// its value), null (sent as JSON null, the server clears it) or a value.
//
//   Patchable<QString> logoUrl;          // absent
//   logoUrl = nullptr;                   // null: clear it
//   logoUrl = QStringLiteral("https://…"); // set it
template <typename T> class Patchable {
public:
  using value_type = T;

  Patchable() = default;
  Patchable(std::nullptr_t) : m_state(State::Null) {}
  Patchable(T value) : m_state(State::Value), m_value(std::move(value)) {}

  static Patchable absent() { return {}; }
  static Patchable null() { return Patchable(nullptr); }

  bool isAbsent() const { return m_state == State::Absent; }
  bool isNull() const { return m_state == State::Null; }
  bool hasValue() const { return m_state == State::Value; }

  // Only valid when hasValue().
  const T &value() const { return *m_value; }

  friend bool operator==(const Patchable &, const Patchable &) = default;

private:
  enum class State { Absent, Null, Value };
  State m_state = State::Absent;
  std::optional<T> m_value;
};

} // namespace vto
