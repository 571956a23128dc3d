#include "overlays/widgets/Chart.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vto::Chart {

QPainterPath curve(const QList<QPointF> &points) {
  QPainterPath path;
  const qsizetype n = points.size();
  if (n == 0) {
    return path;
  }
  path.moveTo(points.first());
  if (n == 1) {
    return path;
  }
  std::vector<double> slope(static_cast<size_t>(n - 1));
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const double dx = points[i + 1].x() - points[i].x();
    slope[size_t(i)] = dx == 0 ? 0 : (points[i + 1].y() - points[i].y()) / dx;
  }
  std::vector<double> tangent(static_cast<size_t>(n));
  tangent.front() = slope.front();
  tangent.back() = slope.back();
  for (qsizetype i = 1; i + 1 < n; ++i) {
    const double before = slope[size_t(i - 1)];
    const double after = slope[size_t(i)];
    tangent[size_t(i)] = before * after <= 0 ? 0 : (before + after) / 2;
  }
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const QPointF &a = points[i];
    const QPointF &b = points[i + 1];
    const double h = (b.x() - a.x()) / 3;
    path.cubicTo(QPointF(a.x() + h, a.y() + tangent[size_t(i)] * h),
                 QPointF(b.x() - h, b.y() - tangent[size_t(i + 1)] * h), b);
  }
  return path;
}

QList<QPainterPath> pieces(const QPainterPath &curve, int segments) {
  const int count = curve.elementCount();
  if (segments < 1 || count < 4 || curve.elementAt(0).type != QPainterPath::MoveToElement) {
    return {curve};
  }
  QList<QPainterPath> out;
  QPainterPath piece;
  piece.moveTo(curve.elementAt(0));
  int inPiece = 0;
  for (int i = 1; i < count;) {
    const QPainterPath::Element &e = curve.elementAt(i);
    if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
      piece.cubicTo(e, curve.elementAt(i + 1), curve.elementAt(i + 2));
      i += 3;
    } else if (e.type == QPainterPath::LineToElement) {
      piece.lineTo(e);
      i += 1;
    } else {
      return {curve}; // not a single open curve: drawn as it is
    }
    if (++inPiece == segments && i < count) {
      out.append(piece);
      piece = QPainterPath();
      piece.moveTo(curve.elementAt(i - 1));
      inPiece = 0;
    }
  }
  out.append(piece);
  return out;
}

QList<QPointF> onePerColumn(const QList<QPointF> &points) {
  const qsizetype n = points.size();
  if (n <= 2) {
    return points;
  }
  QList<QPointF> out;
  out.reserve(n);
  out.append(points.first());
  qsizetype i = 1;
  while (i < n - 1) {
    const double column = std::floor(points[i].x());
    qsizetype end = i;
    double sum = 0;
    while (end < n - 1 && std::floor(points[end].x()) == column) {
      sum += points[end].y();
      ++end;
    }
    const double mean = sum / double(end - i);
    qsizetype kept = i;
    for (qsizetype j = i + 1; j < end; ++j) {
      if (std::abs(points[j].y() - mean) > std::abs(points[kept].y() - mean)) {
        kept = j;
      }
    }
    out.append(points[kept]);
    i = end;
  }
  out.append(points.last());
  return out;
}

double nice(double x) {
  if (!(x > 0)) { // also catches not-a-number
    return 1;
  }
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  const double r = x / p;
  const double f = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
  return p * f;
}

QPainterPath trimmed(const QPainterPath &path, double fraction) {
  if (fraction >= 1) {
    return path;
  }
  QPainterPath result;
  if (!(fraction > 0) || path.isEmpty()) {
    return result;
  }
  const QList<QPolygonF> pieces = path.toSubpathPolygons();
  double total = 0;
  for (const QPolygonF &piece : pieces) {
    for (qsizetype i = 1; i < piece.size(); ++i) {
      total += QLineF(piece[i - 1], piece[i]).length();
    }
  }
  double left = total * fraction;
  for (const QPolygonF &piece : pieces) {
    if (piece.isEmpty() || left <= 0) {
      break;
    }
    result.moveTo(piece.first());
    for (qsizetype i = 1; i < piece.size(); ++i) {
      const QLineF segment(piece[i - 1], piece[i]);
      const double length = segment.length();
      if (length >= left) {
        result.lineTo(length > 0 ? segment.pointAt(left / length) : piece[i]);
        return result;
      }
      result.lineTo(piece[i]);
      left -= length;
    }
  }
  return result;
}

QImage transposed(const QImage &image) {
  QImage out(image.height(), image.width(), image.format());
  out.setDevicePixelRatio(image.devicePixelRatio());
  if (image.depth() != 32 || out.isNull()) {
    return {};
  }
  // In square blocks, so the column written stays in the cache.
  constexpr int block = 32;
  const int rows = image.height();
  const int columns = image.width();
  const qsizetype stride = out.bytesPerLine() / qsizetype(sizeof(quint32));
  quint32 *to = reinterpret_cast<quint32 *>(out.bits());
  for (int y0 = 0; y0 < rows; y0 += block) {
    const int y1 = std::min(rows, y0 + block);
    for (int x0 = 0; x0 < columns; x0 += block) {
      const int x1 = std::min(columns, x0 + block);
      for (int y = y0; y < y1; ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = x0; x < x1; ++x) {
          to[qsizetype(x) * stride + y] = from[x];
        }
      }
    }
  }
  return out;
}

void fillOnItsSide(QPainter &painter, const QList<Fill> &fills) {
  const auto straight = [&] {
    for (const Fill &fill : fills) {
      painter.fillPath(fill.path, fill.brush);
    }
  };
  const QTransform world = painter.worldTransform();
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
  const bool whole = world.type() <= QTransform::TxTranslate &&
                     world.dx() == std::round(world.dx()) && world.dy() == std::round(world.dy()) &&
                     ratio >= 1 && ratio == std::round(ratio);
  if (!whole || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
    straight();
    return;
  }
  QRectF bounds;
  for (const Fill &fill : fills) {
    bounds |= fill.path.controlPointRect();
  }
  // Only what can show on the device is rasterised.
  const QRect area =
      bounds.toAlignedRect() & world.inverted().mapRect(QRectF(painter.viewport())).toAlignedRect();
  if (area.isEmpty()) {
    return;
  }
  const int columns = int(area.width() * ratio);
  const int rows = int(area.height() * ratio);
  QImage side(rows, columns, QImage::Format_ARGB32_Premultiplied);
  if (side.isNull()) {
    straight();
    return;
  }
  side.fill(Qt::transparent);
  {
    QPainter onSide(&side);
    onSide.setRenderHints(painter.renderHints());
    // x becomes the row and y the column, both in device pixels from the area's corner.
    onSide.setTransform(QTransform(0, ratio, ratio, 0, -area.top() * ratio, -area.left() * ratio));
    for (const Fill &fill : fills) {
      onSide.fillPath(fill.path, fill.brush);
    }
  }
  QImage upright = transposed(side);
  upright.setDevicePixelRatio(ratio);
  painter.drawImage(area.topLeft(), upright);
}

} // namespace vto::Chart
