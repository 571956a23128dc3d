#include "design/foundation/BoxBlur.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>

using namespace vto;

namespace boxblurtest {

// Premultiplied pixels that differ in every channel from one pixel to the next, the edges
// included, so that a lane mixed into its neighbour or a column or row taken twice shows.
QImage pattern(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const auto mix = quint32(x * 7919 + y * 104729 + x * y * 31);
      const int alpha = int(mix % 256);
      const auto part = [&](int shift) {
        return alpha == 0 ? 0 : int((mix >> shift) % (alpha + 1));
      };
      image.setPixel(x, y, qRgba(part(8), part(13), part(19), alpha));
    }
  }
  return image;
}

// One channel of `image` as an image of its own.
QImage channel(const QImage &image, int index) {
  QImage plane(image.size(), QImage::Format_Alpha8);
  for (int y = 0; y < image.height(); ++y) {
    const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    uchar *out = plane.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      out[x] = uchar(in[x] >> (8 * index));
    }
  }
  return plane;
}

// The four channels of a pixel are blurred alike and apart, so blurring them one at a time as
// single-channel images gives what blurring the pixels does, to the bit.
TEST(BoxBlur, FourChannelsComeOutAsEachChannelBlurredAlone) {
  struct Case {
    QSize size;
    double sigma;
  };
  const std::array cases{
      Case{{1, 1}, 3},      Case{{2, 3}, 3},    Case{{5, 1}, 2},
      Case{{1, 6}, 2},      Case{{17, 9}, 1.5}, Case{{64, 33}, 6},
      Case{{301, 7}, 32},   Case{{9, 200}, 32}, Case{{40, 30}, 0.4}, // boxes of a single pixel
      Case{{700, 500}, 32}, // large enough to be shared between two threads
  };
  for (const Case &c : cases) {
    QImage pixels = pattern(c.size);
    std::array<QImage, 4> planes;
    for (int i = 0; i < 4; ++i) {
      planes[size_t(i)] = channel(pixels, i);
      boxBlur(planes[size_t(i)], c.sigma);
    }
    boxBlur(pixels, c.sigma);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(channel(pixels, i), planes[size_t(i)])
          << c.size.width() << "x" << c.size.height() << " sigma " << c.sigma << " channel " << i;
    }
  }
}

} // namespace boxblurtest
