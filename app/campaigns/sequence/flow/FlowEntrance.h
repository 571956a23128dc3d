#pragma once

#include "design/foundation/AnimatedValue.h"

class QPainter;
class QRectF;
class QWidget;

namespace vto {

// How a step's edge and card come and go: a fade with a scale from 0.97 about the centre.
// With reduce motion it jumps.
class FlowEntrance {
public:
  explicit FlowEntrance(QWidget *owner);
  // From nothing to fully there.
  void start();
  // Applies the fade and scale to `painter` for `bounds`.
  void apply(QPainter &painter, const QRectF &bounds) const;
  double value() const { return value_.value(); }

private:
  AnimatedValue value_{1};
};

} // namespace vto
