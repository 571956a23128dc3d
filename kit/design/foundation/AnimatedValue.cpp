/*
 * Computes an animated number from the shared clock on each read, holding a frame subscription
 * while it moves.
 */
#include "design/foundation/AnimatedValue.h"

namespace vto {

void AnimatedValue::animateTo(double target, std::optional<Animation> animation) {
  if (target == to_) {
    return;
  }
  if (!animation || animation->duration <= 0) {
    jumpTo(target);
    return;
  }
  // Read before to_ and animation_ change: a move turned around at 0.3 starts from 0.3 and does
  // not jump.
  from_ = value();
  to_ = target;
  animation_ = *animation;
  start_ = FrameClock::shared().now();
  if (!subscription_.isActive()) {
    subscription_ = FrameClock::shared().subscribe(owner_, repaint_);
  }
}

void AnimatedValue::jumpTo(double target) {
  from_ = target;
  to_ = target;
  animation_ = {};
  subscription_.reset();
}

bool AnimatedValue::isMoving() const {
  return animation_.duration > 0 && FrameClock::shared().now() - start_ < animation_.duration;
}

double AnimatedValue::value() const {
  if (animation_.duration <= 0) {
    return to_;
  }
  const double elapsed = FrameClock::shared().now() - start_;
  if (elapsed >= animation_.duration) {
    // The first read after arrival ends the repaints, hence the mutable subscription_.
    subscription_.reset();
    return to_;
  }
  return from_ + (to_ - from_) * animation_.progressAt(elapsed);
}

} // namespace vto
