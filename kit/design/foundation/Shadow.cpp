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

} // namespace

QMarginsF shadowMargins(const ShadowSpec &shadow) {
  const double extent = blurExtent(shadow.radius);
  return {std::max(0.0, extent - shadow.x), std::max(0.0, extent - shadow.y),
          std::max(0.0, extent + shadow.x), std::max(0.0, extent + shadow.y)};
}

void vtoShadow(QPainter &painter, const QRectF &shape, double cornerRadius,
               const ShadowSpec &shadow, ColorScheme scheme, const QRectF &covered) {
  const QColor color = shadow.color.resolved(scheme);
  if (color.alpha() == 0 || shape.isEmpty()) {
    return;
  }
  const double dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const double corner = std::clamp(cornerRadius, 0.0, std::min(shape.width(), shape.height()) / 2);
  const int extent = blurExtent(shadow.radius);
  const QRectF moved = shape.translated(shadow.x, shadow.y);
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
  const double middle = 1;
  // Source and target cuts along one axis: start, tile end, middle end, end.
  const double sourceCuts[4] = {0, tile * dpr, (tile + middle) * dpr, (2 * tile + middle) * dpr};
  const double xs[4] = {outer.left(), outer.left() + tile, outer.right() - tile, outer.right()};
  const double ys[4] = {outer.top(), outer.top() + tile, outer.bottom() - tile, outer.bottom()};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
      // The stretched middle of a card's shadow lies under the card; drawing it is most of the
      // shadow's cost.
      if (!covered.isEmpty() && covered.contains(target)) {
        continue;
      }
      const QRectF source(QPointF(sourceCuts[column], sourceCuts[row]),
                          QPointF(sourceCuts[column + 1], sourceCuts[row + 1]));
      painter.drawImage(target, nine, source);
    }
  }
}

} // namespace vto
