/*
 * Fits an icon's library path to a rectangle and strokes it. The path is scaled, not the painter,
 * so the pen keeps its width.
 */
#include "design/foundation/Icon.h"

#include "design/foundation/IconLibrary.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace vto {

namespace {
constexpr double box = 24; // the set's drawing space
}

QPainterPath IconShape::path(const QString &name, const QRectF &rect) {
  // The shorter side decides: a 48 x 30 rectangle at the origin gives scale 30 / 24 = 1.25, dx 9
  // and dy 0.
  const double scale = std::min(rect.width(), rect.height()) / box;
  const double dx = rect.x() + (rect.width() - box * scale) / 2;
  const double dy = rect.y() + (rect.height() - box * scale) / 2;
  return QTransform(scale, 0, 0, scale, dx, dy).map(IconLibrary::shared().path(name));
}

void Icon::paint(QPainter &painter, const QRectF &frame, const QColor &color) const {
  const QRectF square(frame.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
  const QPainterPath outline = IconShape::path(name, square);
  if (outline.isEmpty()) {
    return;
  }
  // The caller gets its own pen, brush and hints back.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.restore();
}

} // namespace vto
