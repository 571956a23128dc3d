/*
 * Turns an animation's curve into a Qt easing object or into the fraction reached at a given time,
 * and paints thin lines along the edges of a rectangle.
 */
#include "design/foundation/Motion.h"

#include "design/foundation/Tokens.h"

#include <QPainter>

namespace vto {

QEasingCurve Animation::easing() const {
  QEasingCurve easing(QEasingCurve::BezierSpline);
  // Qt's spline easing has to finish at (1, 1), so only the two control points come from the
  // curve.
  easing.addCubicBezierSegment(QPointF(curve.x1, curve.y1), QPointF(curve.x2, curve.y2),
                               QPointF(1, 1));
  return easing;
}

double Animation::progressAt(double elapsed) const {
  // Tested first, so a zero duration never reaches the division below.
  if (duration <= 0 || elapsed >= duration) {
    return 1;
  }
  if (elapsed <= 0) {
    return 0;
  }
  return curve.valueAt(elapsed / duration);
}

void hairline(QPainter &painter, const QRectF &bounds, const QColor &color, Edge edge,
              Qt::LayoutDirection direction) {
  const double line = Tokens::Size::hairline;
  const bool rightToLeft = direction == Qt::RightToLeft;
  QRectF rect;
  switch (edge) {
  case Edge::top:
    rect = QRectF(bounds.left(), bounds.top(), bounds.width(), line);
    break;
  case Edge::bottom:
    rect = QRectF(bounds.left(), bounds.bottom() - line, bounds.width(), line);
    break;
  case Edge::leading:
  case Edge::trailing: {
    // Right to left swaps the sides: trailing gives false != true, so the left one.
    const bool atLeft = (edge == Edge::leading) != rightToLeft;
    rect =
        QRectF(atLeft ? bounds.left() : bounds.right() - line, bounds.top(), line, bounds.height());
    break;
  }
  }
  painter.fillRect(rect, color);
}

} // namespace vto
