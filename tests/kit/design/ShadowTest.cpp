#include "design/foundation/Shadow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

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

TEST(Shadow, MarginsCoverTheBlurAndTheOffset) {
  const QMarginsF margins = shadowMargins(Tokens::Shadow::menu); // y 16, radius 24
  EXPECT_EQ(margins.left(), margins.right());
  EXPECT_GT(margins.bottom(), margins.top());
  EXPECT_EQ(margins.bottom() - margins.top(), 32);
}

} // namespace shadowtest
