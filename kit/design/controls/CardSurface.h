#pragma once

#include "design/foundation/Tokens.h"

class QPainter;
class QRectF;
class QWidget;

namespace vto {

// The rounded background, border and optional small shadow that cards, panels, rows and tiles
// share.
struct CardSurface {
  double radius = Tokens::Radius::r2xl;
  ThemedColor background;
  ThemedColor border;
  bool shadow = true;

  // Paints the fill and the 1-pixel inside border; the shadow, which reaches past the shape,
  // is drawn beneath the widget by `vtoCardSurface`.
  void paint(QPainter &painter, const QRectF &shape, ColorScheme scheme) const;
};

// Puts the surface behind a widget's own painting: the fill and border are drawn just before
// the widget paints, the shadow beneath it.
void vtoCardSurface(QWidget *widget, const CardSurface &surface);

// A translucent glass panel behind a widget that floats over a decorative background: a faint
// sheen, a light edge with a brighter top line and a deep shadow. The blurred backdrop comes
// from `ControlHooks::glassBackdrop` when the app provides one.
void vtoGlass(QWidget *widget, double radius);

} // namespace vto
