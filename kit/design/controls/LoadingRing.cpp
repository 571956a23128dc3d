/*
 * A spinner widget that keeps no phase of its own. RepeatingAnimation holds the running state and
 * the elapsed time, and each paint hands both to ControlPaint, which draws the ring for that
 * instant.
 */
#include "design/controls/LoadingRing.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {
// The ring's stroke is centred on its circle; keep it inside the widget.
constexpr double strokeRoom = 1;
} // namespace

LoadingRing::LoadingRing(double size, const ThemedColor &color, QWidget *parent)
    : QWidget(parent), size_(size), color_(color), spin_(new RepeatingAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  spin_->setWanted(true);
}

void LoadingRing::setColor(const ThemedColor &color) {
  if (color_ != color) {
    color_ = color;
    update();
  }
}

bool LoadingRing::isSpinning() const {
  return spin_->isRunning();
}

QSize LoadingRing::sizeHint() const {
  // Rounded up, so a fractional size is not cut: 13.5 asks for 14.
  const int side = int(std::ceil(size_));
  return QSize(side, side);
}

void LoadingRing::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const double side = std::min(width(), height());
  // The largest square that fits, centred: a 30 x 20 widget gets a side of 20 starting at x = 5.
  QRectF frame(0, 0, side, side);
  frame.moveCenter(QRectF(rect()).center());
  ControlPaint::loadingRing(painter,
                            frame.adjusted(strokeRoom, strokeRoom, -strokeRoom, -strokeRoom),
                            resolved(color_, this), !spin_->isRunning(), spin_->elapsed());
}

} // namespace vto
