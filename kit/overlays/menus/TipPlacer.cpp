/*
 * Works out, without keeping any state, where a tooltip's bubble and tail go. The preferred side
 * is first settled against the window, that side and the measured bubble then give a corner inside
 * the layer, and the tail's frame, corners and path follow from the placed bubble. The side from
 * the first step has to be passed to all the later ones, or the tail would hang from an edge that
 * does not face the anchor.
 */
#include "overlays/menus/TipPlacer.h"

#include "design/foundation/Tokens.h"

#include <QPainterPath>

#include <algorithm>

namespace vto {

namespace {

// Room a bubble above or below needs from the window's edge.
constexpr double verticalRoom = 44;
// Room a bubble beside needs: the widest bubble, and its margin.
constexpr double horizontalRoom = Tokens::Size::tooltipMax + 2 * TipPlacer::margin;

// Measured away from the bubble, while the base runs along its edge. It has to stay below the gap
// of 8, or the tail would run into the anchor.
constexpr double tailLength = 6;
constexpr double tailBase = 12;

} // namespace

// Only the preferred side's own edge is tested, and an anchor exactly at the limit keeps its side:
// in a window 600 high, an anchor ending at 556 keeps its bubble below, one ending at 557 gets it
// above.
TooltipPlacement TipPlacer::side(TooltipPlacement preferred, const QRectF &anchor, QSizeF window) {
  switch (preferred) {
  case TooltipPlacement::top:
    return anchor.top() < verticalRoom ? TooltipPlacement::bottom : TooltipPlacement::top;
  case TooltipPlacement::bottom:
    return anchor.bottom() > window.height() - verticalRoom ? TooltipPlacement::top
                                                            : TooltipPlacement::bottom;
  case TooltipPlacement::left:
    return anchor.left() < horizontalRoom ? TooltipPlacement::right : TooltipPlacement::left;
  case TooltipPlacement::right:
    return anchor.right() > window.width() - horizontalRoom ? TooltipPlacement::left
                                                            : TooltipPlacement::right;
  }
  return preferred;
}

// For a 40 x 20 anchor at (100, 100) and an 80 x 30 bubble on top, x is 120 - 40 = 80 and y is 100
// - 8 - 30 = 62.
QPointF TipPlacer::place(const QRectF &anchor, TooltipPlacement side, QSizeF bubble,
                         QSizeF bounds) {
  const double w = bubble.width();
  const double h = bubble.height();
  double x = 0;
  double y = 0;
  switch (side) {
  case TooltipPlacement::top:
    x = anchor.center().x() - w / 2;
    y = anchor.top() - gap - h;
    break;
  case TooltipPlacement::bottom:
    x = anchor.center().x() - w / 2;
    y = anchor.bottom() + gap;
    break;
  case TooltipPlacement::left:
    x = anchor.left() - gap - w;
    y = anchor.center().y() - h / 2;
    break;
  case TooltipPlacement::right:
    x = anchor.right() + gap;
    y = anchor.center().y() - h / 2;
    break;
  }
  // The order of min and max matters: a bubble 240 wide in a layer of 200 has a far limit of -48,
  // and the outer max brings it back to 8. std::clamp would not do here, as it is undefined when
  // the lower limit exceeds the upper.
  x = std::max(margin, std::min(x, bounds.width() - w - margin));
  y = std::max(margin, std::min(y, bounds.height() - h - margin));
  return {x, y};
}

// The side tells where the bubble stands, so the tail hangs from the opposite edge: a bubble on
// top of its anchor has it below its bottom.
QRectF TipTail::frame(const QRectF &bubble, TooltipPlacement side) {
  const QPointF c = bubble.center();
  switch (side) {
  case TooltipPlacement::top:
    return {c.x() - tailBase / 2, bubble.bottom(), tailBase, tailLength};
  case TooltipPlacement::bottom:
    return {c.x() - tailBase / 2, bubble.top() - tailLength, tailBase, tailLength};
  case TooltipPlacement::left:
    return {bubble.right(), c.y() - tailBase / 2, tailLength, tailBase};
  case TooltipPlacement::right:
    return {bubble.left() - tailLength, c.y() - tailBase / 2, tailLength, tailBase};
  }
  return {};
}

// Corners are fractions of the frame, listed clockwise on screen so that the outline does not
// cross itself. The tip ends at 0.92 of the length and spans 0.45 to 0.55 of the base: 5.52 out
// and 1.2 wide for a 12 x 6 tail.
std::array<QPointF, 4> TipTail::points(TooltipPlacement side, const QRectF &rect) {
  const auto at = [&rect](double fx, double fy) {
    return QPointF(rect.left() + fx * rect.width(), rect.top() + fy * rect.height());
  };
  switch (side) {
  case TooltipPlacement::top:
    return {at(0, 0), at(1, 0), at(0.55, 0.92), at(0.45, 0.92)};
  case TooltipPlacement::bottom:
    return {at(0.45, 0.08), at(0.55, 0.08), at(1, 1), at(0, 1)};
  case TooltipPlacement::left:
    return {at(0, 0), at(0.92, 0.45), at(0.92, 0.55), at(0, 1)};
  case TooltipPlacement::right:
    return {at(0.08, 0.45), at(1, 0), at(1, 1), at(0.08, 0.55)};
  }
  return {};
}

QPainterPath TipTail::path(TooltipPlacement side, const QRectF &rect) {
  const std::array<QPointF, 4> corners = points(side, rect);
  QPainterPath path(corners[0]);
  for (size_t i = 1; i < corners.size(); ++i) {
    path.lineTo(corners[i]);
  }
  path.closeSubpath();
  return path;
}

} // namespace vto
