#pragma once

#include <QPoint>

class QWidget;

namespace vto {

// How a row of a results column (the filter chips, the selection bar) comes and goes: the
// column's layout changes at once, and a picture of what stood in the row's place fades over
// the new state on the layout curve, so nothing jumps. Under reduced motion, no picture.
namespace ColumnMotion {

// Before `entering` is shown at `top` of `host` (in `host`'s coordinates, as wide as `host`):
// what stands there now fades out over it.
void enter(QWidget *entering, int top, QWidget *host);
// Before `leaving` is hidden: its picture fades out in place, moving by `drift` as it goes.
void leave(QWidget *leaving, QWidget *host, QPoint drift);

} // namespace ColumnMotion

} // namespace vto
