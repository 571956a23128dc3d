#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <optional>

namespace vto::recordHash {

// Hashing over every field of a value record, optional fields included (Qt
// has no qHash for std::optional): an absent field hashes differently from a
// present one.
//
//   size_t qHash(const Member &m, size_t seed) {
//     return recordHash::fields(seed, m.userId, m.email, m.name, m.role);
//   }
template <typename T> size_t field(size_t seed, const T &value) {
  using ::qHash;
  return seed ^ (qHash(value) + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

template <typename T> size_t field(size_t seed, const std::optional<T> &value) {
  seed = field(seed, value.has_value());
  return value ? field(seed, *value) : seed;
}

template <typename... T> size_t fields(size_t seed, const T &...values) {
  ((seed = field(seed, values)), ...);
  return seed;
}

} // namespace vto::recordHash
