/*
 * Covers its parent with a still picture and draws it fainter on each repaint. The first repaint
 * to find the tween finished hides the widget and schedules its deletion, which is deferred
 * because the object is still inside its own paint event.
 */
#include "leads/card/SectionsFade.h"

#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <algorithm>

namespace vto {

SectionsFade::SectionsFade(QPixmap picture, QWidget *parent)
    : QWidget(parent), picture_(std::move(picture)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  fade_.setOwner(this);
  fade_.start(Motion::resolved(Motion::glide(Motion::glideDuration),
                               ThemeEnvironment::shared().reduceMotion()));
  // The larger height keeps a picture taller than the parent from being cut by this widget's own
  // bounds.
  setGeometry(0, 0, parent->width(),
              std::max(parent->height(), int(picture_.deviceIndependentSize().height())));
  raise();
  show();
}

void SectionsFade::paintEvent(QPaintEvent *) {
  const double t = fade_.value();
  if (t >= 1) {
    hide();
    deleteLater();
    return;
  }
  QPainter painter(this);
  painter.setOpacity(1 - t);
  painter.drawPixmap(QPointF(0, 0), picture_);
}

} // namespace vto
