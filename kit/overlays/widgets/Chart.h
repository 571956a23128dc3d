#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QImage;
class QPainter;

namespace vto {

// The drawing rules the metrics chart and the sparkline share.
namespace Chart {

// A smooth open path through `points` (x increasing), one cubic segment per gap. Inner
// tangents are the mean of the neighbouring slopes, or flat at a peak, a trough or a flat
// side; the end tangents follow the end slopes. Two points give a straight segment, one point
// a path that only moves there, none an empty path.
QPainterPath curve(const QList<QPointF> &points);

// A smooth path of `curve` cut into consecutive pieces of at most `segments` cubic segments
// each, every piece starting where the one before ends; the path itself when it has no more.
// A long curve drawn piece by piece rasterises in far less time than in one go, since the
// rasteriser's cost grows with how many edges cross each pixel row of one fill.
QList<QPainterPath> pieces(const QPainterPath &curve, int segments);

// The pieces `pieces(curve(points), segments)` gives, each `flattened`: the same polygons,
// worked out from the points without building a path for the curve and for each piece.
QList<QPolygonF> flatPieces(const QList<QPointF> &points, int segments);

// `piece` (a move, then cubic or straight segments) as a polyline that keeps within a tenth of
// a pixel of it: closer than Qt's stroker keeps to a curve, and less than an antialiased edge
// shows.
QPolygonF flattened(const QPainterPath &piece);

// The outline of the polyline `line` stroked `width` wide with round joins and ends, to be
// filled with `Qt::WindingFill`: the same shape as a round-capped, round-joined pen's, built
// without Qt's stroker, which offsets each cubic segment of a curve and costs several times the
// fill. Within a tenth of a pixel of the exact stroke of `line`; a single point gives a dot.
QPolygonF roundStroke(const QPolygonF &line, double width);

// Draws each of `pieces` (a curve's flattened pieces, each starting where the one before ends)
// as a round-capped, round-joined line `width` wide in `color`: their outlines filled, their
// round ends meeting where one piece ends.
void drawLine(QPainter &painter, const QList<QPolygonF> &pieces, const QColor &color, double width);

// At most one of `points` (x increasing) per pixel column: in each column the one farthest
// from the column's mean height, so peaks and troughs stay; the first and last points always.
// A line over more points than pixels looks the same and costs a fraction to draw.
QList<QPointF> onePerColumn(const QList<QPointF> &points);

// Adds to `path` the rectangle with its corners rounded `radius` across and down (each at
// most half the side): the same shape as `QPainterPath::addRoundedRect` with that radius, built
// straight from its corners rather than from four arcs, which cost a year of bars several times
// more.
void addRoundedRect(QPainterPath &path, const QRectF &rect, double radius);

// The step of a value axis: 1, 2 or 5 times a power of ten, the smallest not below `x`; 1 for
// x of 0 or less or not a number.
double nice(double x);

// The first `fraction` (0 to 1) of the path's length, as a polyline that follows the curve
// within a small fraction of a pixel. 1 or more gives the path itself; 0 or less nothing.
QPainterPath trimmed(const QPainterPath &path, double fraction);

// A shape and how it is filled.
struct Fill {
  QPainterPath path;
  QBrush brush;
};

// Fills `fills` in order with `painter` as `QPainter::fillPath` would, rasterised on their
// side: into a layer as large as their bounds whose rows are the bounds' columns, then turned
// back and laid over what is there. Qt's raster engine hands every fill of more than about a
// hundred spans to its worker threads and waits for them; a tall narrow shape (a bar, a strip
// under a curve) makes a few spans for each pixel row it crosses, and on its side a few for
// each pixel column, so a year of bars fills without those hand-offs. The picture is the same:
// an edge pixel's coverage may round a step of 255 apart, and where two fills overlap they are
// blended with each other first, which may round a step or two apart. Where the layer's pixels
// would not fall on the device's (a painter turned, scaled or moved by a fraction of a pixel, a
// fractional pixel ratio, a blend other than source-over), they are filled straight.
void fillOnItsSide(QPainter &painter, const QList<Fill> &fills);

// `image` with its rows and columns swapped: 32-bit pixels only.
QImage transposed(const QImage &image);

} // namespace Chart

} // namespace vto
