/*
 * Turns a progress into the panel's opacity, scale and offset and applies them to a painter.
 */
#include "overlays/widgets/PaletteIn.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace vto {

namespace {
constexpr double offStageScale = 0.97;
constexpr double offStageOffset = -8;
} // namespace

PaletteIn PaletteIn::at(double progress) {
  const double p = std::clamp(progress, 0.0, 1.0);
  return {p, offStageScale + (1 - offStageScale) * p, offStageOffset * (1 - p)};
}

void PaletteIn::apply(QPainter &painter, const QRectF &panel) const {
  painter.setOpacity(painter.opacity() * opacity);
  const QPointF anchor(panel.center().x(), panel.top());
  // Points pass through these steps last to first: anchor to the origin, scale, then back plus the
  // offset, which therefore stays unscaled.
  painter.translate(anchor.x(), anchor.y() + offsetY);
  painter.scale(scale, scale);
  painter.translate(-anchor.x(), -anchor.y());
}

} // namespace vto
