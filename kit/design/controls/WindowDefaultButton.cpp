#include "design/controls/WindowDefaultButton.h"

#include "design/controls/VtoControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace vto {

WindowDefaultButton::WindowDefaultButton(QAbstractButton *button, QWidget *scope)
    : QObject(button), button_(button), scope_(scope) {
  // Keys that no control took travel up to the window; the application's filter sees them
  // arrive there whichever window the button is in by then.
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->installEventFilter(this);
  }
}

WindowDefaultButton::~WindowDefaultButton() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool WindowDefaultButton::wouldPress() const {
  if (!button_ || !button_->isVisible() || !button_->isEnabled()) {
    return false;
  }
  if (const auto *control = qobject_cast<const VtoControl *>(button_.data());
      control != nullptr && !control->acceptsInput()) {
    return false;
  }
  const QWidget *window = button_->window();
  if (!window->isActiveWindow() && QApplication::activeWindow() != nullptr) {
    return false;
  }
  // The window's own focus, which it keeps while another window is in front.
  const QWidget *focus = window->focusWidget();
  return focus == nullptr || focus == window ||
         (scope_ && (focus == scope_ || scope_->isAncestorOf(focus)));
}

bool WindowDefaultButton::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || !button_ || watched != button_->window()) {
    return false;
  }
  auto *key = static_cast<QKeyEvent *>(event);
  const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (!isReturn || modifiers != Qt::NoModifier || key->isAutoRepeat() || !wouldPress()) {
    return false;
  }
  button_->click();
  return true;
}

} // namespace vto
