/*
 * Makes the bare vertical layout that the window's pieces build on.
 */
#include "notify/whatsnew/WhatsNewLook.h"

#include <QVBoxLayout>

namespace vto {

// The layout is installed on the owner, which must not have one yet.
QVBoxLayout *WhatsNewLook::column(QWidget *owner, int spacing) {
  auto *column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

} // namespace vto
