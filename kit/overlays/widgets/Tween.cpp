/*
 * Works out the fraction on demand from the shared clock's time and a stored start time, so no
 * progress is kept between frames. The clock subscription ends with the value() read that finds
 * the duration over.
 */
#include "overlays/widgets/Tween.h"

#include <algorithm>

namespace vto {

void Tween::start(std::optional<Animation> animation, double delay) {
  started_ = true;
  if (!animation || (animation->duration <= 0 && delay <= 0)) {
    animation_ = {};
    startAt_ = FrameClock::shared().now();
    subscription_.reset();
    return;
  }
  animation_ = *animation;
  // During a delay the start lies ahead: at time 10 with delay 2 it is 12, so at 11 value() sees
  // -1 and returns 0.
  startAt_ = FrameClock::shared().now() + std::max(0.0, delay);
  if (!subscription_.isActive()) {
    subscription_ = FrameClock::shared().subscribe(owner_);
  }
}

void Tween::finish() {
  started_ = true;
  animation_ = {};
  startAt_ = FrameClock::shared().now();
  subscription_.reset();
}

void Tween::reset() {
  started_ = false;
  animation_ = {};
  subscription_.reset();
}

bool Tween::isRunning() const {
  return started_ && value() < 1;
}

double Tween::value() const {
  if (!started_) {
    return 0;
  }
  const double elapsed = FrameClock::shared().now() - startAt_;
  if (elapsed < 0) {
    return 0; // still waiting out the delay
  }
  if (elapsed >= animation_.duration) {
    subscription_.reset();
    return 1;
  }
  return animation_.progressAt(elapsed);
}

} // namespace vto
