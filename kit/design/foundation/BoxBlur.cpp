#include "design/foundation/BoxBlur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

#ifdef __SSE2__
// The same boxes over premultiplied pixels with SSE2: a pixel's four bytes in four 16-bit lanes
// of a register, two pixels a register. The average of a lane is the scalar one to the bit:
// (sum * scale + 0x8000) >> 16 is the product's high half plus one when its low half reaches
// 0x8000. Sums stay under 65536 (a box of at most 257 pixels of 255) and averages under 256.
struct Lanes {
  __m128i scale;
  explicit Lanes(int radius) : scale(_mm_set1_epi16(short(scaleFor(radius)))) {}
  static __m128i widen(__m128i bytes) { return _mm_unpacklo_epi8(bytes, _mm_setzero_si128()); }
  // Pixel `a` in the low four lanes, `b` in the high four.
  static __m128i pair(quint32 a, quint32 b) {
    return widen(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))));
  }
  static __m128i pair(const quint32 *two) {
    return widen(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(two)));
  }
  __m128i average(__m128i sums) const {
    const __m128i high = _mm_mulhi_epu16(sums, scale);
    const __m128i low = _mm_mullo_epi16(sums, scale);
    const __m128i rounded = _mm_add_epi16(high, _mm_srli_epi16(low, 15));
    return _mm_packus_epi16(rounded, rounded);
  }
};

// Rows `first` to `last` (excluded), two at a time in one register.
void rowPassFour(const Plane<quint32> &from, const Plane<quint32> &to, int radius, int first,
                 int last) {
  const int width = from.width;
  const Lanes lanes(radius);
  for (int y = first; y < last; y += 2) {
    const quint32 *a = from.row(y);
    // A last row alone is paired with itself and its copy left unwritten.
    const bool both = y + 1 < last;
    const quint32 *b = both ? from.row(y + 1) : a;
    quint32 *outA = to.row(y);
    quint32 *outB = both ? to.row(y + 1) : nullptr;
    __m128i sums = _mm_setzero_si128();
    for (int x = 0; x < std::min(radius, width); ++x) {
      sums = _mm_add_epi16(sums, Lanes::pair(a[x], b[x]));
    }
    for (int x = 0; x < width; ++x) {
      if (x + radius < width) {
        sums = _mm_add_epi16(sums, Lanes::pair(a[x + radius], b[x + radius]));
      }
      const __m128i mixed = lanes.average(sums);
      outA[x] = quint32(_mm_cvtsi128_si32(mixed));
      if (outB != nullptr) {
        outB[x] = quint32(_mm_cvtsi128_si32(_mm_srli_si128(mixed, 4)));
      }
      if (x - radius >= 0) {
        sums = _mm_sub_epi16(sums, Lanes::pair(a[x - radius], b[x - radius]));
      }
    }
  }
}

// Columns `first` to `last` (excluded), two neighbours in one register, a row at a time so
// that memory is read in order. An odd last column is worked out alone.
void columnPassFour(const Plane<quint32> &from, const Plane<quint32> &to, int radius, int first,
                    int last) {
  const int height = from.height;
  const Lanes lanes(radius);
  const int pairs = (last - first) / 2;
  const bool odd = (last - first) % 2 != 0;
  struct Sums {
    __m128i lanes;
  };
  std::vector<Sums> sums(size_t(pairs) + (odd ? 1 : 0), Sums{_mm_setzero_si128()});
  const auto add = [&](int y, bool subtract) {
    const quint32 *in = from.row(y) + first;
    const auto take = [subtract](__m128i &sum, __m128i pixels) {
      sum = subtract ? _mm_sub_epi16(sum, pixels) : _mm_add_epi16(sum, pixels);
    };
    for (int i = 0; i < pairs; ++i) {
      take(sums[size_t(i)].lanes, Lanes::pair(in + 2 * i));
    }
    if (odd) {
      take(sums[size_t(pairs)].lanes, Lanes::pair(in[2 * pairs], 0));
    }
  };
  for (int y = 0; y < std::min(radius, height); ++y) {
    add(y, false);
  }
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) {
      add(y + radius, false);
    }
    quint32 *out = to.row(y) + first;
    for (int i = 0; i < pairs; ++i) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 2 * i),
                       lanes.average(sums[size_t(i)].lanes));
    }
    if (odd) {
      out[2 * pairs] = quint32(_mm_cvtsi128_si32(lanes.average(sums[size_t(pairs)].lanes)));
    }
    if (y - radius >= 0) {
      add(y - radius, true);
    }
  }
}
#endif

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
    inHalves(pixels.height, large, [&](int first, int last) {
#ifdef __SSE2__
      // A box of one pixel's scale (65536) does not fit a 16-bit lane.
      if constexpr (std::is_same_v<Channels, FourChannels>) {
        if (radius > 0) {
          rowPassFour(pixels, between, radius, first, last);
          return;
        }
      }
#endif
      rowPass<Channels>(pixels, between, radius, first, last);
    });
    inHalves(pixels.width, large, [&](int first, int last) {
#ifdef __SSE2__
      if constexpr (std::is_same_v<Channels, FourChannels>) {
        if (radius > 0) {
          columnPassFour(between, pixels, radius, first, last);
          return;
        }
      }
#endif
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
