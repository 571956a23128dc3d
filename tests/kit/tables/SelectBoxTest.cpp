#include "kit/overlays/WidgetsTestSupport.h"

#include "design/foundation/Palette.h"
#include "tables/layouts/SelectBox.h"
#include "tables/layouts/SelectMark.h"

namespace vto {
namespace selectboxtest {

class SelectBoxTest : public test::WidgetsTest {};

// Inside the square near its top-left corner, clear of the check; and just outside it.
constexpr QPoint insideSquare(8, 8);
constexpr QPoint outsideSquare(4, 14);

// The widget's own drawing on a clear background.
QImage bare(QWidget *widget) {
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST_F(SelectBoxTest, MarkShowsTheValue) {
  SelectMark mark(true);
  EXPECT_EQ(mark.sizeHint(), QSize(28, 28));
  mark.resize(28, 28);
  QImage image = bare(&mark);
  EXPECT_COLOR_NEAR(image.pixelColor(insideSquare), Palette::action.resolved(ColorScheme::light));
  EXPECT_EQ(image.pixelColor(outsideSquare).alpha(), 0);
  EXPECT_COLOR_NEAR(image.pixelColor(14, 21), Palette::action.resolved(ColorScheme::light));

  // Off: a faint fill inside a strong border.
  mark.setOn(false);
  image = bare(&mark);
  EXPECT_NEAR(image.pixelColor(insideSquare).alpha(), 255 * 0.025, 2);
  EXPECT_GT(image.pixelColor(6, 14).alpha(), 150);
  EXPECT_EQ(image.pixelColor(outsideSquare).alpha(), 0);
}

TEST_F(SelectBoxTest, ClickRunsTheActionAndTheCallerSetsTheValue) {
  int actions = 0;
  SelectBox box(false, [&] { ++actions; });
  box.resize(box.sizeHint());
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);

  // Anywhere in the 28-pixel frame, also outside the square.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(box.isOn()); // the value is the caller's

  box.setOn(true);
  EXPECT_EQ(box.onAmount(), 0);
  advance(0.08);
  EXPECT_GT(box.onAmount(), 0.2);
  EXPECT_LT(box.onAmount(), 0.8);
  advance(0.1);
  EXPECT_EQ(box.onAmount(), 1);
  EXPECT_COLOR_NEAR(bare(&box).pixelColor(insideSquare),
                    Palette::action.resolved(ColorScheme::light));
}

} // namespace selectboxtest
} // namespace vto
