#pragma once

#include "api/Patchable.h"

#include <QHashFunctions>
#include <QList>
#include <QMap>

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
template <typename T> size_t field(size_t seed, const T &value);
template <typename T> size_t field(size_t seed, const std::optional<T> &value);
template <typename T> size_t field(size_t seed, const Patchable<T> &value);
template <typename T> size_t field(size_t seed, const QList<T> &value);
template <typename K, typename V> size_t field(size_t seed, const QMap<K, V> &value);

template <typename T> size_t field(size_t seed, const T &value) {
  using ::qHash;
  return seed ^ (qHash(value) + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

template <typename T> size_t field(size_t seed, const std::optional<T> &value) {
  seed = field(seed, value.has_value());
  return value ? field(seed, *value) : seed;
}

template <typename T> size_t field(size_t seed, const Patchable<T> &value) {
  seed = field(seed, value.isAbsent() ? 0 : value.isNull() ? 1 : 2);
  return value.hasValue() ? field(seed, value.value()) : seed;
}

template <typename T> size_t field(size_t seed, const QList<T> &value) {
  seed = field(seed, value.size());
  for (const T &element : value)
    seed = field(seed, element);
  return seed;
}

template <typename K, typename V> size_t field(size_t seed, const QMap<K, V> &value) {
  seed = field(seed, value.size());
  for (auto it = value.begin(); it != value.end(); ++it)
    seed = field(field(seed, it.key()), it.value());
  return seed;
}

template <typename... T> size_t fields(size_t seed, const T &...values) {
  ((seed = field(seed, values)), ...);
  return seed;
}

} // namespace vto::recordHash
