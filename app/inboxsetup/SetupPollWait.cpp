#include "inboxsetup/SetupPollWait.h"

#include "api/APIError.h"

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr Clock::Duration setupPollLongest = 60s;
// A Retry-After beyond this is taken as this: a poller still comes back within the hour.
constexpr double setupPollRetryAfterCap = 3600.0;

} // namespace

Clock::Duration setupPollBackOff(Clock::Duration lastWait, const APIError &failure) {
  Clock::Duration wait = std::min(lastWait * 2, setupPollLongest);
  if (failure.kind() == APIError::Kind::rateLimited) {
    if (const auto after = failure.retryAfter(); after && std::isfinite(*after) && *after > 0) {
      const double seconds = std::min(*after, setupPollRetryAfterCap);
      wait = std::max(wait, std::chrono::duration_cast<Clock::Duration>(
                                std::chrono::duration<double>(seconds)));
    }
  }
  return wait;
}

} // namespace vto
