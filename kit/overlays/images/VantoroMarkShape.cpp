/*
 * Builds the two-armed outline once in design units, then scales and centres a copy of it in each
 * rectangle asked for.
 */
#include "overlays/images/VantoroMarkShape.h"

#include <QPolygonF>
#include <QTransform>

#include <algorithm>

namespace vto {

namespace {

// The arms in design units, clockwise. scripts/make-brand-mark draws the animations from the
// same points.
QPainterPath designPath() {
  QPainterPath path;
  path.addPolygon(QPolygonF{{64, 168}, {160, 168}, {296, 440}, {200, 440}});
  path.closeSubpath();
  path.addPolygon(QPolygonF{{200, 440}, {352, 72}, {448, 72}, {296, 440}});
  path.closeSubpath();
  // The arms overlap at the foot of the V; the odd-even rule would leave a hole there.
  path.setFillRule(Qt::WindingFill);
  return path;
}

} // namespace

QPainterPath VantoroMarkShape::path(const QRectF &rect) {
  static const QPainterPath design = designPath();
  const double scale = std::min(rect.width(), rect.height()) / designSide;
  // Points are scaled first and then moved, although translate() is called first. A 100 x 50
  // rectangle gives a scale of 50 / 512 and an offset of (25, 0).
  QTransform transform;
  transform.translate(rect.center().x() - designSide / 2 * scale,
                      rect.center().y() - designSide / 2 * scale);
  transform.scale(scale, scale);
  QPainterPath fitted = transform.map(design);
  fitted.setFillRule(Qt::WindingFill);
  return fitted;
}

} // namespace vto
