/*
 * Runs one value from 0 to 1 and turns it into opacity and scale on the owner's painter. The value
 * rests at 1, so an owner that never calls `start` paints unchanged.
 */
#include "campaigns/sequence/flow/FlowEntrance.h"

#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double entranceScale = 0.97;
constexpr double entranceTime = 0.46;

} // namespace

FlowEntrance::FlowEntrance(QWidget *owner) {
  value_.setOwner(owner);
}

void FlowEntrance::start() {
  value_.jumpTo(0);
  value_.animateTo(1, Motion::resolved(Motion::emphasized(entranceTime), reduceMotion()));
}

void FlowEntrance::apply(QPainter &painter, const QRectF &bounds) const {
  const double amount = value_.value();
  if (amount >= 1) {
    return;
  }
  painter.setOpacity(painter.opacity() * amount);
  // Halfway, at 0.5, the scale is 0.97 + 0.03 * 0.5 = 0.985.
  const double scale = entranceScale + (1 - entranceScale) * amount;
  const QPointF centre = bounds.center();
  painter.translate(centre);
  painter.scale(scale, scale);
  painter.translate(-centre);
}

} // namespace vto
