#include "overlays/widgets/WidgetPicture.h"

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
  return widget->grab();
}

} // namespace vto::WidgetPicture
