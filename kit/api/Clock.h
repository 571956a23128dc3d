#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

#include "api/TaskHandle.h"

#include <chrono>
#include <coroutine>
#include <memory>

namespace vto {

// The one source of time of the app layer. Debounces, pollers, intros and the
// job waiter ask it for the time and for waits, so tests drive them with a
// manual clock instead of sleeping.
class Clock {
public:
  using Duration = std::chrono::nanoseconds;

  virtual ~Clock();

  // Monotonic time since an arbitrary start.
  virtual Duration uptime() const = 0;
  // Wall-clock time.
  virtual QDateTime now() const = 0;

  // Shared between a suspended wait and whoever ends it.
  struct Wait {
    std::coroutine_handle<> handle;
    bool finished = false;
    bool result = false;
  };

  // `co_await clock.sleep(d, cancel)` waits `d` and gives true. It ends at
  // once with false when `cancel` fires (its TaskHandle is cancelled,
  // replaced or destroyed), and gives false whenever the work was cancelled
  // by the time it resumes: what follows a false wait must not run. The
  // waiting coroutine is resumed from the event loop, never from inside the
  // call that ended the wait.
  class Sleep {
  public:
    Sleep(Clock &clock, Duration duration, CancelToken cancel);
    bool await_ready() const noexcept { return cancel_.isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() noexcept;

  private:
    Clock &clock_;
    Duration duration_;
    CancelToken cancel_;
    CancelToken::Registration registration_;
    std::shared_ptr<Wait> wait_;
  };

  [[nodiscard]] Sleep sleep(Duration duration, CancelToken cancel = {}) {
    return Sleep(*this, duration, std::move(cancel));
  }

  // The real clock of the process.
  static Clock &system();

protected:
  // Calls `finish(wait, true)` once `duration` has passed.
  virtual void arm(const std::shared_ptr<Wait> &wait, Duration duration) = 0;
  // Ends a wait once; later calls do nothing.
  static void finish(const std::shared_ptr<Wait> &wait, bool result);
};

} // namespace vto
