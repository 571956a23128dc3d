#pragma once

#include "design/foundation/Tokens.h"

#include <QColor>

class QLinearGradient;
class QPainter;
class QRectF;

namespace vto {

// The glass look of the sequence editor's panels and controls: a white gradient at low
// opacity over whatever lies behind, a hairline and a lit top edge. Colours by state and scheme.
struct GlassColors {
  enum class State { rest, hover, on };

  // White at three opacities for the fill, and the hairline's colour, per state and scheme.
  struct Row {
    double light[3];
    double dark[3];
    ThemedColor border;
  };

  bool dark = false;

  // The fill: a gradient across `rect` from (0.41, 0) to (0.59, 1) with stops at 0, 0.42, 1.
  QLinearGradient fill(State state, const QRectF &rect) const;
  QColor border(State state) const;
  // The hairline the wait pill, the icon box and the key caps wear on their own.
  QColor hairline() const { return border(State::rest); }
  // The fill of the small round marks and pills: the page's surface in dark, a pale grey in
  // light.
  QColor markFill() const;
};

// The shadow a glass pane casts: black at `opacity`, blurred over `blur`, `y` down.
struct GlassShadow {
  double y = 0;
  double blur = 0;
  double opacity = 0;
};

// The panels of the sequence tab and the flow's step cards.
inline constexpr GlassShadow glassPanelShadow{20, 40, 0.22};
inline constexpr GlassShadow glassCardShadow{10, 24, 0.2};

// How far a pane's shadow reaches beyond its shape on each side.
double glassShadowReach(const GlassShadow &shadow);

// The pane's shadow alone, drawn by whoever sits behind the pane (its parent), so that the
// pane's own widget need not reach beyond its shape.
void paintGlassShadow(QPainter &painter, const QRectF &shape, double radius,
                      const GlassShadow &shadow, ColorScheme scheme);
// The pane without its shadow: the fill, then (content is drawn by the caller in between)
// `paintGlassEdge` for the hairline and the lit top edge.
void paintGlassFill(QPainter &painter, const QRectF &shape, double radius, GlassColors::State state,
                    ColorScheme scheme);
void paintGlassEdge(QPainter &painter, const QRectF &shape, double radius, GlassColors::State state,
                    ColorScheme scheme);

} // namespace vto
