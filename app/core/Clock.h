#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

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
    QMetaObject::Connection scopeGone;
  };

  // `co_await clock.sleep(d, scope)` waits `d` and gives true. It ends at once
  // with false when `scope` is destroyed during the wait (or is already gone):
  // a task cancels its waits by destroying the scope object it waits in. The
  // waiting coroutine is resumed from the event loop, never from inside the
  // call that ended the wait.
  class Sleep {
  public:
    Sleep(Clock &clock, Duration duration, const QObject *scope);
    bool await_ready() const noexcept { return scope_.isNull(); }
    void await_suspend(std::coroutine_handle<> handle);
    bool await_resume() const noexcept { return wait_ && wait_->result; }

  private:
    Clock &clock_;
    Duration duration_;
    QPointer<const QObject> scope_;
    std::shared_ptr<Wait> wait_;
  };

  [[nodiscard]] Sleep sleep(Duration duration, const QObject *scope) {
    return Sleep(*this, duration, scope);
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
