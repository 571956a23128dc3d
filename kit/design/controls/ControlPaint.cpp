#include "design/controls/ControlPaint.h"

#include "design/controls/Underlay.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vto::ControlPaint {

namespace {

// The loading ring's motion: one clockwise turn, and the arc's growing and shrinking.
constexpr double ringTurn = 1.1;
constexpr double ringStretch = 1.7;
constexpr double ringArcMin = 0.12;
constexpr double ringArcMax = 0.5;
constexpr double ringArcStill = 0.31;
constexpr double ringLine = 2;
constexpr double ringTrackOpacity = 0.18;

// The pulse ring grows to this many times its dot while it fades out.
constexpr double pulseScale = 2.4;
constexpr double pulseOpacity = 0.35;

// The shimmer band starts and ends this many widths beyond the shape.
constexpr double shimmerTravel = 1.2;

double phase(double time, double period) {
  const double p = std::fmod(time, period) / period;
  return p < 0 ? p + 1 : p;
}

} // namespace

QPainterPath roundedRect(const QRectF &rect, double radius) {
  const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(rect, r, r);
  return path;
}

void fill(QPainter &painter, const QRectF &rect, double radius, const QColor &color) {
  if (color.alpha() == 0) {
    return;
  }
  painter.fillPath(roundedRect(rect, radius), color);
}

void strokeInside(QPainter &painter, const QRectF &rect, double radius, const QColor &color,
                  double width) {
  if (color.alpha() == 0 || width <= 0) {
    return;
  }
  QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  strokeInside(painter, rect, radius, pen);
}

void strokeInside(QPainter &painter, const QRectF &rect, double radius, const QPen &pen) {
  const double half = pen.widthF() / 2;
  const QRectF inner = rect.adjusted(half, half, -half, -half);
  const double r = std::clamp(radius - half, 0.0, std::min(inner.width(), inner.height()) / 2);
  const QPainterPath path = roundedRect(inner, r);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The raster engine hands a thin line's pixels to its blending in batches, and splits a batch
  // of more than about a hundred over its helper threads; the long straight sides of a border
  // fill whole batches, and on a busy or single core the painting thread then waits for those
  // threads. Drawn band by band through clips, every batch stays small and the pixels are the
  // same: the stroker's geometry does not depend on the clip, and a straight side's middle rows
  // do not depend on where the side ends.
  const QTransform device = painter.deviceTransform();
  const bool whole = device.type() <= QTransform::TxTranslate &&
                     device.dx() == std::round(device.dx()) &&
                     device.dy() == std::round(device.dy());
  const double dy = device.dy();
  // Rows a rounded corner and a side's end may reach, with room to spare.
  constexpr int cornerRoom = 3;
  // At most two pixels a row on each side: a batch of a band's side stays under the split.
  constexpr int bandRows = 40;
  const int sidesTop = int(std::floor(dy + inner.top() + r)) + cornerRoom;
  const int sidesBottom = int(std::ceil(dy + inner.bottom() - r)) - cornerRoom;
  if (pen.widthF() != 1 || !whole || !painter.testRenderHint(QPainter::Antialiasing) ||
      painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster ||
      sidesBottom - sidesTop < bandRows) {
    painter.drawPath(path);
    painter.restore();
    return;
  }
  const QRectF reach = rect.adjusted(-2, -2, 2, 2);
  const auto band = [&](double top, double bottom) {
    return QRectF(reach.left(), top - dy, reach.width(), bottom - top);
  };
  const auto drawIn = [&](const QRectF &clip, const QPainterPath &part) {
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.drawPath(part);
    painter.restore();
  };
  // The corners with the top and bottom edges.
  drawIn(band(std::floor(dy + reach.top()), sidesTop), path);
  drawIn(band(sidesBottom, std::ceil(dy + reach.bottom())), path);
  // A plain colour's straight sides down the middle of whole pixel columns cover each row's
  // pixel wholly and nothing beside it: filled as such, the pixels are the stroke's, without
  // the stroker walking the path again for every band. Filled in bands too, as a translucent
  // fill hands its rows to the blending in one batch.
  if (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
      painter.opacity() >= 1 && rect.left() == std::round(rect.left()) &&
      rect.right() == std::round(rect.right())) {
    const QColor color = pen.color();
    for (int top = sidesTop; top < sidesBottom; top += bandRows) {
      const double rows = std::min(top + bandRows, sidesBottom) - top;
      painter.fillRect(QRectF(rect.left(), top - dy, 1, rows), color);
      painter.fillRect(QRectF(rect.right() - 1, top - dy, 1, rows), color);
    }
    painter.restore();
    return;
  }
  QPainterPath sides;
  for (int i = 1; i < path.elementCount(); ++i) {
    const QPainterPath::Element from = path.elementAt(i - 1);
    const QPainterPath::Element to = path.elementAt(i);
    if (to.isLineTo() && from.x == to.x && from.y != to.y) {
      sides.moveTo(from);
      sides.lineTo(to);
    }
  }
  // The sides' middle a band at a time.
  for (int top = sidesTop; top < sidesBottom; top += bandRows) {
    drawIn(band(top, std::min(top + bandRows, sidesBottom)), sides);
  }
  painter.restore();
}

QColor mix(const QColor &a, const QColor &b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t),
                          float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(const QColor &color, double opacity) {
  QColor c = color;
  c.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
  return c;
}

void loadingRing(QPainter &painter, const QRectF &frame, const QColor &color, bool still,
                 double time) {
  const double radius = std::min(frame.width(), frame.height()) / 2;
  if (radius <= 0) {
    return;
  }
  const QRectF circle(frame.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
  double turn = 0;
  double arc = ringArcStill;
  if (!still) {
    turn = phase(time, ringTurn);
    // The stretch runs forth and back along the ease-in-out curve.
    const double swing = phase(time, 2 * ringStretch) * 2;
    const double forth = swing <= 1 ? swing : 2 - swing;
    arc = ringArcMin + (ringArcMax - ringArcMin) * Motion::easeInOut.valueAt(forth);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(withAlpha(color, ringTrackOpacity), ringLine, Qt::SolidLine, Qt::RoundCap));
  painter.drawEllipse(circle);
  painter.setPen(QPen(color, ringLine, Qt::SolidLine, Qt::RoundCap));
  // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree: the arc starts
  // at the top, turned clockwise, and runs clockwise.
  const int start = int(std::lround((90.0 - 360.0 * turn) * 16));
  const int span = -int(std::lround(360.0 * arc * 16));
  painter.drawArc(circle, start, span);
  painter.restore();
}

double pulseReach(double diameter) {
  return std::ceil(diameter * (pulseScale - 1) / 2);
}

void pulseRing(QPainter &painter, const QPointF &centre, double diameter, const QColor &color,
               double now) {
  const double eased = Motion::easeOut.valueAt(phase(now, Tokens::Motion::pulse));
  const double d = diameter * (1 + (pulseScale - 1) * eased);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(color, pulseOpacity * (1 - eased)));
  painter.drawEllipse(centre, d / 2, d / 2);
  painter.restore();
}

void shimmer(QPainter &painter, const QPainterPath &shape, const QRectF &bounds,
             const QColor &shine, double now) {
  const double w = bounds.width();
  if (w <= 0 || bounds.height() <= 0) {
    return;
  }
  const double dx =
      -shimmerTravel * w + 2 * shimmerTravel * w * phase(now, Tokens::Motion::shimmer);
  const QRectF band = bounds.translated(dx, 0);
  QLinearGradient gradient(QPointF(band.left(), band.top() + 0.4 * band.height()),
                           QPointF(band.right(), band.top() + 0.6 * band.height()));
  gradient.setColorAt(0, withAlpha(shine, 0));
  gradient.setColorAt(0.5, shine);
  gradient.setColorAt(1, withAlpha(shine, 0));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(shape, Qt::IntersectClip);
  painter.fillRect(band, gradient);
  painter.restore();
}

QPainterPath redactedLines(const QRectF &rect, double lineHeight, double barHeight, int lines,
                           double lastWidth) {
  QPainterPath bars;
  const double height = std::min(barHeight, lineHeight);
  for (int line = 0; line < lines; ++line) {
    const double width =
        line + 1 == lines ? std::clamp(lastWidth, 0.0, rect.width()) : rect.width();
    if (width <= 0) {
      continue;
    }
    const double top = rect.top() + line * lineHeight + (lineHeight - height) / 2;
    const double left = rect.left();
    bars.addPath(roundedRect(QRectF(left, top, width, height), Tokens::Radius::rsm));
  }
  return bars;
}

void icon(QPainter &painter, const QRectF &frame, const QString &key, const QColor &color,
          double stroke) {
  Icon(key, std::min(frame.width(), frame.height()), stroke).paint(painter, frame, color);
}

Underlay *castShadow(QWidget *target, const ShadowSpec &shadow,
                     std::function<double(const QSizeF &)> radius, std::function<double()> opacity,
                     bool opaque) {
  const QMarginsF m = shadowMargins(shadow);
  const QMargins outset(int(std::ceil(m.left())), int(std::ceil(m.top())),
                        int(std::ceil(m.right())), int(std::ceil(m.bottom())));
  QPointer<QWidget> source(target);
  return new Underlay(target, outset,
                      [source, shadow, radius = std::move(radius), opacity = std::move(opacity),
                       opaque](QPainter &p, const QRectF &r) {
                        if (!source) {
                          return;
                        }
                        if (opacity) {
                          p.setOpacity(p.opacity() * opacity());
                        }
                        const double corner = radius(r.size());
                        const QRectF covered =
                            opaque && (!opacity || opacity() >= 1) ? r : QRectF();
                        vtoShadow(p, r, corner, shadow, schemeFor(source), covered, corner);
                      });
}

} // namespace vto::ControlPaint
