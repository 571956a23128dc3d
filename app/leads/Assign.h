#pragma once

namespace vto {

// Sets `field` to `value` and says whether that changed it: a store notifies only on a change.
template <typename T> bool assign(T &field, const T &value) {
  if (field == value) {
    return false;
  }
  field = value;
  return true;
}

} // namespace vto
