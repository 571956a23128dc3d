#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vto {

// The product mark as a plain outline, for places that draw it without animation (the boot
// intro, the tray icon). Designed in a 512-unit square: a short left arm and a taller right arm
// of a V, the same outline the brand-mark animations rest on. Fill it with the non-zero rule.
struct VantoroMarkShape {
  static constexpr double designSide = 512;

  // The mark fitted into `rect`: scaled by the shorter side / 512 on both axes and centred, so
  // a rectangle that is not square gets empty bands on its longer axis.
  static QPainterPath path(const QRectF &rect);
};

} // namespace vto
