#pragma once

#include <QtGlobal>

#include <limits>

namespace vto {

// Sums of the service's 64-bit integers: a sum beyond the range is held at its end instead
// of overflowing, so that two huge counts make a huge total, never a negative one.
constexpr qint64 saturatingAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  return sum;
}

// The difference of two of the service's 64-bit integers, held at the ends of the range.
constexpr qint64 saturatingSub(qint64 a, qint64 b) {
  qint64 difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) {
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  return difference;
}

} // namespace vto
