#pragma once

#include "design/foundation/Tokens.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <functional>

class QPainter;
class QWidget;

namespace vto {

class Underlay;

// Drawing steps shared by the kit's controls. All sizes are logical pixels.
namespace ControlPaint {

// A rounded rectangle; the radius is capped at half the shorter side, so `Radius::rpill`
// rounds the ends fully.
QPainterPath roundedRect(const QRectF &rect, double radius);

// Fills a rounded rectangle.
void fill(QPainter &painter, const QRectF &rect, double radius, const QColor &color);

// A border of `width` drawn inside the rounded rectangle's edge, never spilling out.
void strokeInside(QPainter &painter, const QRectF &rect, double radius, const QColor &color,
                  double width = Tokens::Size::hairline);
// The same with a pen of its own (a gradient, say); the pen's width is the border's.
void strokeInside(QPainter &painter, const QRectF &rect, double radius, const QPen &pen);

// `a` mixed towards `b` by `t` (0 gives a, 1 gives b), alpha included.
QColor mix(const QColor &a, const QColor &b, double t);

// `color` with its alpha multiplied by `opacity`.
QColor withAlpha(const QColor &color, double opacity);

// The spinner: a faint full track and an arc that turns clockwise once every 1.1 s while it
// grows and shrinks between 12 % and 50 % of the circle. A still ring shows 31 % from the top.
// `time` is the frame clock's time since the ring started.
void loadingRing(QPainter &painter, const QRectF &frame, const QColor &color, bool still,
                 double time);

// One frame of a pulse ring around a dot of `diameter` centred at `centre`: it grows to 2.4
// times the dot and fades out over 1.5 s, the phase taken from the frame clock's `now`.
void pulseRing(QPainter &painter, const QPointF &centre, double diameter, const QColor &color,
               double now);
// How far a pulse ring reaches beyond the dot on each side.
double pulseReach(double diameter);

// The sweeping highlight of a skeleton over `shape`: transparent, the shine colour, then
// transparent again, moving from far left to far right of `bounds` every 1.35 s in step with
// every other skeleton on screen.
void shimmer(QPainter &painter, const QPainterPath &shape, const QRectF &bounds,
             const QColor &shine, double now);

// The placeholder bars of a text that has not loaded: one bar per line of `lineHeight` from
// the top of `rect`, each `barHeight` high and centred in its line, the last `lastWidth` wide
// (capped at the width) and the others the whole width, with the skeletons' corners.
QPainterPath redactedLines(const QRectF &rect, double lineHeight, double barHeight, int lines,
                           double lastWidth);

// Draws the outline icon `key` of the icon set, fitted to `frame`, stroked in `color`.
void icon(QPainter &painter, const QRectF &frame, const QString &key, const QColor &color,
          double stroke);

// Gives `target` a drop shadow drawn beneath it by a sibling `Underlay`, so the shadow may
// reach past the target's rectangle. `radius` gives the shape's corner radius for its size;
// `opacity`, when given, the opacity the target is drawn at now, which the shadow shares.
// A target whose opacity changes repaints the returned underlay. An `opaque` target paints
// every pixel of its rounded shape opaquely (a card's solid fill), so the shadow beneath it,
// inside its corners, is never seen and is not drawn.
Underlay *castShadow(QWidget *target, const ShadowSpec &shadow,
                     std::function<double(const QSizeF &)> radius,
                     std::function<double()> opacity = nullptr, bool opaque = false);

} // namespace ControlPaint

} // namespace vto
