#pragma once

#include "overlays/host/MenuPlacement.h"
#include "overlays/host/Snapshot.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vto {

// Where a menu panel stands beside the rectangle that opened it: 6 from the anchor on the
// placement's side, flipped once to the other side when it would come within 8 of the window's
// bottom (or top, for `top`), then clamped 8 inside the window, horizontally first. A `right`
// menu never flips. Values exactly on a threshold do not flip.
namespace MenuPlacer {

inline constexpr double gap = 6;
inline constexpr double margin = 8;

// The panel's top-left corner, in the coordinates of `bounds` (the layer, from its top-left).
// A `bottom` menu with a search field is centred under its anchor.
QPointF place(const QRectF &anchor, MenuPlacement placement, bool search, QSizeF panel,
              QSizeF bounds);

} // namespace MenuPlacer

// How a menu comes and goes: transparent, at 97 % about the anchor's edge facing the panel,
// and 6 towards the anchor's side (higher for a menu that opens downwards, lower for `top`);
// in place it is unchanged.
struct MenuIn {
  // The point the panel grows from: the middle of the anchor's bottom edge (`bottom`,
  // `bottomTrailing`), its top right corner (`right`) or the middle of its top edge (`top`).
  static QPointF origin(const QRectF &anchor, MenuPlacement placement);
  // The look of a panel standing in `frame`: `active` is the state it enters from and leaves
  // to. `up` is true for `top` menus only, also when a downward menu was flipped.
  static SnapshotLook look(bool active, bool up, QPointF origin, const QRectF &frame);
};

// `look` with its scale taken about `origin` instead of the centre of `frame`.
SnapshotLook scaledAbout(SnapshotLook look, QPointF origin, const QRectF &frame);

} // namespace vto
