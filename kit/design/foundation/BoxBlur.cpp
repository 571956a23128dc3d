#include "design/foundation/BoxBlur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace vto {

namespace {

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

// Wider boxes would overflow a 16-bit lane; no blur of this app comes near.
constexpr int widestBox = 257;

// The average over a box is its sum times this (65536 / box, rounded), shifted back.
quint32 scaleFor(int radius) {
  const auto window = quint32(2 * radius + 1);
  return (65536 + window / 2) / window;
}

// A premultiplied pixel's four bytes kept in the four 16-bit lanes of one 64-bit sum: a box of
// at most 257 pixels of 255 fits, and a pixel goes in and out with one addition.
struct FourChannels {
  using Pixel = quint32;
  using Sum = quint64;
  static Sum spread(Pixel pixel) {
    const quint64 p = pixel;
    return (p & 0xFF) | (p & 0xFF00) << 8 | (p & 0xFF0000) << 16 | (p & 0xFF000000) << 24;
  }
  static Pixel average(Sum sums, quint32 scale) {
    const auto lane = [sums, scale](int i) {
      return ((quint32(sums >> (16 * i)) & 0xFFFF) * scale + 0x8000) >> 16;
    };
    return lane(0) | lane(1) << 8 | lane(2) << 16 | lane(3) << 24;
  }
};

struct OneChannel {
  using Pixel = uchar;
  using Sum = quint32;
  static Sum spread(Pixel pixel) { return pixel; }
  static Pixel average(Sum sum, quint32 scale) { return Pixel((sum * scale + 0x8000) >> 16); }
};

// An image's pixels as plain memory, taken once on the calling thread: a `QImage` that is
// shared would copy itself on the first write through `scanLine()` from any thread.
template <typename Pixel> struct Plane {
  uchar *bits = nullptr;
  qsizetype stride = 0;
  int width = 0;
  int height = 0;

  explicit Plane(QImage &image)
      : bits(image.bits()), stride(image.bytesPerLine()), width(image.width()),
        height(image.height()) {}
  Pixel *row(int y) const { return reinterpret_cast<Pixel *>(bits + y * stride); }
};

// A box along rows `first` to `last` (excluded) of `from` into `to`; outside the row counts
// as 0.
template <typename Channels>
void rowPass(const Plane<typename Channels::Pixel> &from, const Plane<typename Channels::Pixel> &to,
             int radius, int first, int last) {
  using Pixel = typename Channels::Pixel;
  const int width = from.width;
  const quint32 scale = scaleFor(radius);
  for (int y = first; y < last; ++y) {
    const Pixel *in = from.row(y);
    Pixel *out = to.row(y);
    typename Channels::Sum sums = 0;
    for (int x = 0; x < std::min(radius, width); ++x) {
      sums += Channels::spread(in[x]);
    }
    for (int x = 0; x < width; ++x) {
      if (x + radius < width) {
        sums += Channels::spread(in[x + radius]);
      }
      out[x] = Channels::average(sums, scale);
      if (x - radius >= 0) {
        sums -= Channels::spread(in[x - radius]);
      }
    }
  }
}

// A box down columns `first` to `last` (excluded) of `from` into `to`, a row at a time so that
// memory is read in order; outside the column counts as 0.
template <typename Channels>
void columnPass(const Plane<typename Channels::Pixel> &from,
                const Plane<typename Channels::Pixel> &to, int radius, int first, int last) {
  using Pixel = typename Channels::Pixel;
  const int height = from.height;
  const quint32 scale = scaleFor(radius);
  std::vector<typename Channels::Sum> sums(size_t(last - first), 0);
  auto *sum = sums.data() - first;
  for (int y = 0; y < std::min(radius, height); ++y) {
    const Pixel *in = from.row(y);
    for (int x = first; x < last; ++x) {
      sum[x] += Channels::spread(in[x]);
    }
  }
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) {
      const Pixel *in = from.row(y + radius);
      for (int x = first; x < last; ++x) {
        sum[x] += Channels::spread(in[x]);
      }
    }
    Pixel *out = to.row(y);
    for (int x = first; x < last; ++x) {
      out[x] = Channels::average(sum[x], scale);
    }
    if (y - radius >= 0) {
      const Pixel *in = from.row(y - radius);
      for (int x = first; x < last; ++x) {
        sum[x] -= Channels::spread(in[x]);
      }
    }
  }
}

// From this many pixels on, each pass is shared with a second thread: every row, and every
// column, is worked out alone, so the halves come out as the whole would. The backdrop's light
// (over half a million pixels) is made on the way to the first frame, while the main thread is
// soon left waiting for it; smaller blurs would gain less than a thread costs.
constexpr qsizetype sharedFrom = 256 * 1024;

// Runs `pass(first, last)` over `0` to `count`, in two halves on two threads for a large image.
template <typename Pass> void inHalves(int count, bool large, const Pass &pass) {
  if (!large || count < 2) {
    pass(0, count);
    return;
  }
  const int half = count / 2;
  std::thread other([&pass, half, count] { pass(half, count); });
  pass(0, half);
  other.join();
}

template <typename Channels> void blurWith(QImage &image, double sigma) {
  QImage across(image.size(), image.format());
  if (across.isNull()) {
    return;
  }
  using Pixel = typename Channels::Pixel;
  const Plane<Pixel> pixels(image);
  const Plane<Pixel> between(across);
  const bool large = qsizetype(image.width()) * image.height() >= sharedFrom;
  for (const int box : boxesFor(sigma)) {
    const int radius = (std::min(box, widestBox) - 1) / 2;
    inHalves(pixels.height, large,
             [&](int first, int last) { rowPass<Channels>(pixels, between, radius, first, last); });
    inHalves(pixels.width, large, [&](int first, int last) {
      columnPass<Channels>(between, pixels, radius, first, last);
    });
  }
}

} // namespace

void boxBlur(QImage &image, double sigma) {
  if (image.isNull() || sigma <= 0) {
    return;
  }
  if (image.format() == QImage::Format_Alpha8) {
    blurWith<OneChannel>(image, sigma);
    return;
  }
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  blurWith<FourChannels>(image, sigma);
}

} // namespace vto
