/*
 * Plays a fade and growth on a widget, starting as soon as the effect is constructed and drawing
 * the plain source once the tween is done.
 */
#include "leads/card/LineEntrance.h"

#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QWidget>

namespace vto {

LineEntrance::LineEntrance(QWidget *line) : QGraphicsEffect(line), line_(line) {
  tween_.setOwner(line);
  tween_.start(Motion::resolved(Motion::glide(Motion::glideDuration),
                                ThemeEnvironment::shared().reduceMotion()));
  // The widget takes ownership of the effect and deletes one it had before.
  line->setGraphicsEffect(this);
}

void LineEntrance::draw(QPainter *painter) {
  const double p = progress();
  if (p >= 1) {
    drawSource(painter);
    return;
  }
  if (p <= 0) {
    return;
  }
  // Halfway, p = 0.5 gives 0.98 + 0.02 * 0.5 = 0.99.
  const double scale = startScale + (1 - startScale) * p;
  const double leading = line_->layoutDirection() == Qt::RightToLeft ? line_->width() : 0;
  const QPointF anchor(leading, line_->height() / 2.0);
  painter->save();
  painter->setOpacity(painter->opacity() * p);
  painter->translate(anchor);
  painter->scale(scale, scale);
  painter->translate(-anchor);
  drawSource(painter);
  painter->restore();
}

} // namespace vto
