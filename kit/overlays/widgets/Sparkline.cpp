#include "overlays/widgets/Sparkline.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/Chart.h"

#include <QHideEvent>
#include <QPainter>

#include <algorithm>

namespace vto {

namespace {

constexpr double viewHeight = 40;
constexpr double margin = 4;
constexpr double sparkLineWidth = 2;
// How much one fill takes: the cost of a fill grows with the edges that cross a pixel row.
constexpr int sparkSegmentsPerPiece = 8;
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
  const QPainterPath line = Chart::curve(pts);
  // Filled and drawn in pieces (see `Chart::pieces`); the faint fill's strips meet without a
  // visible seam, the line's round ends where one piece ends.
  const QList<QPainterPath> pieces = Chart::pieces(line, sparkSegmentsPerPiece);
  // The strips are tall and narrow: filled on their side (see `Chart::fillOnItsSide`).
  const QColor fill = ControlPaint::withAlpha(color, fillOpacity);
  QList<Chart::Fill> strips;
  strips.reserve(pieces.size());
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    QPainterPath strip = pieces[i];
    const QPointF start = strip.elementAt(0);
    // The first and last strips reach the edges, as the whole area did.
    strip.lineTo(i + 1 == pieces.size() ? width() : strip.currentPosition().x(), height());
    strip.lineTo(i == 0 ? 0 : start.x(), height());
    strip.closeSubpath();
    strips.append({strip, fill});
  }
  Chart::fillOnItsSide(painter, strips);
  painter.setPen(QPen(color, sparkLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  if (drawn_.value() >= 1) {
    for (const QPainterPath &piece : pieces) {
      painter.drawPath(piece);
    }
  } else {
    painter.drawPath(Chart::trimmed(line, drawn_.value()));
  }
}

} // namespace vto
