/*
 * Measures and paints a single key cap in one shared font. Painting takes its rectangle from the
 * size calculation, so a caller that lays out by the size gets exactly the cap that is drawn.
 */
#include "overlays/widgets/KeyCap.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace vto {

namespace {

constexpr double height = 20;
constexpr double minWidth = 20;
constexpr double padding = 5;
constexpr double keyCapRadius = Tokens::Radius::rxs;
constexpr TypeSpec capType{11, 14, QFont::Medium, 0, false, true};

const QFont &capFont() {
  static const QFont font = VtoType::font(capType);
  return font;
}

} // namespace

QSizeF KeyCap::size() const {
  const double textWidth = QFontMetricsF(capFont()).horizontalAdvance(text);
  // Text 7.2 wide gives 17.2, rounded up to 18 and raised to the minimum of 20; text 21.6 wide
  // gives 32.
  return {std::max(minWidth, std::ceil(textWidth + 2 * padding)), height};
}

void KeyCap::paint(QPainter &painter, const QPointF &at, ColorScheme scheme) const {
  const QRectF cap(at, size());
  // The font, pen and antialiasing set below are undone for the caller.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, cap, keyCapRadius, Palette::surfaceAlt.resolved(scheme));
  ControlPaint::strokeInside(painter, cap, keyCapRadius, Palette::borderDefault.resolved(scheme));
  painter.setFont(capFont());
  painter.setPen(Palette::textSecondary.resolved(scheme));
  painter.drawText(cap, Qt::AlignCenter, text);
  painter.restore();
}

} // namespace vto
