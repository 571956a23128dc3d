#include "design/controls/ScaleEffect.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace vto {

ScaleEffect::ScaleEffect(QWidget *widget, double maxScale, std::function<double()> scale)
    : QGraphicsEffect(widget), maxScale_(maxScale), scale_(std::move(scale)) {}

QRectF ScaleEffect::boundingRectFor(const QRectF &rect) const {
  const double grow = (maxScale_ - 1) / 2;
  return rect.adjusted(-rect.width() * grow - 1, -rect.height() * grow - 1, rect.width() * grow + 1,
                       rect.height() * grow + 1);
}

void ScaleEffect::draw(QPainter *painter) {
  // Always through a picture of the source, also at a scale of 1: drawing the source straight
  // would paint its children with this painter still open on the window, and a child with an
  // effect of its own (a fading check box) then cannot open its own, and is not drawn.
  const double scale = std::max(scale_ ? scale_() : 1, 1.0);
  QPoint offset;
  const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  if (scale == 1) {
    painter->drawPixmap(offset, source);
    return;
  }
  const QSizeF size = QSizeF(source.size()) / source.devicePixelRatio();
  const QPointF centre = QPointF(offset) + QPointF(size.width() / 2, size.height() / 2);
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->translate(centre);
  painter->scale(scale, scale);
  painter->translate(-centre);
  painter->drawPixmap(QPointF(offset), source);
  painter->restore();
}

} // namespace vto
