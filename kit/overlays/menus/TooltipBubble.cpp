/*
 * Measures and paints the tooltip bubble, and gives the look its entrance starts from. Measuring
 * and painting share the text style, wrap width, line limit and paddings; if one changed alone,
 * the text would no longer fit its bubble. A caller that paints into a picture of its own has to
 * widen it by the reach, or the shadows and tail are cut off.
 */
#include "overlays/menus/TooltipBubble.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/OverlayStyle.h"
#include "overlays/menus/MenuPlacer.h"
#include "overlays/menus/TipPlacer.h"
#include "overlays/widgets/ClampedText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double fillOpacity = OverlayStyle::tooltipFillOpacity;
constexpr Rgba sheen = OverlayStyle::tooltipSheen;
constexpr Rgba edge = OverlayStyle::tooltipEdge;
constexpr ShadowSpec farShadow = OverlayStyle::tooltipFarShadow;
constexpr ShadowSpec nearShadow = OverlayStyle::tooltipNearShadow;
// Has to match the tail length in TipPlacer.cpp, which is a separate constant.
constexpr double tailReach = 6;

constexpr double enterOpacity = 0.45;
constexpr double enterBlur = 1.5;
constexpr double enterScale = 0.94;
constexpr double enterSlide = 4;

const VtoTextStyle &textStyle() {
  static const VtoTextStyle style = vtoText(Tokens::Typography::caption);
  return style;
}

double textWidth() {
  return Tokens::Size::tooltipMax - 2 * TooltipBubble::paddingX;
}

} // namespace

// A text 57.3 wide is rounded up to 58, so it is not squeezed, and gives a bubble of 58 plus both
// side paddings; one 500 wide stops at the wrap width. The height is measured at the full wrap
// width even for a short text, as painting wraps there too.
QSizeF TooltipBubble::size(const QString &text) {
  const double wrap = textWidth();
  const double natural = QFontMetricsF(textStyle().font()).horizontalAdvance(text);
  const double width = std::min(std::ceil(natural), wrap);
  const double height = ClampedText::height(text, textStyle(), wrap, maxLines);
  return {width + 2 * paddingX, std::ceil(height) + paddingTop + paddingBottom};
}

QMarginsF TooltipBubble::reach() {
  // The union takes the larger margin of the two shadows on each side. The tail is then allowed
  // for on all four sides, since the side it points to is not known here.
  QMarginsF shadows = shadowMargins(farShadow) | shadowMargins(nearShadow);
  const double tail = tailReach;
  return {std::max(shadows.left(), tail), std::max(shadows.top(), tail),
          std::max(shadows.right(), tail), std::max(shadows.bottom(), tail)};
}

void TooltipBubble::paint(QPainter &painter, const QRectF &bubble, const QString &text,
                          TooltipPlacement side, ColorScheme scheme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The shadows go first so that the fill covers their inner part.
  vtoShadow(painter, bubble, cornerRadius, farShadow, scheme);
  vtoShadow(painter, bubble, cornerRadius, nearShadow, scheme);

  // Bubble and tail filled as one shape, so their seam is not drawn twice.
  const QPainterPath shape = ControlPaint::roundedRect(bubble, cornerRadius);
  const QPainterPath tail = TipTail::path(side, TipTail::frame(bubble, side));
  painter.fillPath(shape.united(tail),
                   ControlPaint::withAlpha(Palette::tooltipBg.resolved(scheme), fillOpacity));
  // The light fades out at half the height, so at 20 in a bubble 40 high, and the gradient stays
  // clear below that. It is laid on the bubble alone, not on the tail.
  QLinearGradient light(bubble.topLeft(), QPointF(bubble.left(), bubble.center().y()));
  light.setColorAt(0, sheen.color());
  light.setColorAt(1, ControlPaint::withAlpha(sheen.color(), 0));
  painter.fillPath(shape, light);
  ControlPaint::strokeInside(painter, bubble, cornerRadius, edge.color());

  const QRectF area = bubble.adjusted(paddingX, paddingTop, -paddingX, -paddingBottom);
  // The text gets the full wrap width, not the narrower inner width of a short bubble, so its
  // lines break where the measuring broke them.
  ClampedText::draw(painter, QRectF(area.topLeft(), QSizeF(textWidth(), area.height())), text,
                    textStyle(), maxLines, Palette::tooltipText.resolved(scheme));
  painter.restore();
}

SnapshotLook TipIn::look(bool active, TooltipPlacement side, const QRectF &bubble) {
  if (!active) {
    return {};
  }
  // The origin is the point the scaling holds still, and the offset points to the anchor. As y
  // grows downwards, a bubble on top starts 4 lower and rises into place.
  QPointF origin;
  QPointF toward;
  switch (side) {
  case TooltipPlacement::top:
    origin = {bubble.center().x(), bubble.bottom()};
    toward = {0, enterSlide};
    break;
  case TooltipPlacement::bottom:
    origin = {bubble.center().x(), bubble.top()};
    toward = {0, -enterSlide};
    break;
  case TooltipPlacement::left:
    origin = {bubble.right(), bubble.center().y()};
    toward = {enterSlide, 0};
    break;
  case TooltipPlacement::right:
    origin = {bubble.left(), bubble.center().y()};
    toward = {-enterSlide, 0};
    break;
  }
  return scaledAbout({enterOpacity, enterScale, toward, enterBlur}, origin, bubble);
}

} // namespace vto
