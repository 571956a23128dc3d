/*
 * Draws a widget's entrance as a graphics effect: nothing at progress 0, then a blurred, faint
 * picture shifted down, then the widget itself once progress reaches 1.
 */
#include "signin/SignInEntrance.h"

#include "overlays/widgets/AuthLight.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double entranceDrop = 10;
constexpr double entranceBlur = 6;

} // namespace

SignInEntrance::SignInEntrance(QWidget *column) : QGraphicsEffect(column) {
  tween_.setOwner(column);
}

QRectF SignInEntrance::boundingRectFor(const QRectF &rect) const {
  // Room for the blur and the drop: 18 on each side, 28 at the bottom.
  const double reach = 3 * entranceBlur;
  return rect.adjusted(-reach, -reach, reach, reach + entranceDrop);
}

void SignInEntrance::draw(QPainter *painter) {
  const double p = progress();
  if (p >= 1) {
    drawSource(painter);
    return;
  }
  if (p <= 0) {
    return;
  }
  QPoint offset;
  const QPixmap source =
      sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
  QImage image = source.toImage();
  // The blur is scaled to the image's own pixels: halfway, at a ratio of 2, it is 6 * 0.5 * 2 = 6.
  AuthLight::blur(image, entranceBlur * (1 - p) * image.devicePixelRatio());
  painter->save();
  painter->setOpacity(painter->opacity() * p);
  painter->drawImage(QPointF(offset) + QPointF(0, entranceDrop * (1 - p)), image);
  painter->restore();
}

} // namespace vto
