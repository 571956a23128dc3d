/*
 * Lets coroutines wait for a time or a cancellation, whichever comes first. Each suspended Sleep
 * owns a Wait that the cancel callback and the timer hold weakly, so a late callback finds nothing
 * once the Sleep is gone. Both end the wait through finish, which queues the resumption on the
 * application's event loop.
 */
#include "api/Clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace vto {

Clock::~Clock() = default;

Clock::Sleep::Sleep(Clock &clock, Duration duration, CancelToken cancel)
    : clock_(clock), duration_(duration), cancel_(std::move(cancel)) {}

void Clock::Sleep::await_suspend(std::coroutine_handle<> handle) {
  wait_ = std::make_shared<Wait>();
  wait_->handle = handle;
  std::weak_ptr<Wait> weak = wait_;
  registration_ = cancel_.onCancel([weak] {
    if (auto wait = weak.lock()) {
      finish(wait, false);
    }
  });
  clock_.arm(wait_, duration_);
}

bool Clock::Sleep::await_resume() noexcept {
  registration_.reset();
  // Cancellation can arrive after the timer has finished the wait but before the queued resumption
  // runs, so the token is asked again. wait_ is null when await_ready skipped the suspension.
  return wait_ && wait_->result && !cancel_.isCancelled();
}

void Clock::finish(const std::shared_ptr<Wait> &wait, bool result) {
  // The timer and the cancellation may both get here; a second pass would queue the coroutine
  // twice.
  if (wait->finished) {
    return;
  }
  wait->finished = true;
  wait->result = result;
  // Resume from the event loop: the caller that ended the wait (a destructor,
  // a timer) finishes before the waiting task runs on.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [wait] {
        auto handle = std::exchange(wait->handle, nullptr);
        if (handle) {
          handle.resume();
        }
      },
      Qt::QueuedConnection);
}

namespace {

class SystemClock final : public Clock {
public:
  Duration uptime() const override { return std::chrono::steady_clock::now().time_since_epoch(); }

  QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

protected:
  void arm(const std::shared_ptr<Wait> &wait, Duration duration) override {
    std::weak_ptr<Wait> weak = wait;
    // Rounded up so the wait is not cut short: 1.2 ms becomes 2 ms, not 1.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration);
    QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), [weak] {
      if (auto alive = weak.lock()) {
        finish(alive, true);
      }
    });
  }
};

} // namespace

Clock &Clock::system() {
  static SystemClock clock;
  return clock;
}

} // namespace vto
