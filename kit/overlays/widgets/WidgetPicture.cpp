#include "overlays/widgets/WidgetPicture.h"

#include "overlays/host/Snapshot.h"

#include <QWidget>

namespace vto::WidgetPicture {

namespace {
// Far enough left of any parent that no part of the widget is ever drawn on screen.
constexpr int parkedX = -100000;
} // namespace

void park(QWidget *widget) {
  widget->move(parkedX, 0);
}

bool isParked(const QWidget *widget) {
  return widget->x() == parkedX;
}

QPixmap take(QWidget *widget) {
  // `grab()` lays the palette's window colour under a widget that fills nothing itself; a row
  // fading over what lies beneath must leave that showing through.
  const double ratio = widget->devicePixelRatioF();
  QPixmap picture((QSizeF(widget->size()) * ratio).toSize());
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QWidget::RenderFlags flags = QWidget::DrawChildren;
  if (widget->autoFillBackground()) {
    flags |= QWidget::DrawWindowBackground;
  }
  widget->render(&picture, QPoint(), QRegion(), flags);
  restoreUpdates(widget);
  return picture;
}

} // namespace vto::WidgetPicture
