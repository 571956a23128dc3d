/*
 * Funnels hover, press, focus and enabled changes of a button into one path, `stateChanged`, which
 * runs the subclass hook, adds or removes the focus ring and repaints. The mouse and key handlers
 * ask `acceptsInput` first, so a subclass can refuse clicks while it stays enabled.
 */
#include "design/controls/VtoControl.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/FocusRing.h"

#include <QKeyEvent>

#include <utility>

namespace vto {

VtoControl::VtoControl(QWidget *parent)
    : QAbstractButton(parent), focusRingRadius_(Tokens::Radius::rmd) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::pressed, this, &VtoControl::stateChanged);
  connect(this, &QAbstractButton::released, this, &VtoControl::stateChanged);
  connect(this, &QAbstractButton::toggled, this, &VtoControl::stateChanged);
  applyPointer(this, VtoCursor::link);
}

void VtoControl::inputStateChanged() {
  // A control that stops acting while held is lifted here, so the later mouse release finds it up
  // and does not click.
  if (!acceptsInput() && isDown()) {
    setDown(false);
  }
  applyPointer(this, acceptsInput() ? VtoCursor::link : VtoCursor::arrow);
  stateChanged();
}

double VtoControl::contentOpacity() const {
  return acceptsInput() ? 1.0 : 0.5;
}

void VtoControl::stateChanged() {
  // Recorded before the hook runs, so the check in `event` does not announce the same press again
  // at the next paint.
  announcedDown_ = isDown();
  controlStateChanged();
  followFocusRing();
  update();
}

bool VtoControl::showsFocusRing() const {
  return keyboardFocus_ && hasFocus();
}

void VtoControl::setFocusRingRadius(double radius) {
  if (focusRingRadius_ == radius) {
    return;
  }
  focusRingRadius_ = radius;
  if (focusRing_) {
    focusRing_->update();
  }
}

// The ring exists only while it shows.
void VtoControl::followFocusRing() {
  if (!showsFocusRing()) {
    // Deleting a null pointer is harmless, and the `QPointer` clears itself afterwards.
    delete focusRing_;
    return;
  }
  if (!focusRing_ && parentWidget() != nullptr) {
    focusRing_ = new FocusRing(this);
  }
}

bool VtoControl::event(QEvent *event) {
  // `setDown` emits no signal but does schedule a repaint, so a silent change is caught here, just
  // before it is drawn.
  if (event->type() == QEvent::Paint && announcedDown_ != isDown()) {
    announcedDown_ = isDown();
    controlStateChanged();
  }
  return QAbstractButton::event(event);
}

void VtoControl::setHovered(bool hovered) {
  if (hovered_ == hovered) {
    return;
  }
  hovered_ = hovered;
  stateChanged();
}

void VtoControl::enterEvent(QEnterEvent *event) {
  QAbstractButton::enterEvent(event);
  setHovered(true);
}

void VtoControl::leaveEvent(QEvent *event) {
  QAbstractButton::leaveEvent(event);
  setHovered(false);
}

void VtoControl::mousePressEvent(QMouseEvent *event) {
  // A click on a control that already has focus brings no focus event, so the ring must be dropped
  // here, even when the click is then refused.
  if (std::exchange(keyboardFocus_, false)) {
    stateChanged();
  }
  if (!acceptsInput()) {
    event->ignore();
    return;
  }
  QAbstractButton::mousePressEvent(event);
}

void VtoControl::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  const bool activates = key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return ||
                         key == Qt::Key_Enter;
  if (activates && !acceptsInput()) {
    event->ignore();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    // Holding the key down clicks once; the repeats are accepted without effect.
    if (!event->isAutoRepeat()) {
      click();
    }
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void VtoControl::keyReleaseEvent(QKeyEvent *event) {
  if (!acceptsInput() && !isDown()) {
    event->ignore();
    return;
  }
  QAbstractButton::keyReleaseEvent(event);
}

void VtoControl::focusInEvent(QFocusEvent *event) {
  switch (event->reason()) {
  case Qt::TabFocusReason:
  case Qt::BacktabFocusReason:
  case Qt::ShortcutFocusReason:
    keyboardFocus_ = true;
    break;
  case Qt::MouseFocusReason:
    keyboardFocus_ = false;
    break;
  default:
    break; // back from another window or a menu, or given by code: as it was
  }
  QAbstractButton::focusInEvent(event);
  stateChanged();
}

void VtoControl::focusOutEvent(QFocusEvent *event) {
  // When the window or a pop-up takes the focus the flag survives, and `showsFocusRing` hides the
  // ring until the focus returns.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    keyboardFocus_ = false;
  }
  QAbstractButton::focusOutEvent(event);
  stateChanged();
}

void VtoControl::changeEvent(QEvent *event) {
  QAbstractButton::changeEvent(event);
  // Also arrives when a parent widget is enabled or disabled.
  if (event->type() == QEvent::EnabledChange) {
    inputStateChanged();
  }
}

} // namespace vto
