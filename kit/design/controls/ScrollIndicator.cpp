#include "design/controls/ScrollIndicator.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"

#include <QPainter>

#include <algorithm>

namespace vto {

namespace {

constexpr double thickness = 5;
constexpr double inset = 3;
constexpr double minLength = 24;
constexpr double restingOpacity = 0.18;
constexpr double draggingOpacity = 0.32;

} // namespace

std::optional<QRectF> ScrollIndicator::strip() const {
  if (content <= view + 0.5 || view <= 0 || maxOffset <= 0) {
    return std::nullopt;
  }
  if (orientation == Qt::Vertical) {
    return QRectF(area.right() - band, area.top(), band, area.height());
  }
  return QRectF(area.left(), area.bottom() - band, area.width(), band);
}

std::optional<QRectF> ScrollIndicator::thumb() const {
  if (!strip()) {
    return std::nullopt;
  }
  const bool vertical = orientation == Qt::Vertical;
  const double track = (vertical ? area.height() : area.width()) - 2 * inset;
  const double length = std::clamp(track * view / content, std::min(minLength, track), track);
  const double along = (track - length) * std::clamp(offset / maxOffset, 0.0, 1.0);
  if (vertical) {
    return QRectF(area.right() - inset - thickness, area.top() + inset + along, thickness, length);
  }
  return QRectF(area.left() + inset + along, area.bottom() - inset - thickness, length, thickness);
}

double ScrollIndicator::offsetPerPixel() const {
  const auto bar = thumb();
  if (!bar) {
    return 0;
  }
  const bool vertical = orientation == Qt::Vertical;
  const double track = (vertical ? area.height() : area.width()) - 2 * inset;
  const double free = track - (vertical ? bar->height() : bar->width());
  return free > 0 ? maxOffset / free : 0;
}

void ScrollIndicator::paint(QPainter &painter, ColorScheme scheme, bool dragging) const {
  if (const auto bar = thumb()) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, *bar, thickness / 2,
                       Palette::textPrimary.withOpacity(dragging ? draggingOpacity : restingOpacity)
                           .resolved(scheme));
    painter.restore();
  }
}

} // namespace vto
