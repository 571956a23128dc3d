#pragma once

#include "design/controls/ControlHooks.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

class QPainterPath;

namespace vto {

// Where a tooltip bubble stands: 8 from its anchor on the chosen side, centred along it, then
// clamped 8 inside the layer (the far limit first, so the near margin wins when the bubble
// does not fit). A clamped bubble keeps its tail in the middle of its edge.
namespace TipPlacer {

inline constexpr double gap = 8;
inline constexpr double margin = 8;

// The side the bubble takes in a window of `window`: the preferred one, or once its opposite
// when the anchor lies closer than 44 to the top or bottom edge, or than 256 (the widest bubble
// and its gap and margin) to the left or right edge. The opposite side is not tested for room.
TooltipPlacement side(TooltipPlacement preferred, const QRectF &anchor, QSizeF window);

// The bubble's top-left corner in a layer of size `bounds`.
QPointF place(const QRectF &anchor, TooltipPlacement side, QSizeF bubble, QSizeF bounds);

} // namespace TipPlacer

// The bubble's pointed tail: a triangle whose tip is cut to a flat end a tenth of its base
// wide, its base on the bubble's edge facing the anchor.
namespace TipTail {

// The tail's frame for a bubble in `bubble`: 12 x 6 (6 x 12 on the left and right), centred
// on the edge facing the anchor, just outside it.
QRectF frame(const QRectF &bubble, TooltipPlacement side);
// The four corners of the tail in `rect`, in drawing order.
std::array<QPointF, 4> points(TooltipPlacement side, const QRectF &rect);
QPainterPath path(TooltipPlacement side, const QRectF &rect);

} // namespace TipTail

} // namespace vto
