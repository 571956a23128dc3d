#pragma once

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace vto::bench {

// Milliseconds of processor time the calling thread has used: unlike the wall clock, it does
// not count the time other processes on a busy machine take.
inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The nearest-rank percentile of `values` at `share` (0.5 the median, 1 the largest); 0 for
// none.
inline double percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0;
  }
  std::ranges::sort(values);
  const auto index = size_t(std::ceil(share * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

} // namespace vto::bench
