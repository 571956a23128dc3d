/*
 * Draws the keyboard focus mark as a widget of its own, parented to an ancestor of the control
 * because a widget cannot paint outside its own rectangle. The constructor picks that parent,
 * attach() puts event filters on the target and the widgets up to it, and follow() places the
 * ring. Filtered events lead back to these two: a changed parent to attach(), a move, resize, show
 * or hide to follow().
 */
#include "design/controls/FocusRing.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// Whole pixels kept free around the control: a reach of 3.5 rounds up to 4, so integer widget
// geometry does not clip the band.
int outset() {
  return int(std::ceil(FocusRing::reach));
}

// The nearest ancestor of `target` whose area holds the ring whole; the window, or the
// viewport of a scroll area the target lies in, when none does.
QWidget *hostFor(QWidget *target) {
  const QRect ring = target->rect().marginsAdded(QMargins(outset(), outset(), outset(), outset()));
  QWidget *host = target->parentWidget();
  while (host != nullptr && !host->isWindow()) {
    // A viewport is recognised through its parent, and it ends the climb even when the ring does
    // not fit inside it.
    const auto *scroll = qobject_cast<QAbstractScrollArea *>(host->parentWidget());
    const bool viewport = scroll != nullptr && scroll->viewport() == host;
    if (viewport || host->rect().contains(ring.translated(target->mapTo(host, QPoint(0, 0))))) {
      break;
    }
    host = host->parentWidget();
  }
  return host;
}

} // namespace

void FocusRing::paint(QPainter &painter, const QRectF &shape, double radius, ColorScheme scheme) {
  const QPainterPath inner = ControlPaint::roundedRect(shape, radius);
  const auto grown = [&](double by) {
    return ControlPaint::roundedRect(shape.adjusted(-by, -by, by, by), radius + by);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Both fills start at the shape's edge, so the line goes second to lie over the inner 1.5 of the
  // 3.5 wide band.
  painter.fillPath(grown(reach).subtracted(inner), Palette::focusRing.resolved(scheme));
  painter.fillPath(grown(line).subtracted(inner), Palette::focusBorder.resolved(scheme));
  painter.restore();
}

FocusRing::FocusRing(VtoControl *target) : QWidget(hostFor(target)), target_(target) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // The ring is a child of the host, not of the target, so the target's end would not delete it by
  // itself.
  connect(target, &QObject::destroyed, this, &QObject::deleteLater);
  attach();
}

VtoControl *FocusRing::target() const {
  return target_;
}

void FocusRing::attach() {
  for (const QPointer<QWidget> &widget : std::as_const(watched_)) {
    if (widget) {
      widget->removeEventFilter(this);
    }
  }
  watched_.clear();
  if (!target_) {
    return;
  }
  // Reparenting hides a widget in Qt; follow() at the end shows the ring again.
  if (parentWidget() != hostFor(target_)) {
    setParent(hostFor(target_));
  }
  // The parent itself is not watched: the ring's position is relative to it, so its moves carry
  // the ring along.
  for (QWidget *widget = target_; widget != nullptr && widget != parentWidget();
       widget = widget->parentWidget()) {
    widget->installEventFilter(this);
    watched_ << widget;
  }
  follow();
}

void FocusRing::follow() {
  if (!target_ || parentWidget() == nullptr) {
    hide();
    return;
  }
  const QPoint at = target_->mapTo(parentWidget(), QPoint(0, 0));
  // A control of 100 x 32 at (10, 20) gives a ring of 108 x 40 at (6, 16).
  setGeometry(
      QRect(at, target_->size()).marginsAdded(QMargins(outset(), outset(), outset(), outset())));
  // Asks about visibility relative to the parent, so the answer holds even before the window is
  // shown.
  setVisible(target_->isVisibleTo(parentWidget()));
  raise();
  update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::ParentChange:
    attach();
    break;
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
    follow();
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *) {
  if (!target_) {
    return;
  }
  QPainter painter(this);
  const QRectF shape(QPointF(outset(), outset()), QSizeF(target_->size()));
  paint(painter, shape, target_->focusRingRadius(), schemeFor(target_));
}

} // namespace vto
