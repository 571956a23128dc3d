/*
 * Paints a small filled circle and manages a separate ring widget that pulses around it. Changes
 * to the pulse flag or to the reduced-motion setting go through refreshRing, which creates or
 * deletes the ring. The ring's painter reads the dot's current colour, so a colour change needs
 * only a repaint of both widgets.
 */
#include "design/controls/StatusDot.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/Underlay.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

StatusDot::StatusDot(const ThemedColor &color, bool pulse, QWidget *parent)
    : QWidget(parent), color_(color), pulse_(pulse) {
  const int side = int(Tokens::Size::dot);
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::reduceMotionChanged, this,
          &StatusDot::refreshRing);
  refreshRing();
}

void StatusDot::setColor(const ThemedColor &color) {
  if (color_ == color) {
    return;
  }
  color_ = color;
  update();
  if (ring_) {
    ring_->update();
  }
}

void StatusDot::setPulse(bool pulse) {
  if (pulse_ != pulse) {
    pulse_ = pulse;
    refreshRing();
  }
}

QWidget *StatusDot::pulseRing() const {
  return ring_;
}

QSize StatusDot::sizeHint() const {
  const int side = int(Tokens::Size::dot);
  return QSize(side, side);
}

// Can be called at any time, since it compares what is wanted with what exists. Deleting a null
// ring does nothing, and the QPointer turns null after a deletion, so a later call can build a new
// ring.
void StatusDot::refreshRing() {
  const bool wanted = pulse_ && !reduceMotion();
  if (!wanted) {
    delete ring_;
    return;
  }
  if (ring_) {
    return;
  }
  const int reach = int(ControlPaint::pulseReach(Tokens::Size::dot));
  // The ring is the dot's sibling and is removed by a deferred delete, so it can briefly outlive
  // the dot; the guarded pointer lets its painter notice that.
  QPointer<StatusDot> self(this);
  ring_ = new Underlay(
      this, QMargins(reach, reach, reach, reach), [self](QPainter &painter, const QRectF &dot) {
        if (self) {
          ControlPaint::pulseRing(painter, dot.center(), dot.width(), resolved(self->color_, self),
                                  FrameClock::shared().now());
        }
      });
  // The animation is given the ring, not the dot, as the ring is what has to repaint for each
  // frame.
  auto *animation = new RepeatingAnimation(ring_);
  animation->setWanted(true);
}

void StatusDot::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(resolved(color_, this));
  painter.drawEllipse(QRectF(rect()));
}

} // namespace vto
