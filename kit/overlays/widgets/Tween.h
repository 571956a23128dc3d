#pragma once

#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"

class QWidget;

namespace vto {

// A fraction that goes once from 0 to 1: it waits out a delay, then follows an animation on
// the shared frame clock, repainting its owner while it runs. Paint code reads `value()`.
class Tween {
public:
  void setOwner(QWidget *owner) { owner_ = owner; }

  // Starts from 0; after `delay` seconds it follows `animation`. No animation (reduce
  // motion) and no delay reach 1 at once.
  void start(std::optional<Animation> animation, double delay = 0);
  // At 1 at once.
  void finish();
  // Back at 0, not started.
  void reset();

  double value() const;
  bool isStarted() const { return started_; }
  // Started and not yet at 1.
  bool isRunning() const;

private:
  bool started_ = false;
  double startAt_ = 0;
  Animation animation_;
  QWidget *owner_ = nullptr;
  mutable FrameClock::Subscription subscription_;
};

} // namespace vto
