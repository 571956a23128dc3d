#include "overlays/widgets/AuthLight.h"

#include "design/foundation/BoxBlur.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <future>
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

// The light of a frame is drawn at a quarter of its size on each side, and enlarged four
// times. Pixel centres line up as in smooth scaling: the four pixels that stand for one small
// pixel lie 3/8 and 1/8 of the way toward the small pixel before it, and 1/8 and 3/8 toward the
// one after it, so each is a mix of two small pixels in eighths. The eighths of the first of
// the two, for each of the four:
constexpr int reduction = 4;
constexpr std::array<int, reduction> firstEighths{3, 1, 7, 5};

// A pixel's four bytes in the four 16-bit lanes of one word, so that mixes of a few pixels in
// eighths add up without one byte spilling into the next.
quint64 lanes(QRgb pixel) {
  const quint64 p = pixel;
  return (p & 0xFF) | (p & 0xFF00) << 8 | (p & 0xFF0000) << 16 | (p & 0xFF000000) << 24;
}

// The mix `sum` (in eighths, in lanes) as a pixel, rounded.
QRgb eighth(quint64 sum) {
  const quint64 v = ((sum + 0x0004000400040004ULL) >> 3) & 0x00FF00FF00FF00FFULL;
  return QRgb((v & 0xFF) | (v >> 8 & 0xFF00) | (v >> 16 & 0xFF0000) | (v >> 24 & 0xFF000000));
}

// One line of the small image enlarged four times across into `out`, which has room for four
// pixels per small pixel; its edge pixels stand in for their missing neighbours.
void widenLine(const QRgb *line, int width, QRgb *out) {
  for (int i = 0; i < width; ++i) {
    const quint64 before = lanes(line[std::max(i - 1, 0)]);
    const quint64 centre = lanes(line[i]);
    const quint64 after = lanes(line[std::min(i + 1, width - 1)]);
    out[4 * i] = eighth(3 * before + 5 * centre);
    out[4 * i + 1] = eighth(before + 7 * centre);
    out[4 * i + 2] = eighth(7 * centre + after);
    out[4 * i + 3] = eighth(5 * centre + 3 * after);
  }
}

// The grain as the overlay blend at 7 % works it out: a channel v becomes v plus
// min(v, 255 - v) times the pixel's shade, in 256ths (-18 to 18). A dark channel is scaled by a
// little more or less than 1, a bright one moved toward or away from white by as much. One
// square tile, a shade per byte of a device pixel (none for its alpha byte), for a pixel ratio.
struct GrainShades {
  qreal ratio = 0;
  int side = 0;
  std::vector<qint8> shades; // side rows of 4 x side bytes
};

// What one frame leaves for the next to reuse: kept while a `Use` lives, let go with the last,
// so that a window that no longer shows the light holds none of it.
struct Kept {
  QSizeF lightSize;
  QImage light;
  GrainShades shades;
  std::vector<QRgb> widened;
  QImage scratch;
};

Kept &kept() {
  static Kept held;
  return held;
}

int uses = 0;

const GrainShades &grainShades(qreal ratio) {
  GrainShades &cached = kept().shades;
  if (cached.ratio == ratio && !cached.shades.empty()) {
    return cached;
  }
  const QImage &grain = grainImage();
  const int side = std::max(1, int(std::lround(grainTile * ratio)));
  // Unfiltered, as the grain is drawn: each device pixel takes the grain pixel under it.
  const QImage tile = grain.isNull()
                          ? QImage()
                          : grain.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  cached.ratio = ratio;
  cached.side = side;
  cached.shades.assign(size_t(side) * size_t(side) * 4, 0);
  // A grain byte's shade, worked out once for each of its 256 values.
  std::array<qint8, 256> shadeOf{};
  for (int s = 0; s < 256; ++s) {
    shadeOf[size_t(s)] = qint8(std::lround(256.0 * grainOpacity * (2.0 * s - 255) / 255));
  }
  for (int y = 0; y < side && !tile.isNull(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(tile.constScanLine(y));
    for (int x = 0; x < side; ++x) {
      const qint8 shade = shadeOf[size_t(qRed(line[x]))];
      qint8 *bytes = &cached.shades[(size_t(y) * size_t(side) + size_t(x)) * 4];
      // Blue, green and red; the alpha byte, last in memory on this machine's byte order,
      // stays as it is.
      bytes[0] = bytes[1] = bytes[2] = shade;
    }
  }
  return cached;
}

using Bytes = quint8 __attribute__((vector_size(16)));
using SignedBytes = qint8 __attribute__((vector_size(16)));
using Words = qint16 __attribute__((vector_size(32)));

// One line of the frame: `count` bytes mixed from two widened lines in eighths, and the grain
// laid over when `shades` are given (a shade per byte). Sixteen bytes at a time.
void mixLine(const quint8 *upper, int upperEighths, const quint8 *lower, const qint8 *shades,
             quint8 *out, int count) {
  const int lowerEighths = 8 - upperEighths;
  const auto mixOne = [&](int a, int b, int shade) {
    int v = (a * upperEighths + b * lowerEighths + 4) >> 3;
    v += (std::min(v, 255 - v) * shade + 128) >> 8;
    return quint8(v);
  };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    Bytes a;
    Bytes b;
    std::memcpy(&a, upper + i, 16);
    std::memcpy(&b, lower + i, 16);
    Words v = (__builtin_convertvector(a, Words) * qint16(upperEighths) +
               __builtin_convertvector(b, Words) * qint16(lowerEighths) + 4) >>
              3;
    if (shades != nullptr) {
      SignedBytes k;
      std::memcpy(&k, shades + i, 16);
      const Words rest = 255 - v;
      const Words least = v < rest ? v : rest;
      v += (least * __builtin_convertvector(k, Words) + 128) >> 8;
    }
    const Bytes mixed = __builtin_convertvector(v, Bytes);
    std::memcpy(out + i, &mixed, 16);
  }
  for (; i < count; ++i) {
    out[i] = mixOne(upper[i], lower[i], shades != nullptr ? shades[i] : 0);
  }
}

// Enlarges `small` four times over the whole of `frame` (both 32-bit, opaque; `small` has a
// pixel for every four of the frame's, rounded up), laying the grain over when given: first
// each line of `small` across, then each line of the frame from the two widened lines nearest.
void enlarge(const QImage &small, QImage &frame, const GrainShades *grain) {
  const int width = frame.width();
  const int height = frame.height();
  const int smallWidth = small.width();
  const int smallHeight = small.height();
  // Three widened lines at a time: a line of the frame mixes two neighbours among the lines
  // before, at and after its own, and the frame is made from the top down, so each line is
  // widened once, into the place of the line three before it.
  std::vector<QRgb> &widened = kept().widened;
  const size_t stride = size_t(smallWidth) * reduction;
  widened.resize(stride * 3);
  std::array<int, 3> held = {-1, -1, -1};
  const auto line = [&](int y) {
    const int index = std::clamp(y, 0, smallHeight - 1);
    const auto place = size_t(index % 3);
    QRgb *widenedLine = &widened[place * stride];
    if (held[place] != index) {
      widenLine(reinterpret_cast<const QRgb *>(small.constScanLine(index)), smallWidth,
                widenedLine);
      held[place] = index;
    }
    return reinterpret_cast<const quint8 *>(widenedLine);
  };
  const int bytes = width * 4;
  for (int y = 0; y < height; ++y) {
    const int centre = y / reduction;
    const int first = firstEighths[size_t(y % reduction)];
    // Rows 0 and 1 of a group mix with the line before; rows 2 and 3 with the line after.
    const bool before = y % reduction < 2;
    const quint8 *upper = line(before ? centre - 1 : centre);
    const quint8 *lower = line(before ? centre : centre + 1);
    quint8 *out = frame.scanLine(y);
    if (grain == nullptr) {
      mixLine(upper, first, lower, nullptr, out, bytes);
      continue;
    }
    // The grain tiles from the frame's top-left corner.
    const qint8 *shades = &grain->shades[size_t(y % grain->side) * size_t(grain->side) * 4];
    const int tileBytes = grain->side * 4;
    for (int x = 0; x < bytes; x += tileBytes) {
      const int count = std::min(tileBytes, bytes - x);
      mixLine(upper + x, first, lower + x, shades, out + x, count);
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
  boxBlur(image, sigma);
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

namespace {

// An image of another size being made ahead on a thread of its own. It is not part of `Kept`:
// letting the kept frames go need not wait for a thread.
struct LightAhead {
  QSizeF size;
  std::future<std::optional<QImage>> image;
};

LightAhead &lightAhead() {
  static LightAhead ahead;
  return ahead;
}

// An image still being made ends before the application it paints with.
void finishLightAhead() {
  if (lightAhead().image.valid()) {
    lightAhead().image.wait();
  }
}

bool hasArea(QSizeF screen) {
  return screen.width() > 0 && screen.height() > 0;
}

} // namespace

Use::Use() {
  ++uses;
}

Use::~Use() {
  if (--uses == 0) {
    kept() = Kept();
    // One made ahead for the light that no longer shows goes too; one still being made is
    // waited for here, a few tens of milliseconds at most.
    lightAhead() = LightAhead();
  }
}

std::optional<QImage> lightImage(QSizeF screen) {
  QSizeF &cachedSize = kept().lightSize;
  QImage &cached = kept().light;
  if (!hasArea(screen)) {
    return std::nullopt;
  }
  if (!cached.isNull() && cachedSize == screen) {
    return cached;
  }
  LightAhead &ahead = lightAhead();
  std::optional<QImage> made;
  if (ahead.image.valid() && ahead.size == screen) {
    made = ahead.image.get();
  } else {
    made = makeLightImage(screen.width(), screen.height());
  }
  if (!made) {
    return std::nullopt;
  }
  cachedSize = screen;
  cached = *made;
  return made;
}

void prepareLightImage(QSizeF screen) {
  const Kept &held = kept();
  LightAhead &ahead = lightAhead();
  if (!hasArea(screen) || (!held.light.isNull() && held.lightSize == screen) ||
      (ahead.image.valid() && ahead.size == screen)) {
    return;
  }
  static const bool finishing = (qAddPostRoutine(finishLightAhead), true);
  Q_UNUSED(finishing);
  // Replacing a future still running waits for it.
  ahead.size = screen;
  ahead.image = std::async(std::launch::async,
                           [screen] { return makeLightImage(screen.width(), screen.height()); });
}

namespace {

// The system's random bytes, asked of the kernel in one call: drawn word by word from the
// processor's generator they take tens of milliseconds, on the way to the first frame.
void fillFromSystem(std::vector<quint32> &words) {
  auto *bytes = reinterpret_cast<char *>(words.data());
  const size_t size = words.size() * sizeof(quint32);
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = getrandom(bytes + filled, size - filled, 0);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) {
        continue;
      }
      QRandomGenerator::system()->fillRange(words.data(), words.size());
      return;
    }
    filled += size_t(got);
  }
}

} // namespace

QImage makeGrainImage() {
  QImage image(grainSide, grainSide, QImage::Format_RGB32);
  if (image.isNull()) {
    return image;
  }
  std::vector<quint32> noise(size_t(grainSide) * grainSide / 4 + 1);
  fillFromSystem(noise);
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

void paintFrame(QImage &frame, const QColor &base, double b, double opacity, bool grain) {
  if (frame.isNull()) {
    return;
  }
  const QSize small((frame.width() + reduction - 1) / reduction,
                    (frame.height() + reduction - 1) / reduction);
  // Its memory is reused from one frame to the next.
  QImage &scratch = kept().scratch;
  if (scratch.size() != small) {
    scratch = QImage(small, QImage::Format_RGB32);
    if (scratch.isNull()) {
      return;
    }
  }
  scratch.fill(base);
  {
    QPainter painter(&scratch);
    // A small pixel for every four device pixels of the frame.
    const double scale = frame.devicePixelRatio() / reduction;
    painter.scale(scale, scale);
    paint(painter, frame.deviceIndependentSize(), b, opacity);
  }
  enlarge(scratch, frame, grain ? &grainShades(frame.devicePixelRatio()) : nullptr);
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
