/*
 * Paints a see-through pane in separate passes (shadow, white gradient fill, then hairline with a
 * lit top edge), so that a caller can draw content between the fill and the edge. Colours come
 * from one table read by state and by light or dark; the painting functions build a GlassColors
 * from the scheme they are given and ask it for the entry. Nothing is kept between calls, and each
 * painting function saves and restores the painter, so its clip, pen and brush do not leak to the
 * caller.
 */
#include "campaigns/sequence/GlassPane.h"

#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vto {

namespace {

// Channels are fractions from 0 to 1, hence the division of the byte values: 0xF5 becomes about
// 0.96.
constexpr Rgba slate{0x0F / 255.0, 0x17 / 255.0, 0x2A / 255.0, 1};
constexpr Rgba white{1, 1, 1, 1};
constexpr Rgba paleMark{0xF5 / 255.0, 0xF7 / 255.0, 0xFB / 255.0, 1};
constexpr ThemedColor markFillColor{paleMark, Palette::surfacePage.dark};

// Fill stops (light, dark) and hairline, by state: rest, hover, on.
constexpr GlassColors::Row glassRows[] = {
    {{0.80, 0.58, 0.66}, {0.075, 0.02, 0.035}, {slate.withOpacity(0.09), white.withOpacity(0.11)}},
    {{0.88, 0.68, 0.76},
     {0.09, 0.03, 0.045},
     {slate.withOpacity(0.15), Palette::textPrimary.dark.withOpacity(0.135)}},
    {{0.96, 0.80, 0.86},
     {0.11, 0.045, 0.06},
     {slate.withOpacity(0.24), Palette::textPrimary.dark.withOpacity(0.24)}},
};
// Positions of the three opacities in a row; `fill` walks both arrays with one index, so their
// lengths must stay equal.
constexpr double glassStops[3] = {0, 0.42, 1};
// The lit top edge: white at this opacity, fading out over the top two points.
constexpr double highlightLight = 0.9;
constexpr double highlightDark = 0.1;

// The enum's value is the index, so the rows must keep the order in which State declares its
// values.
const GlassColors::Row &rowOf(GlassColors::State state) {
  return glassRows[static_cast<int>(state)];
}

QPainterPath roundedPath(const QRectF &rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// Half of `blur` goes into the spec: a blur of 40 gives 20. Both schemes get the same black.
ShadowSpec shadowSpec(const GlassShadow &shadow) {
  const Rgba black{0, 0, 0, shadow.opacity};
  return ShadowSpec{0, shadow.y, shadow.blur / 2, ThemedColor{black, black}};
}

} // namespace

QLinearGradient GlassColors::fill(State state, const QRectF &rect) const {
  QLinearGradient gradient(rect.left() + 0.41 * rect.width(), rect.top(),
                           rect.left() + 0.59 * rect.width(), rect.bottom());
  const double *stops = dark ? rowOf(state).dark : rowOf(state).light;
  for (int i = 0; i < 3; ++i) {
    gradient.setColorAt(glassStops[i], white.withOpacity(stops[i]).color());
  }
  return gradient;
}

QColor GlassColors::border(State state) const {
  return rowOf(state).border.resolved(dark);
}

QColor GlassColors::markFill() const {
  return markFillColor.resolved(dark);
}

double glassShadowReach(const GlassShadow &shadow) {
  const QMarginsF margins = shadowMargins(shadowSpec(shadow));
  // One number serves for four sides, so the largest margin is taken and the others get spare
  // room.
  return std::max({margins.left(), margins.top(), margins.right(), margins.bottom()});
}

void paintGlassShadow(QPainter &painter, const QRectF &shape, double radius,
                      const GlassShadow &shadow, ColorScheme scheme) {
  // The pane is see-through: its shadow must not darken what lies under the pane itself.
  const double reach = glassShadowReach(shadow);
  QPainterPath outside;
  outside.addRect(shape.adjusted(-reach, -reach, reach, reach));
  outside = outside.subtracted(roundedPath(shape, radius));
  painter.save();
  // Intersecting keeps a clip the caller has already set; replacing it would let the shadow paint
  // outside that area.
  painter.setClipPath(outside, Qt::IntersectClip);
  vtoShadow(painter, shape, radius, shadowSpec(shadow), scheme);
  painter.restore();
}

void paintGlassFill(QPainter &painter, const QRectF &shape, double radius, GlassColors::State state,
                    ColorScheme scheme) {
  const GlassColors colors{scheme == ColorScheme::dark};
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.fill(state, shape));
  painter.drawPath(roundedPath(shape, radius));
  painter.restore();
}

void paintGlassEdge(QPainter &painter, const QRectF &shape, double radius, GlassColors::State state,
                    ColorScheme scheme) {
  const bool dark = scheme == ColorScheme::dark;
  const GlassColors colors{dark};
  // A pen one unit wide straddles its path, so moving the path in by half a unit keeps the stroke
  // inside the shape. The radius shrinks by the same half to stay concentric, but not below 0.
  const QRectF inner = shape.adjusted(0.5, 0.5, -0.5, -0.5);
  const double innerRadius = std::max(0.0, radius - 0.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colors.border(state), 1));
  painter.drawRoundedRect(inner, innerRadius, innerRadius);
  // Only the top edge catches the light: the second hairline fades out within two points of
  // unit height (of the pane's height) from the top.
  QLinearGradient lit(
      shape.topLeft(),
      QPointF(shape.left(), shape.top() + shape.height() * 2 / std::max(2.0, radius)));
  lit.setColorAt(0, white.withOpacity(dark ? highlightDark : highlightLight).color());
  lit.setColorAt(1, white.withOpacity(0).color());
  painter.setPen(QPen(QBrush(lit), 1));
  painter.drawRoundedRect(inner, innerRadius, innerRadius);
  painter.restore();
}

} // namespace vto
