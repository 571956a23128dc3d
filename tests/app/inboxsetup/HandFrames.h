#pragma once

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QCoreApplication>
#include <QEvent>

namespace vto::test {

// Motion on, on the shared frame clock, which moves only when the test says; both as before
// once it goes.
class HandFrames {
public:
  HandFrames() : reduced_(ThemeEnvironment::shared().reduceMotion()) {
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource([this] { return now_; });
  }
  ~HandFrames() {
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setReduceMotion(reduced_);
  }
  HandFrames(const HandFrames &) = delete;
  HandFrames &operator=(const HandFrames &) = delete;

  // Moves the frames on by `seconds` and lets what they start or end run.
  void elapse(double seconds) {
    now_ += seconds;
    for (int i = 0; i < 5; ++i) {
      FrameClock::shared().tick();
      QCoreApplication::processEvents();
      // What deleted itself at its end (a faded picture) is gone, as the event loop would do.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

private:
  bool reduced_;
  double now_ = 1000;
};

} // namespace vto::test
