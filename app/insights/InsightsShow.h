#pragma once

#include <QWidget>

namespace vto {

// Shows or hides `widget` only when that changes: a child not hidden already shows with its
// parent, and showing it again while the page is still unshown would lay out everything inside
// it at once, at a size it does not keep.
inline void insightsShow(QWidget *widget, bool visible) {
  if (widget->isHidden() == visible) {
    widget->setVisible(visible);
  }
}

} // namespace vto
