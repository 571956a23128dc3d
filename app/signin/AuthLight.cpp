#include "signin/AuthLight.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <vector>

namespace vto::AuthLight {

namespace {

constexpr double cycle = 32;
// The image is rendered at 0.7 of the area and shown at two points per pixel.
constexpr double lightOverhang = 1.4;
constexpr double density = 0.5;
constexpr double blurSigma = 32;
constexpr double glowFade = 0.7;

struct Glow {
  int red, green, blue;
  double opacity;
  double centreX, centreY; // fractions of the image, from its top-left
  double radiusX, radiusY; // multiples of the radius unit
};

constexpr std::array glows{
    Glow{219, 228, 240, 0.22, 0.50, 0.78, 0.56, 0.31},
    Glow{56, 189, 248, 0.45, 0.72, 0.38, 0.49, 0.26},
    Glow{0, 135, 247, 0.60, 0.30, 0.30, 0.56, 0.31},
};

// At its peak the light is 12 % larger, turned 12 degrees and shifted right and up.
constexpr double growth = 0.12;
constexpr double turn = 12;
constexpr double driftX = 0.07;
constexpr double driftY = -0.08;

constexpr int grainSide = 360;
constexpr double grainTile = 180;
constexpr double grainOpacity = 0.07;

// The widths of three boxes whose succession is closest to a Gaussian of `sigma`.
std::array<int, 3> boxesFor(double sigma) {
  constexpr int n = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) {
    --lower;
  }
  const int upper = lower + 2;
  const double mIdeal =
      (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
  const int m = int(std::lround(mIdeal));
  std::array<int, 3> sizes{};
  for (int i = 0; i < n; ++i) {
    sizes[size_t(i)] = i < m ? lower : upper;
  }
  return sizes;
}

// A running box keeps the sums of a pixel's four bytes in the four 16-bit lanes of one 64-bit
// word: a box of at most 257 pixels of 255 fits, and a pixel goes in and out with one addition.
quint64 spread(quint32 pixel) {
  const quint64 p = pixel;
  return (p & 0xFF) | (p & 0xFF00) << 8 | (p & 0xFF0000) << 16 | (p & 0xFF000000) << 24;
}

// The average of each lane over a box: the sum times `scale` (65536 / box, rounded).
quint32 average(quint64 sums, quint32 scale) {
  const auto lane = [sums, scale](int i) {
    return ((quint32(sums >> (16 * i)) & 0xFFFF) * scale + 0x8000) >> 16;
  };
  return lane(0) | lane(1) << 8 | lane(2) << 16 | lane(3) << 24;
}

constexpr int widestBox = 257;

quint32 scaleFor(int radius) {
  const auto window = quint32(2 * radius + 1);
  return (65536 + window / 2) / window;
}

// A box along each row of `from` into `to`; outside the row counts as 0.
void rowPass(const QImage &from, QImage &to, int radius) {
  const int width = from.width();
  const quint32 scale = scaleFor(radius);
  for (int y = 0; y < from.height(); ++y) {
    const auto *in = reinterpret_cast<const quint32 *>(from.constScanLine(y));
    auto *out = reinterpret_cast<quint32 *>(to.scanLine(y));
    quint64 sums = 0;
    for (int x = 0; x < std::min(radius, width); ++x) {
      sums += spread(in[x]);
    }
    for (int x = 0; x < width; ++x) {
      if (x + radius < width) {
        sums += spread(in[x + radius]);
      }
      out[x] = average(sums, scale);
      if (x - radius >= 0) {
        sums -= spread(in[x - radius]);
      }
    }
  }
}

// A box down each column of `from` into `to`, a row at a time so that memory is read in
// order; outside the column counts as 0.
void columnPass(const QImage &from, QImage &to, int radius, std::vector<quint64> &sums) {
  const int width = from.width();
  const int height = from.height();
  const quint32 scale = scaleFor(radius);
  sums.assign(size_t(width), 0);
  quint64 *sum = sums.data();
  const auto row = [&](int y) { return reinterpret_cast<const quint32 *>(from.constScanLine(y)); };
  for (int y = 0; y < std::min(radius, height); ++y) {
    const quint32 *in = row(y);
    for (int x = 0; x < width; ++x) {
      sum[x] += spread(in[x]);
    }
  }
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) {
      const quint32 *in = row(y + radius);
      for (int x = 0; x < width; ++x) {
        sum[x] += spread(in[x]);
      }
    }
    auto *out = reinterpret_cast<quint32 *>(to.scanLine(y));
    for (int x = 0; x < width; ++x) {
      out[x] = average(sum[x], scale);
    }
    if (y - radius >= 0) {
      const quint32 *in = row(y - radius);
      for (int x = 0; x < width; ++x) {
        sum[x] -= spread(in[x]);
      }
    }
  }
}

} // namespace

double breathing(double seconds) {
  const double m = std::fmod(seconds, cycle);
  const double p = m < cycle / 2 ? m / (cycle / 2) : 1 - (m - cycle / 2) / (cycle / 2);
  return p < 0.5 ? 2 * p * p : 1 - (2 - 2 * p) * (2 - 2 * p) / 2;
}

void blur(QImage &image, double sigma) {
  if (image.isNull() || sigma <= 0) {
    return;
  }
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  QImage across(image.size(), QImage::Format_ARGB32_Premultiplied);
  if (across.isNull()) {
    return;
  }
  std::vector<quint64> sums;
  for (const int box : boxesFor(sigma)) {
    // Wider boxes would overflow a lane; no blur of this app comes near.
    const int radius = (std::min(box, widestBox) - 1) / 2;
    rowPass(image, across, radius);
    columnPass(across, image, radius, sums);
  }
}

std::optional<QImage> makeLightImage(double width, double height) {
  const int w = int(lightOverhang * width * density);
  const int h = int(lightOverhang * height * density);
  if (w <= 0 || h <= 0) {
    return std::nullopt;
  }
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    return std::nullopt;
  }
  image.fill(Qt::transparent);
  // Half the larger side of the area in points, used as a length in pixels.
  const double unit = std::max(width, height) * 0.5;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const Glow &glow : glows) {
    QColor inner(glow.red, glow.green, glow.blue);
    inner.setAlphaF(float(glow.opacity));
    QColor outer = inner;
    outer.setAlphaF(0);
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(glowFade, outer);
    gradient.setColorAt(1, outer);
    painter.save();
    painter.translate(glow.centreX * w, glow.centreY * h);
    painter.scale(glow.radiusX * unit, glow.radiusY * unit);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), 1, 1);
    painter.restore();
  }
  painter.end();
  blur(image, blurSigma);
  return image;
}

std::optional<QImage> lightImage(QSizeF screen) {
  static QSizeF cachedSize;
  static QImage cached;
  if (screen.width() <= 0 || screen.height() <= 0) {
    return std::nullopt;
  }
  if (!cached.isNull() && cachedSize == screen) {
    return cached;
  }
  std::optional<QImage> made = makeLightImage(screen.width(), screen.height());
  if (!made) {
    return std::nullopt;
  }
  cachedSize = screen;
  cached = *made;
  return made;
}

QImage makeGrainImage() {
  QImage image(grainSide, grainSide, QImage::Format_RGB32);
  if (image.isNull()) {
    return image;
  }
  std::vector<quint32> noise(size_t(grainSide) * grainSide / 4 + 1);
  QRandomGenerator::system()->fillRange(noise.data(), noise.size());
  const auto *bytes = reinterpret_cast<const uchar *>(noise.data());
  for (int y = 0; y < grainSide; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < grainSide; ++x) {
      const uchar g = bytes[y * grainSide + x];
      line[x] = qRgb(g, g, g);
    }
  }
  return image;
}

const QImage &grainImage() {
  static const QImage grain = makeGrainImage();
  return grain;
}

void paint(QPainter &painter, QSizeF area, double b, double opacity) {
  const std::optional<QImage> image = lightImage(area);
  if (!image) {
    return;
  }
  const double w = area.width();
  const double h = area.height();
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(painter.opacity() * opacity);
  painter.translate(w / 2 + driftX * w * b, h / 2 + driftY * h * b);
  painter.rotate(turn * b);
  painter.scale(1 + growth * b, 1 + growth * b);
  painter.drawImage(
      QRectF(-lightOverhang * w / 2, -lightOverhang * h / 2, lightOverhang * w, lightOverhang * h),
      *image);
  painter.restore();
}

void paintGrain(QPainter &painter, const QRectF &rect) {
  const QImage &grain = grainImage();
  if (grain.isNull()) {
    return;
  }
  const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setOpacity(painter.opacity() * grainOpacity);
  painter.setCompositionMode(QPainter::CompositionMode_Overlay);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (ratio == 1.0) {
    // One device pixel per point: the tile is the image at half size, every other pixel as an
    // unfiltered drawing takes them, laid as a texture without scaling.
    static const QImage tile =
        grain.scaled(int(grainTile), int(grainTile), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(rect, QBrush(tile));
  } else {
    // Tiles from the area's origin, each the whole image at two pixels per point.
    for (double y = rect.top(); y < rect.bottom(); y += grainTile) {
      for (double x = rect.left(); x < rect.right(); x += grainTile) {
        painter.drawImage(QRectF(x, y, grainTile, grainTile), grain);
      }
    }
  }
  painter.restore();
}

} // namespace vto::AuthLight
