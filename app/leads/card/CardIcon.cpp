/*
 * Draws one icon centred in a fixed square, resolving its themed colour at each paint.
 */
#include "leads/card/CardIcon.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

CardIcon::CardIcon(QString key, double size, ThemedColor color, QWidget *parent)
    : QWidget(parent), key_(std::move(key)), size_(size), color_(color) {
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardIcon::set(QString key, ThemedColor color) {
  key_ = std::move(key);
  color_ = color;
  update();
}

QSize CardIcon::sizeHint() const {
  // A fractional size is rounded up so the icon is not clipped: 14.5 gives a side of 15, and
  // paintEvent() then leaves 0.25 free on either side.
  const int side = int(std::ceil(size_));
  return {side, side};
}

void CardIcon::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  ControlPaint::icon(painter, frame, key_, resolved(color_, this), stroke);
}

} // namespace vto
