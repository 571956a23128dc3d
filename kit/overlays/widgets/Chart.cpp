#include "overlays/widgets/Chart.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vto::Chart {

namespace {

// How far the flattened line and its rounded ends may stray from the true ones, in pixels:
// closer than Qt's stroker keeps to a curve, and less than an antialiased edge shows.
constexpr double lineTolerance = 0.1;
constexpr double roundTolerance = 0.1;

// Appends the cubic segment from `p0` to `p3` as lines, after its start: halved until its
// control points lie within `lineTolerance` of its chord, so the curve, which lies inside
// them, does too.
void flattenCubic(QPolygonF &out, const QPointF &p0, const QPointF &p1, const QPointF &p2,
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
  flattenCubic(out, p0, a, ab, middle, depth + 1);
  flattenCubic(out, middle, bc, c, p3, depth + 1);
}

// A round join or end of the line, `radius` from its centre.
struct Round {
  double radius;
  // The largest turn between two of its points that keeps within `roundTolerance`.
  double step = 2 * std::acos(std::max(-1.0, 1 - roundTolerance / radius));
  // The cosine of the largest turn whose outer corner may be a sharp one: its tip then lies
  // within `roundTolerance` outside the round join, as the arc's chords lie inside it.
  double sharpCos = 2 * std::pow(radius / (radius + roundTolerance), 2) - 1;
};

// The points of an arc about `centre` from `from` (a radius vector) turning by `sweep`
// radians, after its start, appended to `out`.
void arc(QPolygonF &out, const QPointF &centre, QPointF from, double sweep, const Round &round) {
  const int n = std::max(1, int(std::ceil(std::abs(sweep) / round.step)));
  const double c = std::cos(sweep / n);
  const double s = std::sin(sweep / n);
  for (int k = 0; k < n; ++k) {
    from = QPointF(from.x() * c - from.y() * s, from.x() * s + from.y() * c);
    out << centre + from;
  }
}

// One side of the outline of `line` drawn `radius` thick on each side, with round joins, then
// the round end: the side to the right of travel (y down), so that a winding fill of the
// outline covers the stroke once. A corner that turns a little is met where the two offset
// edges meet: on the outer side a sharp corner within `roundTolerance` of the round one, on the
// inner side exactly the stroke's edge; a flattened curve turns a little at nearly every
// corner, and one point there rather than two or three leaves the rasteriser half the edges.
// A sharper outer corner is rounded; a sharper inner one, or one whose offset edges would meet
// beyond half of either segment, passes through the corner itself.
void side(QPolygonF &out, const QPolygonF &line, const Round &round) {
  const double radius = round.radius;
  const double squared = radius * radius;
  const qsizetype n = line.size();
  QPointF normal;
  QPointF along;
  double before = 0;
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const QPointF d = line[i + 1] - line[i];
    const double length = std::sqrt(QPointF::dotProduct(d, d));
    const QPointF next(-d.y() / length * radius, d.x() / length * radius);
    if (i == 0) {
      out << line[0] + next;
    } else {
      const double cross = along.x() * d.y() - along.y() * d.x();
      const bool outer = cross < 0 || (cross == 0 && QPointF::dotProduct(along, d) < 0);
      const double cosTurn = QPointF::dotProduct(normal, next) / squared;
      const double sinTurn = (normal.x() * next.y() - normal.y() * next.x()) / squared;
      // How far from the corner, along either segment, the offset edges meet.
      const double reach = cosTurn > -1 ? radius * std::abs(sinTurn) / (1 + cosTurn) : length;
      if (outer ? cosTurn >= round.sharpCos : reach <= std::min(before, length) / 2) {
        out.last() = line[i] + (normal + next) / (1 + cosTurn);
      } else if (outer) {
        arc(out, line[i], normal, cross == 0 ? -M_PI : std::atan2(sinTurn, cosTurn), round);
      } else {
        out << line[i] << line[i] + next;
      }
    }
    out << line[i + 1] + next;
    normal = next;
    along = d;
    before = length;
  }
  arc(out, line[n - 1], normal, -M_PI, round);
}

// The curve's tangent at each of `points` (two or more, x increasing): the mean of the
// neighbouring slopes, or flat at a peak, a trough or a flat side; the ends follow the end
// slopes.
QList<double> tangents(const QList<QPointF> &points) {
  const qsizetype n = points.size();
  std::vector<double> slope(static_cast<size_t>(n - 1));
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const double dx = points[i + 1].x() - points[i].x();
    slope[size_t(i)] = dx == 0 ? 0 : (points[i + 1].y() - points[i].y()) / dx;
  }
  QList<double> tangent(n);
  tangent.front() = slope.front();
  tangent.back() = slope.back();
  for (qsizetype i = 1; i + 1 < n; ++i) {
    const double before = slope[size_t(i - 1)];
    const double after = slope[size_t(i)];
    tangent[i] = before * after <= 0 ? 0 : (before + after) / 2;
  }
  return tangent;
}

// The cubic segment of the curve from `points[i]` to the point after it, its control points a
// third of the way across along each end's tangent.
struct Segment {
  QPointF c1, c2, end;
};
Segment cubicAt(const QList<QPointF> &points, const QList<double> &tangent, qsizetype i) {
  const QPointF &a = points[i];
  const QPointF &b = points[i + 1];
  const double h = (b.x() - a.x()) / 3;
  return {QPointF(a.x() + h, a.y() + tangent[i] * h),
          QPointF(b.x() - h, b.y() - tangent[i + 1] * h), b};
}

} // namespace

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
  const QList<double> tangent = tangents(points);
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const Segment s = cubicAt(points, tangent, i);
    path.cubicTo(s.c1, s.c2, s.end);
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

QList<QPolygonF> flatPieces(const QList<QPointF> &points, int segments) {
  const auto usual = [&] {
    QList<QPolygonF> out;
    for (const QPainterPath &piece : pieces(curve(points), segments)) {
      out.append(flattened(piece));
    }
    return out;
  };
  const qsizetype n = points.size();
  if (n < 2 || segments < 1) {
    return usual();
  }
  // A path takes no point that is not finite or is beyond its range, and drops a segment that
  // does not leave where it starts; what the path keeps is what is cut and flattened here.
  const auto valid = [](const QPointF &p) {
    constexpr double far = 1e128;
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < far &&
           std::abs(p.y()) < far;
  };
  const QList<double> tangent = tangents(points);
  std::vector<Segment> kept;
  kept.reserve(size_t(n - 1));
  QPointF last = points.first();
  if (!valid(last)) {
    return usual();
  }
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const Segment segment = cubicAt(points, tangent, i);
    if (!valid(segment.c1) || !valid(segment.c2) || !valid(segment.end)) {
      return usual();
    }
    if (last == segment.c1 && segment.c1 == segment.c2 && segment.c2 == segment.end) {
      continue;
    }
    kept.push_back(segment);
    last = segment.end;
  }
  QList<QPolygonF> out;
  out.reserve(qsizetype(kept.size()) / segments + 1);
  // A day's segment of a chart flattens to a few lines.
  const qsizetype room = 4 * qsizetype(std::min<size_t>(size_t(segments), kept.size())) + 1;
  QPolygonF piece;
  piece.reserve(room);
  piece << points.first();
  for (size_t k = 0; k < kept.size(); ++k) {
    const Segment &segment = kept[k];
    flattenCubic(piece, piece.last(), segment.c1, segment.c2, segment.end);
    if ((k + 1) % size_t(segments) == 0 && k + 1 < kept.size()) {
      out.append(piece);
      piece = QPolygonF();
      piece.reserve(room);
      piece << segment.end;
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

QPolygonF flattened(const QPainterPath &piece) {
  QPolygonF out;
  out.reserve(piece.elementCount());
  for (int i = 0; i < piece.elementCount();) {
    const QPainterPath::Element &e = piece.elementAt(i);
    if (e.type == QPainterPath::CurveToElement && i + 2 < piece.elementCount() && !out.isEmpty()) {
      flattenCubic(out, out.last(), e, piece.elementAt(i + 1), piece.elementAt(i + 2));
      i += 3;
    } else {
      out << QPointF(e);
      ++i;
    }
  }
  return out;
}

QPolygonF roundStroke(const QPolygonF &line, double width) {
  const Round round{width / 2};
  QPolygonF kept;
  kept.reserve(line.size());
  for (const QPointF &p : line) {
    // A point within a billionth of a pixel of the one before adds nothing (compared squared:
    // the outline of a year's line meets this test at every point).
    if (kept.isEmpty() || QPointF::dotProduct(p - kept.last(), p - kept.last()) > 1e-18) {
      kept << p;
    }
  }
  QPolygonF out;
  if (kept.size() < 2) {
    // A dot: the round ends meet.
    if (!kept.isEmpty()) {
      out << kept[0] + QPointF(round.radius, 0);
      arc(out, kept[0], QPointF(round.radius, 0), 2 * M_PI, round);
    }
    return out;
  }
  out.reserve(kept.size() * 3);
  side(out, kept, round);
  std::reverse(kept.begin(), kept.end());
  side(out, kept, round);
  return out;
}

void drawLine(QPainter &painter, const QList<QPolygonF> &pieces, const QColor &color,
              double width) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (const QPolygonF &piece : pieces) {
    painter.drawPolygon(roundStroke(piece, width), Qt::WindingFill);
  }
}

void addRoundedRect(QPainterPath &path, const QRectF &rect, double radius) {
  const QRectF r = rect.normalized();
  if (r.isNull()) {
    return;
  }
  // Across and down, each at most half the side.
  const double cx = std::min(radius, r.width() / 2);
  const double cy = std::min(radius, r.height() / 2);
  if (!(cx > 0) || !(cy > 0)) {
    path.addRect(r);
    return;
  }
  // A quarter of an ellipse as one cubic segment, as Qt's own arcs are.
  constexpr double kappa = 0.5522847498;
  const double kx = cx * kappa;
  const double ky = cy * kappa;
  const double left = r.left();
  const double top = r.top();
  const double right = r.right();
  const double bottom = r.bottom();
  path.moveTo(left, top + cy);
  path.cubicTo(left, top + cy - ky, left + cx - kx, top, left + cx, top);
  path.lineTo(right - cx, top);
  path.cubicTo(right - cx + kx, top, right, top + cy - ky, right, top + cy);
  path.lineTo(right, bottom - cy);
  path.cubicTo(right, bottom - cy + ky, right - cx + kx, bottom, right - cx, bottom);
  path.lineTo(left + cx, bottom);
  path.cubicTo(left + cx - kx, bottom, left, bottom - cy + ky, left, bottom - cy);
  path.closeSubpath();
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
  // In square blocks, so the columns written stay in the cache; within a block four by four
  // pixels at a time where the processor turns four rows of four in a few register moves.
  constexpr int block = 32;
  const int rows = image.height();
  const int columns = image.width();
  const qsizetype stride = out.bytesPerLine() / qsizetype(sizeof(quint32));
  quint32 *to = reinterpret_cast<quint32 *>(out.bits());
  for (int y0 = 0; y0 < rows; y0 += block) {
    const int y1 = std::min(rows, y0 + block);
    for (int x0 = 0; x0 < columns; x0 += block) {
      const int x1 = std::min(columns, x0 + block);
      int y = y0;
#if defined(__SSE2__)
      for (; y + 4 <= y1; y += 4) {
        const auto *r0 = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const auto *r1 = reinterpret_cast<const quint32 *>(image.constScanLine(y + 1));
        const auto *r2 = reinterpret_cast<const quint32 *>(image.constScanLine(y + 2));
        const auto *r3 = reinterpret_cast<const quint32 *>(image.constScanLine(y + 3));
        int x = x0;
        for (; x + 4 <= x1; x += 4) {
          const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + x));
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r1 + x));
          const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r2 + x));
          const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r3 + x));
          const __m128i ab0 = _mm_unpacklo_epi32(a, b); // a0 b0 a1 b1
          const __m128i ab1 = _mm_unpackhi_epi32(a, b); // a2 b2 a3 b3
          const __m128i cd0 = _mm_unpacklo_epi32(c, d);
          const __m128i cd1 = _mm_unpackhi_epi32(c, d);
          quint32 *column = to + qsizetype(x) * stride + y;
          _mm_storeu_si128(reinterpret_cast<__m128i *>(column), _mm_unpacklo_epi64(ab0, cd0));
          _mm_storeu_si128(reinterpret_cast<__m128i *>(column + stride),
                           _mm_unpackhi_epi64(ab0, cd0));
          _mm_storeu_si128(reinterpret_cast<__m128i *>(column + 2 * stride),
                           _mm_unpacklo_epi64(ab1, cd1));
          _mm_storeu_si128(reinterpret_cast<__m128i *>(column + 3 * stride),
                           _mm_unpackhi_epi64(ab1, cd1));
        }
        for (; x < x1; ++x) {
          quint32 *column = to + qsizetype(x) * stride + y;
          column[0] = r0[x];
          column[1] = r1[x];
          column[2] = r2[x];
          column[3] = r3[x];
        }
      }
#endif
      for (; y < y1; ++y) {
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
