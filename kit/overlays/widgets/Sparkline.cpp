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
  // The line is drawn in pieces (see `Chart::pieces`), their round ends meeting where one
  // piece ends. Each piece is flattened once and serves the line and the strip under it: the
  // raster engine fills straight edges without flattening curves again, and the line's outline
  // comes from `Chart::roundStroke` rather than from Qt's stroker.
  const QList<QPolygonF> flat = Chart::flatPieces(pts, sparkSegmentsPerPiece);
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
    Chart::drawLine(painter, flat, color, sparkLineWidth);
  } else {
    painter.setPen(QPen(color, sparkLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Chart::trimmed(Chart::curve(pts), drawn_.value()));
  }
}

} // namespace vto
