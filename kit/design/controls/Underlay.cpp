/*
 * Keeps a click-through widget placed, shown and stacked just under a target by watching the
 * target's events, and hands its painting to a callback.
 */
#include "design/controls/Underlay.h"

#include <QEvent>
#include <QPainter>

namespace vto {

Underlay::Underlay(QWidget *target, QMargins outset, Paint paint)
    : QWidget(target->parentWidget()), target_(target), outset_(outset), paint_(std::move(paint)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  target->installEventFilter(this);
  // The delete is deferred, so events may still arrive after the target is gone; the null checks
  // on `target_` cover that interval.
  connect(target, &QObject::destroyed, this, &QObject::deleteLater);
  follow();
}

void Underlay::setOutset(QMargins outset) {
  outset_ = outset;
  follow();
}

// The order matters: stacking works only between siblings, so the parent is matched first, and
// reparenting hides a widget, so visibility is set afterwards. Without a parent the underlay would
// be a window of its own, so it hides.
void Underlay::follow() {
  if (!target_) {
    return;
  }
  if (parentWidget() != target_->parentWidget()) {
    setParent(target_->parentWidget());
  }
  if (parentWidget() == nullptr) {
    hide();
    return;
  }
  setGeometry(target_->geometry().marginsAdded(outset_));
  // isHidden reports the target's own state; isVisible would also be false while just an ancestor
  // is hidden.
  setVisible(!target_->isHidden());
  stackUnder(target_);
  update();
}

bool Underlay::eventFilter(QObject *watched, QEvent *event) {
  if (watched == target_) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
      follow();
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Underlay::paintEvent(QPaintEvent *) {
  if (!target_ || !paint_) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // With an outset of 4, a 6 by 6 target at (10, 10) gives an underlay at (6, 6) and a target
  // rectangle at (4, 4) here.
  const QRectF targetRect(QPointF(outset_.left(), outset_.top()), QSizeF(target_->size()));
  paint_(painter, targetRect);
}

} // namespace vto
