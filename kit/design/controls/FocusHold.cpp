#include "design/controls/FocusHold.h"

#include <QApplication>
#include <QWidget>

namespace vto {

bool takeFocusFrom(const QWidget *going, QWidget *holder) {
  const QWidget *focused = QApplication::focusWidget();
  if (going == nullptr || holder == nullptr || focused == nullptr ||
      (focused != going && !going->isAncestorOf(focused))) {
    return false;
  }
  // The reason a menu's opening gives: the control keeps its keyboard mark meanwhile.
  holder->setFocus(Qt::PopupFocusReason);
  return true;
}

} // namespace vto
