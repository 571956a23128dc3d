#pragma once

#include "design/foundation/Motion.h"

#include <QPoint>
#include <QRect>

class QWidget;

namespace vto {

// A picture of what a widget showed, laid over its place and fading out, so that a change of
// content cross-fades without a graphics effect: whatever replaces the widget draws beneath
// it as it is. The picture takes no pointer events and deletes itself once faded.
namespace FadeOver {

// Lays the picture of `leaving` over the same place in `host` (an ancestor that stays) and
// fades it over `animation`, moving it by `drift` on the way out. Nothing when `leaving` is not
// shown or motion is reduced; the overlay otherwise.
QWidget *start(QWidget *leaving, QWidget *host, Animation animation = Motion::standard,
               QPoint drift = {});
// The same for what `host` draws in `area` now, so that whatever comes to stand there fades in.
QWidget *startArea(QWidget *host, const QRect &area, Animation animation = Motion::standard);

} // namespace FadeOver

} // namespace vto
