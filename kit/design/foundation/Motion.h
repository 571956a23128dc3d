#pragma once

#include "design/foundation/Tokens.h"

#include <QEasingCurve>
#include <Qt>

#include <optional>

class QColor;
class QPainter;
class QRectF;

namespace vto {

// A duration and a timing curve, ready for an animated value.
struct Animation {
  double duration = 0; // seconds
  Curve curve;

  int msecs() const { return int(duration * 1000 + 0.5); }
  // The curve as Qt's easing, for QVariantAnimation and the like.
  QEasingCurve easing() const;
  // The animated fraction after `elapsed` seconds: 0 at the start, 1 from the end on.
  double progressAt(double elapsed) const;

  friend constexpr bool operator==(const Animation &, const Animation &) = default;
};

// The design system's animations: the motion tokens as durations and curves.
namespace Motion {
inline constexpr double fast = Tokens::Motion::fast;
inline constexpr double base = Tokens::Motion::base;
inline constexpr double medium = Tokens::Motion::medium;
inline constexpr double slow = Tokens::Motion::slow;
inline constexpr double enter = Tokens::Motion::enter;
inline constexpr double reveal = Tokens::Motion::reveal;
inline constexpr double glideDuration = Tokens::Motion::glide;
inline constexpr double rise = Tokens::Motion::rise;
inline constexpr double popIn = Tokens::Motion::popIn;
inline constexpr double popOut = Tokens::Motion::popOut;

inline constexpr Curve easeInOut{0.42, 0, 0.58, 1};
inline constexpr Curve easeOut{0, 0, 0.58, 1};

inline constexpr Animation standard{base, easeInOut};
inline constexpr Animation press{fast, easeOut};

constexpr Animation menu(double duration) {
  return {duration, Tokens::Motion::menuCurve};
}
constexpr Animation glide(double duration) {
  return {duration, Tokens::Motion::glideCurve};
}
constexpr Animation emphasized(double duration) {
  return {duration, Tokens::Motion::emphasizedCurve};
}
constexpr Animation accelerate(double duration) {
  return {duration, Tokens::Motion::accelerateCurve};
}
constexpr Animation decelerate(double duration) {
  return {duration, Tokens::Motion::decelerateCurve};
}
// Passes its target and settles back.
constexpr Animation overshoot(double duration) {
  return {duration, Tokens::Motion::overshootCurve};
}

// No animation when motion is reduced; otherwise exactly the one given.
constexpr std::optional<Animation> resolved(std::optional<Animation> animation, bool reduceMotion) {
  if (reduceMotion) {
    return std::nullopt;
  }
  return animation;
}
} // namespace Motion

// An edge of a view; leading and trailing follow the layout direction.
enum class Edge { top, leading, bottom, trailing };

// Draws a one-pixel line along one edge of `bounds`, inside them, over what is there.
void hairline(QPainter &painter, const QRectF &bounds, const QColor &color, Edge edge,
              Qt::LayoutDirection direction = Qt::LeftToRight);

} // namespace vto
