#include "design/foundation/Shadow.h"

#include "design/foundation/BoxBlur.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// A blur radius is read as in CSS: a Gaussian with a standard deviation of half of it.
double sigmaOf(double radius) {
  return std::max(0.0, radius) / 2;
}

// How far the blur spreads beyond the shape, in logical pixels.
int blurExtent(double radius) {
  return int(std::ceil(3 * sigmaOf(radius)));
}

// A blurred rounded rectangle of `size` (logical) inside a margin of `extent`, coloured.
QImage blurredShape(QSizeF size, double corner, double radius, QColor color, double dpr) {
  const int extent = blurExtent(radius);
  const QSize pixels(int(std::ceil((size.width() + 2 * extent) * dpr)),
                     int(std::ceil((size.height() + 2 * extent) * dpr)));
  QImage alpha(pixels, QImage::Format_Alpha8);
  alpha.fill(0);
  {
    QPainter painter(&alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(dpr, dpr);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(extent, extent), size), corner, corner);
    painter.fillPath(path, Qt::black);
  }
  boxBlur(alpha, sigmaOf(radius) * dpr);
  QImage coloured(pixels, QImage::Format_ARGB32_Premultiplied);
  coloured.fill(color);
  QPainter painter(&coloured);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, alpha);
  painter.end();
  coloured.setDevicePixelRatio(dpr);
  return coloured;
}

struct CacheKey {
  double width;
  double height;
  double corner;
  double radius;
  QRgb color;
  double dpr;
  friend bool operator==(const CacheKey &, const CacheKey &) = default;
};

size_t qHash(const CacheKey &key, size_t seed = 0) {
  return qHashMulti(seed, key.width, key.height, key.corner, key.radius, key.color, key.dpr);
}

// Nine-slice images keyed by corner, blur, colour and pixel ratio; whole images for shapes too
// small to slice. Main thread only, like all painting.
const QImage &cached(const CacheKey &key) {
  static QHash<CacheKey, QImage> images;
  auto found = images.constFind(key);
  if (found != images.constEnd()) {
    return *found;
  }
  if (images.size() > 256) {
    images.clear(); // a handful of shapes is normal; this only bounds a runaway
  }
  return *images.insert(key, blurredShape(QSizeF(key.width, key.height), key.corner, key.radius,
                                          QColor::fromRgba(key.color), key.dpr));
}

// How long the stretched middles of `stretchedSlices` are, in pixels.
constexpr int stretchedRun = 128;

// The nine slices of a cached `nine` image (at a pixel ratio of 1) with middles
// `stretchedRun` long both ways, made once per slice image by repeating the one-pixel middles,
// as drawing them stretched does. A middle of any length is then drawn as unscaled copies of
// parts of this image: a scaled image is drawn a pixel at a time, and its larger fills go to
// the raster engine's worker threads.
const QImage &stretchedSlices(const QImage &nine, int tile) {
  static QHash<qint64, QImage> images;
  const qint64 key = nine.cacheKey();
  auto found = images.constFind(key);
  if (found != images.constEnd()) {
    return *found;
  }
  if (images.size() > 256) {
    images.clear(); // as for the slice images
  }
  const int side = 2 * tile + stretchedRun;
  const auto source = [tile](int at) {
    return at < tile ? at : at < tile + stretchedRun ? tile : at - stretchedRun + 1;
  };
  const QImage from = nine.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage stretched(side, side, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < side; ++y) {
    const auto *in = reinterpret_cast<const quint32 *>(from.constScanLine(source(y)));
    auto *out = reinterpret_cast<quint32 *>(stretched.scanLine(y));
    for (int x = 0; x < side; ++x) {
      out[x] = in[source(x)];
    }
  }
  return *images.insert(key, stretched);
}

bool isWhole(double value) {
  return value == std::round(value);
}

// The whole pixels inside `rect`.
QRectF wholeInside(const QRectF &rect) {
  const QPointF from(std::ceil(rect.left()), std::ceil(rect.top()));
  const QPointF to(std::floor(rect.right()), std::floor(rect.bottom()));
  return to.x() > from.x() && to.y() > from.y() ? QRectF(from, to) : QRectF();
}

// The pixels an opaque rounded rectangle hides whatever its corners' curve: the band between
// its corners across and the one between them down, each on whole pixels.
struct Hidden {
  QRectF across;
  QRectF down;

  Hidden(const QRectF &covered, double corner) {
    if (covered.isEmpty()) {
      return;
    }
    const double inset = std::ceil(std::max(corner, 0.0));
    across = wholeInside(covered.adjusted(inset, 0, -inset, 0));
    down = wholeInside(covered.adjusted(0, inset, 0, -inset));
  }

  bool hides(const QRectF &target) const {
    return (!across.isEmpty() && across.contains(target)) ||
           (!down.isEmpty() && down.contains(target));
  }
};

// Calls `each` with what of `target` lies outside `band`: the target itself, nothing, or the
// parts of it before and after a band that runs right across it.
template <typename Each> void outside(const QRectF &target, const QRectF &band, Each &&each) {
  if (band.isEmpty() || !band.intersects(target)) {
    each(target);
    return;
  }
  if (band.left() <= target.left() && band.right() >= target.right()) {
    if (target.top() < band.top()) {
      each(QRectF(target.topLeft(), QPointF(target.right(), band.top())));
    }
    if (band.bottom() < target.bottom()) {
      each(QRectF(QPointF(target.left(), band.bottom()), target.bottomRight()));
    }
    return;
  }
  if (band.top() <= target.top() && band.bottom() >= target.bottom()) {
    if (target.left() < band.left()) {
      each(QRectF(target.topLeft(), QPointF(band.left(), target.bottom())));
    }
    if (band.right() < target.right()) {
      each(QRectF(QPointF(band.right(), target.top()), target.bottomRight()));
    }
    return;
  }
  each(target);
}

} // namespace

QMarginsF shadowMargins(const ShadowSpec &shadow) {
  const double extent = blurExtent(shadow.radius);
  return {std::max(0.0, extent - shadow.x), std::max(0.0, extent - shadow.y),
          std::max(0.0, extent + shadow.x), std::max(0.0, extent + shadow.y)};
}

void vtoShadow(QPainter &painter, const QRectF &shape, double cornerRadius,
               const ShadowSpec &shadow, ColorScheme scheme, const QRectF &covered,
               double coveredCorner) {
  const QColor color = shadow.color.resolved(scheme);
  if (color.alpha() == 0 || shape.isEmpty()) {
    return;
  }
  const double dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const double corner = std::clamp(cornerRadius, 0.0, std::min(shape.width(), shape.height()) / 2);
  const int extent = blurExtent(shadow.radius);
  const QRectF moved = shape.translated(shadow.x, shadow.y);
  const Hidden hidden(covered, coveredCorner);
  const QRectF outer = moved.marginsAdded(QMarginsF(extent, extent, extent, extent));

  // The slice reaches past the corner and the blur on each side; the one-pixel middle is
  // uniform along the edge and can be stretched.
  const double tile = std::ceil(corner) + 2 * extent;
  const double core = 2 * (std::ceil(corner) + extent) + 1;
  if (moved.width() < core || moved.height() < core) {
    const QImage &whole =
        cached({moved.width(), moved.height(), corner, shadow.radius, color.rgba(), dpr});
    painter.drawImage(outer.topLeft(), whole);
    return;
  }
  const QImage &nine = cached({core, core, corner, shadow.radius, color.rgba(), dpr});
  const double xs[4] = {outer.left(), outer.left() + tile, outer.right() - tile, outer.right()};
  const double ys[4] = {outer.top(), outer.top() + tile, outer.bottom() - tile, outer.bottom()};
  const QTransform world = painter.worldTransform();
  const bool whole = world.type() <= QTransform::TxTranslate && isWhole(world.dx()) &&
                     isWhole(world.dy()) && dpr == 1 &&
                     std::all_of(std::begin(xs), std::end(xs), isWhole) &&
                     std::all_of(std::begin(ys), std::end(ys), isWhole);
  if (whole) {
    // On whole pixels the middles are copied from the stretched slices in runs; corners and
    // the edges' depth are copied whole. What lies under an opaque card is never seen: of an
    // edge, mostly only the few rows or columns the blur and the offset reach past the card.
    const QImage &stretched = stretchedSlices(nine, int(tile));
    const double from[3] = {0, tile, tile + stretchedRun};
    const auto runs = [&](int slice, const double *cuts, auto &&draw) {
      for (double at = cuts[slice]; at < cuts[slice + 1]; at += stretchedRun) {
        const double length = slice == 1 ? std::min<double>(stretchedRun, cuts[2] - at)
                                         : cuts[slice + 1] - cuts[slice];
        draw(at, from[slice], length);
        if (slice != 1) {
          break;
        }
      }
    };
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        runs(row, ys, [&](double y, double sourceY, double h) {
          runs(column, xs, [&](double x, double sourceX, double w) {
            outside(QRectF(x, y, w, h), hidden.across, [&](const QRectF &part) {
              outside(part, hidden.down, [&](const QRectF &piece) {
                painter.drawImage(piece, stretched,
                                  QRectF(sourceX + piece.x() - x, sourceY + piece.y() - y,
                                         piece.width(), piece.height()));
              });
            });
          });
        });
      }
    }
    return;
  }
  const double middle = 1;
  // Source and target cuts along one axis: start, tile end, middle end, end.
  const double sourceCuts[4] = {0, tile * dpr, (tile + middle) * dpr, (2 * tile + middle) * dpr};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
      // The stretched middle of a card's shadow lies under the card; drawing it is most of the
      // shadow's cost.
      if (hidden.hides(target)) {
        continue;
      }
      const QRectF source(QPointF(sourceCuts[column], sourceCuts[row]),
                          QPointF(sourceCuts[column + 1], sourceCuts[row + 1]));
      painter.drawImage(target, nine, source);
    }
  }
}

} // namespace vto
