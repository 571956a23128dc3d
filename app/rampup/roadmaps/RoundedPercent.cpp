#include "rampup/roadmaps/RoundedPercent.h"

#include <algorithm>
#include <cmath>

namespace vto {

qint64 roundedPercent(double rate) {
  // A rate the service sends out of all reason is held where a whole number can stand.
  constexpr double limit = 1e15;
  if (!std::isfinite(rate)) {
    return 0;
  }
  return qint64(std::round(std::clamp(rate, -limit, limit)));
}

} // namespace vto
