#pragma once

#include "design/foundation/FrameClock.h"
#include "design/foundation/Motion.h"

#include <optional>

class QWidget;

namespace vto {

// One animated number. Paint code reads `value()`: the value now, or the final value when
// nothing is moving, so it never asks whether an animation runs. While it moves, the owner
// widget is repainted by the shared `FrameClock`; once it arrives the subscription ends.
class AnimatedValue {
public:
  explicit AnimatedValue(double value = 0) : from_(value), to_(value) {}

  // The widget repainted while the value moves; one that repaints what changed itself (from
  // the clock's frames) only keeps the clock going.
  void setOwner(QWidget *owner, FrameClock::Repaint repaint = FrameClock::Repaint::whole) {
    owner_ = owner;
    repaint_ = repaint;
  }

  // Moves from the value now to `target` with `animation`; none (reduce motion) jumps.
  // Asking again for the target already in flight changes nothing.
  void animateTo(double target, std::optional<Animation> animation);
  void jumpTo(double target);

  double value() const;
  double target() const { return to_; }
  bool isMoving() const;

private:
  double from_ = 0;
  double to_ = 0;
  double start_ = 0;
  Animation animation_;
  QWidget *owner_ = nullptr;
  FrameClock::Repaint repaint_ = FrameClock::Repaint::whole;
  mutable FrameClock::Subscription subscription_;
};

} // namespace vto
