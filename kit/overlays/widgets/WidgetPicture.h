#pragma once

#include <QPixmap>

class QWidget;

namespace vto {

// Draws a live widget as a picture while it fades, scales or slides, which a widget with
// children cannot do itself without a graphics effect. The widget is parked just outside its
// parent's area: it stays visible there, so it keeps keyboard focus, takes typed keys and runs
// its own animations, while its owner paints `take()` wherever and however it likes.
namespace WidgetPicture {

// Moves the widget out of sight, keeping its size.
void park(QWidget *widget);
bool isParked(const QWidget *widget);
// The widget as it draws now, children included, on a transparent ground.
QPixmap take(QWidget *widget);

} // namespace WidgetPicture

} // namespace vto
