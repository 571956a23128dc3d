#include "ControlTestSupport.h"

#include "design/controls/GoogleG.h"

#include <QPainter>

namespace vto::test {
namespace googlegtest {

// One probe in each of the four outlines of a 96-pixel mark (24 units, 4 pixels each), and
// the hole and the outside left clear.
TEST(GoogleG, DrawsItsFourColouredOutlinesScaledByTheWidth) {
  QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  GoogleG::paint(painter, QRectF(0, 0, 96, 96));
  painter.end();
  savePng(image, QStringLiteral("google-g.png"), 2);

  const auto at = [&](double x, double y) { return image.pixelColor(int(x * 4), int(y * 4)); };
  EXPECT_TRUE(near(at(20, 12.2), QColor::fromRgbF(0.26f, 0.52f, 0.96f))) << "right arm";
  EXPECT_TRUE(near(at(16, 11.5), QColor::fromRgbF(0.26f, 0.52f, 0.96f))) << "crossbar";
  EXPECT_TRUE(near(at(12, 21.5), QColor::fromRgbF(0.2f, 0.66f, 0.33f))) << "lower arc";
  EXPECT_TRUE(near(at(2.5, 12), QColor::fromRgbF(0.98f, 0.74f, 0.02f))) << "left arc";
  EXPECT_TRUE(near(at(12, 2.5), QColor::fromRgbF(0.92f, 0.26f, 0.21f))) << "upper arc";
  EXPECT_EQ(at(9, 12).alpha(), 0) << "the hole, left of the crossbar";
  EXPECT_EQ(at(0.3, 0.3).alpha(), 0) << "outside the 11-unit circle";
}

TEST(GoogleG, WidgetTakesNoClicks) {
  GoogleG mark;
  EXPECT_TRUE(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(mark.sizeHint(), QSize(16, 16));
}

} // namespace googlegtest
} // namespace vto::test
