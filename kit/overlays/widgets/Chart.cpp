#include "overlays/widgets/Chart.h"

#include <QPolygonF>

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

} // namespace vto::Chart
