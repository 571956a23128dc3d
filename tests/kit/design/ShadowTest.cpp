#include "design/foundation/Shadow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

using namespace vto;

namespace shadowtest {

QImage drawn(const QRectF &shape, const ShadowSpec &shadow, ColorScheme scheme, double dpr = 1) {
  QImage image(QSize(120, 120) * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  vtoShadow(painter, shape, 8, shadow, scheme);
  return image;
}

int alphaAt(const QImage &image, QPointF point) {
  const double dpr = image.devicePixelRatio();
  return qAlpha(image.pixel(int(point.x() * dpr), int(point.y() * dpr)));
}

TEST(Shadow, FallsBelowTheShapeAndFadesOutwards) {
  const QRectF card(20, 20, 80, 60);
  for (double dpr : {1.0, 2.0}) {
    const QImage image = drawn(card, Tokens::Shadow::lg, ColorScheme::light, dpr);
    // Offset 4 down: more shadow under the bottom edge than over the top edge.
    EXPECT_GT(alphaAt(image, {60, 82}), alphaAt(image, {60, 18})) << dpr;
    EXPECT_GT(alphaAt(image, {60, 82}), alphaAt(image, {60, 90})) << dpr;
    EXPECT_EQ(alphaAt(image, {60, 110}), 0) << dpr;
    // Inside, under the shape, the shadow has its full colour: #0A2540 at 0.08.
    EXPECT_NEAR(alphaAt(image, {60, 50}), 0.08 * 255, 1.5) << dpr;
  }
}

TEST(Shadow, SlicedAndWholeShapesAgreeAndDarkIsStronger) {
  // A shape too small to slice is drawn whole; its far edges still fade the same way.
  const QImage small = drawn(QRectF(50, 50, 10, 10), Tokens::Shadow::md, ColorScheme::dark);
  EXPECT_GT(alphaAt(small, {55, 55}), 0);
  const QImage light = drawn(QRectF(20, 20, 80, 60), Tokens::Shadow::md, ColorScheme::light);
  const QImage dark = drawn(QRectF(20, 20, 80, 60), Tokens::Shadow::md, ColorScheme::dark);
  EXPECT_GT(alphaAt(dark, {60, 82}), alphaAt(light, {60, 82}));
  // Along a long edge the stretched middle matches the blurred corner tile's inner edge.
  EXPECT_NEAR(alphaAt(light, {40, 82}), alphaAt(light, {80, 82}), 1);
}

// The shadow a Gaussian blur of the whole shape gives, computed the slow, plain way: the
// shape's mask blurred along rows and then columns, in the shadow's colour.
QImage gaussianShadow(QSize canvas, const QRectF &shape, double corner, const ShadowSpec &shadow,
                      ColorScheme scheme, double dpr) {
  QImage mask(canvas * dpr, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(dpr, dpr);
    QPainterPath path;
    path.addRoundedRect(shape.translated(shadow.x, shadow.y), corner, corner);
    painter.fillPath(path, Qt::black);
  }
  const double sigma = shadow.radius / 2 * dpr;
  const int reach = int(std::ceil(3 * sigma));
  std::vector<double> kernel;
  double total = 0;
  for (int i = -reach; i <= reach; ++i) {
    kernel.push_back(std::exp(-(i * i) / (2 * sigma * sigma)));
    total += kernel.back();
  }
  const int w = mask.width();
  const int h = mask.height();
  std::vector<double> values(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      values[size_t(y * w + x)] = mask.constScanLine(y)[x];
    }
  }
  // Along rows (dx 1) or columns (dx 0), through raw memory: the plain loops are slow enough.
  const auto pass = [&](bool alongRows) {
    std::vector<double> out(values.size());
    const double *in = values.data();
    const int length = alongRows ? w : h;
    const int stride = alongRows ? 1 : w;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int at = alongRows ? x : y;
        const int from = std::max(-reach, -at);
        const int to = std::min(reach, length - 1 - at);
        const double *centre = in + (y * w + x);
        double sum = 0;
        for (int k = from; k <= to; ++k) {
          sum += kernel[size_t(k + reach)] * centre[k * stride];
        }
        out[size_t(y * w + x)] = sum / total;
      }
    }
    values = std::move(out);
  };
  pass(true);
  pass(false);
  QImage result(mask.size(), QImage::Format_ARGB32_Premultiplied);
  const QColor colour = shadow.color.resolved(scheme);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      QColor c = colour;
      c.setAlphaF(float(colour.alphaF() * values[size_t(y * w + x)] / 255));
      result.setPixelColor(x, y, c);
    }
  }
  result.setDevicePixelRatio(dpr);
  return result;
}

// The shadows are blurred quickly, by boxes; they must look as a true Gaussian blur would.
TEST(Shadow, LooksLikeAGaussianBlurOfTheShape) {
  struct Row {
    const char *name;
    ShadowSpec shadow;
    double dpr;
    QSizeF size = QSizeF(160, 120);
  };
  const Row rows[] = {
      {"lg", Tokens::Shadow::lg, 1},
      {"lg at 2x", Tokens::Shadow::lg, 2},
      {"menu", Tokens::Shadow::menu, 1},
      {"modal", Tokens::Shadow::modal, 1},
      {"lg, longer than a run of copies", Tokens::Shadow::lg, 1, QSizeF(420, 300)},
      {"modal, longer than a run of copies", Tokens::Shadow::modal, 1, QSizeF(420, 300)},
  };
  for (const Row &row : rows) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      const double extent = std::ceil(1.5 * row.shadow.radius);
      const QRectF shape(QPointF(extent, extent), row.size);
      const QSize canvas(int(2 * extent + row.size.width()),
                         int(2 * extent + row.size.height() + row.shadow.y));
      QImage drawn(canvas * row.dpr, QImage::Format_ARGB32_Premultiplied);
      drawn.setDevicePixelRatio(row.dpr);
      drawn.fill(Qt::transparent);
      {
        QPainter painter(&drawn);
        vtoShadow(painter, shape, 12, row.shadow, scheme);
      }
      const QImage expected = gaussianShadow(canvas, shape, 12, row.shadow, scheme, row.dpr);
      int worst = 0;
      for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
          worst =
              std::max(worst, std::abs(qAlpha(drawn.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
        }
      }
      EXPECT_LE(worst, 2) << row.name << (scheme == ColorScheme::dark ? " dark" : " light");
    }
  }
}

TEST(Shadow, MarginsCoverTheBlurAndTheOffset) {
  const QMarginsF margins = shadowMargins(Tokens::Shadow::menu); // y 16, radius 24
  EXPECT_EQ(margins.left(), margins.right());
  EXPECT_GT(margins.bottom(), margins.top());
  EXPECT_EQ(margins.bottom() - margins.top(), 32);
}

} // namespace shadowtest
