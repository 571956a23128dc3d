/*
 * Sleeps for what is left of the hold: an answer after 0.4 s waits another 0.92 s, one after 1.32
 * s none.
 */
#include "overlays/widgets/ListEnd.h"

namespace vto::ListEnd {

HoldWait::HoldWait(Clock &clock, Clock::Duration startedAt, CancelToken cancel)
    : cancel_(std::move(cancel)) {
  const auto due = startedAt + std::chrono::round<Clock::Duration>(hold);
  const auto left = due - clock.uptime();
  if (left > Clock::Duration::zero()) {
    sleep_.emplace(clock, left, cancel_);
  }
}

} // namespace vto::ListEnd
