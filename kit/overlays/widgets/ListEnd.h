#pragma once

#include "api/Clock.h"

#include <chrono>
#include <optional>

namespace vto {

// What long lists and their stores share about the loader at a list's end. A list that shows
// the loader while it fetches a further page notes the time the fetch starts; once the answer
// is in, it awaits `afterHold` before it applies the rows (which hides the loader), so the
// loader is on screen for at least one beat.
//
//   const auto started = clock.uptime();
//   auto page = co_await session->send(request, cancel);
//   if (!co_await ListEnd::afterHold(clock, started, cancel))
//     co_return;                           // replaced or cancelled meanwhile
//   applyRows(*page);
namespace ListEnd {

using Seconds = std::chrono::duration<double>;

// One whole appearance of the loader, from its start to the end of its fade-out.
inline constexpr Seconds beat{1.5};
// The comet's fade-out when it is hidden.
inline constexpr Seconds fade{0.18};
// The least time from the start of a page load to applying its rows.
inline constexpr Seconds hold = beat - fade;
// The height of the list-end row.
inline constexpr double height = 72;
// The list end counts as in view when at most this much content lies below the visible area.
inline constexpr double inView = 24;

// Waits until `hold` has passed since `startedAt` (the clock's uptime when the fetch began):
// at once when it already has. Gives true then; false, without waiting on, when `cancel`
// fires first or had already fired.
class HoldWait {
public:
  HoldWait(Clock &clock, Clock::Duration startedAt, CancelToken cancel);

  bool await_ready() const noexcept { return !sleep_ || sleep_->await_ready(); }
  void await_suspend(std::coroutine_handle<> handle) { sleep_->await_suspend(handle); }
  bool await_resume() noexcept { return sleep_ ? sleep_->await_resume() : !cancel_.isCancelled(); }

private:
  CancelToken cancel_;
  std::optional<Clock::Sleep> sleep_;
};

[[nodiscard]] inline HoldWait afterHold(Clock &clock, Clock::Duration startedAt,
                                        CancelToken cancel = {}) {
  return HoldWait(clock, startedAt, std::move(cancel));
}

} // namespace ListEnd

} // namespace vto
