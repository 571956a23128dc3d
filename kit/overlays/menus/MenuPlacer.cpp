/*
 * Works out where a menu panel stands beside its anchor and how it looks while it enters or
 * leaves. place() takes the preferred spot, flips it at most once and then clamps it.
 * MenuIn::look() describes a shrunken, shifted panel and hands it to scaledAbout(), which turns
 * scaling about a chosen point into an extra offset. It is plain arithmetic with no stored state,
 * so the calls depend on no order.
 */
#include "overlays/menus/MenuPlacer.h"

#include <algorithm>

namespace vto {

namespace {

constexpr double scaleAway = 0.97;
constexpr double slide = 6;

} // namespace

QPointF MenuPlacer::place(const QRectF &anchor, MenuPlacement placement, bool search, QSizeF panel,
                          QSizeF bounds) {
  const double w = panel.width();
  const double h = panel.height();
  double x = 0;
  double y = 0;
  switch (placement) {
  case MenuPlacement::bottom:
    x = search ? anchor.center().x() - w / 2 : anchor.left();
    y = anchor.bottom() + gap;
    break;
  case MenuPlacement::bottomTrailing:
    x = anchor.right() - w;
    y = anchor.bottom() + gap;
    break;
  case MenuPlacement::right:
    x = anchor.right() + gap;
    y = anchor.top();
    break;
  case MenuPlacement::top:
    x = anchor.left();
    y = anchor.top() - gap - h;
    break;
  }

  // One flip, never tested again.
  switch (placement) {
  case MenuPlacement::bottom:
  case MenuPlacement::bottomTrailing:
    // With an anchor from 464 to 500, a panel 300 high and bounds 800 high, y is 506; 806 passes
    // 792, so y becomes 158.
    if (y + h > bounds.height() - margin) {
      y = anchor.top() - gap - h;
    }
    break;
  case MenuPlacement::top:
    if (y < margin) {
      y = anchor.bottom() + gap;
    }
    break;
  case MenuPlacement::right:
    break;
  }

  // The far limit first, so the near margin wins when the panel does not fit.
  x = std::max(margin, std::min(bounds.width() - w - margin, x));
  y = std::max(margin, std::min(bounds.height() - h - margin, y));
  return {x, y};
}

QPointF MenuIn::origin(const QRectF &anchor, MenuPlacement placement) {
  switch (placement) {
  case MenuPlacement::bottom:
  case MenuPlacement::bottomTrailing:
    return {anchor.center().x(), anchor.bottom()};
  case MenuPlacement::right:
    return anchor.topRight();
  case MenuPlacement::top:
    return {anchor.center().x(), anchor.top()};
  }
  return anchor.center();
}

SnapshotLook MenuIn::look(bool active, bool up, QPointF origin, const QRectF &frame) {
  if (!active) {
    return {};
  }
  // For a downward panel 200 high with its origin 6 above its top, the vertical offset is -6 +
  // 0.03 * -106, about -9.2.
  return scaledAbout({0, scaleAway, QPointF(0, up ? slide : -slide), 0}, origin, frame);
}

SnapshotLook scaledAbout(SnapshotLook look, QPointF origin, const QRectF &frame) {
  // Scaling about a point p is scaling about the centre c, then moving by (1 - s)(p - c).
  look.offset += (1 - look.scale) * (origin - frame.center());
  return look;
}

} // namespace vto
