#include "design/controls/ScaleEffect.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace vto {

ScaleEffect::ScaleEffect(QWidget *widget, double maxScale, std::function<double()> scale)
    : QGraphicsEffect(widget), maxScale_(maxScale), scale_(std::move(scale)) {}

QRectF ScaleEffect::boundingRectFor(const QRectF &rect) const {
  const double grow = (maxScale_ - 1) / 2;
  return rect.adjusted(-rect.width() * grow - 1, -rect.height() * grow - 1, rect.width() * grow + 1,
                       rect.height() * grow + 1);
}

void ScaleEffect::draw(QPainter *painter) {
  const double scale = scale_ ? scale_() : 1;
  if (scale <= 1) {
    drawSource(painter);
    return;
  }
  QPoint offset;
  const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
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
