#pragma once

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vto::LayoutMath {

// `value` when it is a finite number, else `fallback`.
inline double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

// A length in whole pixels, rounded to the nearest: what lies beyond the widget size limit
// is cut to it, and what is not a number becomes 0, so no conversion is ever undefined.
inline int pixel(double length) {
  if (std::isnan(length)) {
    return 0;
  }
  return int(std::lround(std::clamp(length, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX))));
}

// A whole count from a length measured in steps (already floored or ceiled), held within
// `low`…`high`; not a number counts as `low`.
inline qsizetype clampedCount(double steps, qsizetype low, qsizetype high) {
  if (!(steps > double(low))) {
    return low;
  }
  if (steps >= double(high)) {
    return high;
  }
  return qsizetype(steps);
}

} // namespace vto::LayoutMath
