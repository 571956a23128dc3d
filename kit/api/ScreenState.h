#pragma once

#include "api/APIError.h"

#include <optional>
#include <variant>

namespace vto {

// What a screen shows for one server-backed value: it switches on `kind()`.
template <typename T> class ScreenState {
public:
  enum class Kind { error, offline, ready, loading, empty };

  // The last load failed and no data is held.
  struct Error {
    APIError error;
    friend bool operator==(const Error &, const Error &) = default;
  };
  // The last load failed for lack of a network; `cached` is the data held then.
  struct Offline {
    std::optional<T> cached;
    friend bool operator==(const Offline &, const Offline &) = default;
  };
  // Data is held and it is not empty.
  struct Ready {
    T value;
    friend bool operator==(const Ready &, const Ready &) = default;
  };
  // No data is held and a load is under way or has not run yet.
  struct Loading {
    friend bool operator==(const Loading &, const Loading &) = default;
  };
  // The last value put in was empty; the holder keeps the value itself.
  struct Empty {
    friend bool operator==(const Empty &, const Empty &) = default;
  };

  using Case = std::variant<Error, Offline, Ready, Loading, Empty>;

  ScreenState() : m_case(Loading{}) {}
  ScreenState(Case value) : m_case(std::move(value)) {}

  Kind kind() const { return Kind(m_case.index()); }
  const Case &value() const { return m_case; }
  // The payload of one case, or nullptr: `state.as<ScreenState<T>::Error>()`.
  template <typename C> const C *as() const { return std::get_if<C>(&m_case); }

  friend bool operator==(const ScreenState &, const ScreenState &) = default;

private:
  Case m_case;
};

} // namespace vto
