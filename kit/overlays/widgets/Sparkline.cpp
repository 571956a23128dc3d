#include "overlays/widgets/Sparkline.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/Chart.h"

#include <QHideEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double viewHeight = 40;
constexpr double margin = 4;
constexpr double sparkLineWidth = 2;
// How much one fill takes: the cost of a fill grows with the edges that cross a pixel row.
constexpr int sparkSegmentsPerPiece = 8;
// How many corners of the flattened line one strip of the area under it spans.
constexpr qsizetype sparkStripCorners = 12;
constexpr double fillOpacity = 0.10;
constexpr double drawInDelay = 0.2;
constexpr int preferredWidth = 120;
// How far the flattened line and its rounded ends may stray from the true ones, in pixels:
// closer than Qt's stroker keeps to a curve, and less than an antialiased edge shows.
constexpr double lineTolerance = 0.1;
constexpr double roundTolerance = 0.1;

// Appends the cubic segment from `p0` to `p3` as lines, after its start: halved until its
// control points lie within `lineTolerance` of its chord, so the curve, which lies inside
// them, does too.
void sparkFlatten(QPolygonF &out, const QPointF &p0, const QPointF &p1, const QPointF &p2,
                  const QPointF &p3, int depth = 0) {
  const QPointF chord = p3 - p0;
  const double length = std::sqrt(QPointF::dotProduct(chord, chord));
  const auto away = [&](const QPointF &p) {
    const QPointF d = p - p0;
    return length > 0 ? std::abs(chord.x() * d.y() - chord.y() * d.x()) / length
                      : std::sqrt(QPointF::dotProduct(d, d));
  };
  constexpr int deepest = 16;
  if (depth >= deepest || std::max(away(p1), away(p2)) <= lineTolerance) {
    out << p3;
    return;
  }
  const QPointF a = (p0 + p1) / 2;
  const QPointF b = (p1 + p2) / 2;
  const QPointF c = (p2 + p3) / 2;
  const QPointF ab = (a + b) / 2;
  const QPointF bc = (b + c) / 2;
  const QPointF middle = (ab + bc) / 2;
  sparkFlatten(out, p0, a, ab, middle, depth + 1);
  sparkFlatten(out, middle, bc, c, p3, depth + 1);
}

// `piece` (a move and cubic or straight segments) as a polyline within `lineTolerance`.
QPolygonF sparkFlattened(const QPainterPath &piece) {
  QPolygonF out;
  out.reserve(piece.elementCount());
  for (int i = 0; i < piece.elementCount();) {
    const QPainterPath::Element &e = piece.elementAt(i);
    if (e.type == QPainterPath::CurveToElement && i + 2 < piece.elementCount() && !out.isEmpty()) {
      sparkFlatten(out, out.last(), e, piece.elementAt(i + 1), piece.elementAt(i + 2));
      i += 3;
    } else {
      out << QPointF(e);
      ++i;
    }
  }
  return out;
}

// A round join or end of the line, `radius` from its centre.
struct SparkRound {
  double radius;
  // The largest turn between two of its points that keeps within `roundTolerance`.
  double step = 2 * std::acos(std::max(-1.0, 1 - roundTolerance / radius));
};

// The points of an arc about `centre` from `from` (a radius vector) turning by `sweep`
// radians, after its start, appended to `out`.
void sparkArc(QPolygonF &out, const QPointF &centre, QPointF from, double sweep,
              const SparkRound &round) {
  const int n = std::max(1, int(std::ceil(std::abs(sweep) / round.step)));
  const double c = std::cos(sweep / n);
  const double s = std::sin(sweep / n);
  for (int k = 0; k < n; ++k) {
    from = QPointF(from.x() * c - from.y() * s, from.x() * s + from.y() * c);
    out << centre + from;
  }
}

// One side of the outline of `line` drawn `radius` thick on each side, with round joins, then
// the round end: the side to the right of travel (y down), each outer corner rounded, each
// inner one passing through the corner itself, so that a winding fill of the
// outline covers the stroke once.
void sparkSide(QPolygonF &out, const QPolygonF &line, const SparkRound &round) {
  const double radius = round.radius;
  const qsizetype n = line.size();
  QPointF normal;
  QPointF along;
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const QPointF d = line[i + 1] - line[i];
    const double length = std::sqrt(QPointF::dotProduct(d, d));
    const QPointF next(-d.y() / length * radius, d.x() / length * radius);
    if (i == 0) {
      out << line[0] + next;
    } else {
      const double cross = along.x() * d.y() - along.y() * d.x();
      if (cross < 0 || (cross == 0 && QPointF::dotProduct(along, d) < 0)) {
        const double sweep = std::atan2(normal.x() * next.y() - normal.y() * next.x(),
                                        QPointF::dotProduct(normal, next));
        sparkArc(out, line[i], normal, cross == 0 ? -M_PI : sweep, round);
      } else if (cross > 0) {
        out << line[i] << line[i] + next;
      }
    }
    out << line[i + 1] + next;
    normal = next;
    along = d;
  }
  sparkArc(out, line[n - 1], normal, -M_PI, round);
}

// The outline of `line` stroked `width` wide with round joins and ends, for a winding fill.
QPolygonF sparkStroke(const QPolygonF &line, double width) {
  const SparkRound round{width / 2};
  QPolygonF kept;
  kept.reserve(line.size());
  for (const QPointF &p : line) {
    if (kept.isEmpty() || QLineF(kept.last(), p).length() > 1e-9) {
      kept << p;
    }
  }
  QPolygonF out;
  if (kept.size() < 2) {
    // A dot: the round ends meet.
    if (!kept.isEmpty()) {
      out << kept[0] + QPointF(round.radius, 0);
      sparkArc(out, kept[0], QPointF(round.radius, 0), 2 * M_PI, round);
    }
    return out;
  }
  out.reserve(kept.size() * 3);
  sparkSide(out, kept, round);
  std::reverse(kept.begin(), kept.end());
  sparkSide(out, kept, round);
  return out;
}

} // namespace

Sparkline::Sparkline(QList<qint64> values, const ThemedColor &color, QWidget *parent)
    : QWidget(parent), values_(std::move(values)), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  drawn_.setOwner(this);
}

QList<QPointF> Sparkline::points(const QList<qint64> &values, const QSizeF &size) {
  const qsizetype n = values.size();
  if (n < 2) {
    return {};
  }
  const qint64 largest = *std::max_element(values.begin(), values.end());
  const double top = largest >= 2 ? double(largest) : 1.0;
  const double w = size.width();
  const double h = size.height();
  QList<QPointF> result;
  result.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    result.append(QPointF(double(i) * w / double(n - 1),
                          (h - margin) - double(values[i]) * (h - 2 * margin) / top));
  }
  return result;
}

void Sparkline::setValues(QList<qint64> values) {
  if (values_ == values) {
    return;
  }
  values_ = std::move(values);
  if (isVisible()) {
    drawInOnce();
  }
  update();
}

void Sparkline::setColor(const ThemedColor &color) {
  if (color_ != color) {
    color_ = color;
    update();
  }
}

QSize Sparkline::sizeHint() const {
  return QSize(preferredWidth, int(viewHeight));
}

QSize Sparkline::minimumSizeHint() const {
  return QSize(0, int(viewHeight));
}

void Sparkline::drawInOnce() {
  if (drawn_.isStarted() || values_.size() < 2) {
    return;
  }
  drawn_.start(Motion::resolved(Motion::decelerate(Motion::reveal), reduceMotion()), drawInDelay);
}

void Sparkline::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  drawInOnce();
}

void Sparkline::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) {
    drawn_.reset(); // the next showing draws in again
  }
}

void Sparkline::paintEvent(QPaintEvent *) {
  // A year of values in a card's width: one point per pixel column looks the same.
  const QList<QPointF> pts = Chart::onePerColumn(points(values_, QSizeF(size())));
  if (pts.isEmpty()) {
    return;
  }
  const QColor color = resolved(color_, this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath line = Chart::curve(pts);
  // The line is drawn in pieces (see `Chart::pieces`), their round ends meeting where one
  // piece ends. Each piece is flattened once and serves the line and the strip under it: the
  // raster engine fills straight edges without flattening curves again, and the line's outline
  // is built here rather than by Qt's stroker, which offsets each cubic segment and costs
  // several times the fill.
  const QList<QPainterPath> pieces = Chart::pieces(line, sparkSegmentsPerPiece);
  QList<QPolygonF> flat;
  flat.reserve(pieces.size());
  for (const QPainterPath &piece : pieces) {
    flat.append(sparkFlattened(piece));
  }
  // The area under the line is filled in narrow strips on their side (see
  // `Chart::fillOnItsSide`): a strip of a few corners of the line gives a few runs for each of
  // its pixel columns, too few for the raster engine to hand the fill to its threads, which a
  // wider one gives it where the line is steep. The strips meet without a visible seam.
  const QColor fill = ControlPaint::withAlpha(color, fillOpacity);
  QPolygonF top;
  for (const QPolygonF &piece : flat) {
    // Each piece starts where the one before ends.
    for (qsizetype k = top.isEmpty() ? 0 : 1; k < piece.size(); ++k) {
      top << piece[k];
    }
  }
  QList<Chart::Fill> strips;
  strips.reserve(top.size() / sparkStripCorners + 1);
  for (qsizetype start = 0; start + 1 < top.size(); start += sparkStripCorners) {
    const qsizetype end = std::min(top.size() - 1, start + sparkStripCorners);
    QPolygonF strip(top.begin() + start, top.begin() + end + 1);
    // The first and last strips reach the edges, as the whole area does.
    strip << QPointF(end + 1 == top.size() ? width() : strip.last().x(), height())
          << QPointF(start == 0 ? 0 : strip.first().x(), height());
    QPainterPath path;
    path.addPolygon(strip);
    path.closeSubpath();
    strips.append({path, fill});
  }
  Chart::fillOnItsSide(painter, strips);
  if (drawn_.value() >= 1) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPolygonF &piece : flat) {
      painter.drawPolygon(sparkStroke(piece, sparkLineWidth), Qt::WindingFill);
    }
  } else {
    painter.setPen(QPen(color, sparkLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Chart::trimmed(line, drawn_.value()));
  }
}

} // namespace vto
