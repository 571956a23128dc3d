#include "design/controls/ScrollIndicator.h"

#include <gtest/gtest.h>

using namespace vto;

namespace scrollindicatortest {

// The bar is inset 3 px from the list's ends, so a list `view` long gives it `view - 6`.
constexpr double inset = 3;

struct LengthCase {
  const char *name;
  double view;
  double content;
  std::optional<double> length; // none: no bar
};

ScrollIndicator vertical(double view, double content, double offset) {
  ScrollIndicator bar;
  bar.area = QRectF(0, 40, 120, view);
  bar.view = view;
  bar.content = content;
  bar.offset = offset;
  bar.maxOffset = std::max(0.0, content - view);
  return bar;
}

TEST(ScrollIndicator, TheBarTakesTheVisibleShareOfItsTrackAndStaysInside) {
  const LengthCase cases[] = {
      {"content that fits", 206, 206, std::nullopt},
      {"half a pixel over", 206, 206.4, std::nullopt},
      {"twice the view", 206, 412, 100},
      {"a little over the view", 206, 210, 200 * 206 / 210.0},
      {"very long content: the grip's length", 206, 100000, 24},
      {"a list shorter than a grip: the whole track", 20, 1000, 14},
  };
  for (const LengthCase &c : cases) {
    const auto atTop = vertical(c.view, c.content, 0).thumb();
    const auto atEnd = vertical(c.view, c.content, c.content - c.view).thumb();
    ASSERT_EQ(atTop.has_value(), c.length.has_value()) << c.name;
    if (!c.length) {
      continue;
    }
    EXPECT_DOUBLE_EQ(atTop->height(), *c.length) << c.name;
    EXPECT_DOUBLE_EQ(atTop->top(), 40 + inset) << c.name;
    EXPECT_DOUBLE_EQ(atEnd->bottom(), 40 + c.view - inset) << c.name;
    EXPECT_DOUBLE_EQ(atTop->right(), 120 - inset) << c.name;
  }
}

TEST(ScrollIndicator, DraggingTheBarAcrossItsFreeTrackScrollsTheWholeWay) {
  // Track 200, bar 100: 100 px of free track cover 206 px of scrolling.
  EXPECT_DOUBLE_EQ(vertical(206, 412, 0).offsetPerPixel(), 2.06);
  // A bar as long as its track cannot move, and nothing scrolls without a bar.
  EXPECT_EQ(vertical(20, 1000, 0).offsetPerPixel(), 0);
  EXPECT_EQ(vertical(206, 206, 0).offsetPerPixel(), 0);
}

TEST(ScrollIndicator, ALevelBarRunsAlongTheBottomEdge) {
  ScrollIndicator bar;
  bar.orientation = Qt::Horizontal;
  bar.area = QRectF(10, 0, 406, 300);
  bar.view = 406;
  bar.content = 800;
  bar.offset = 394;
  bar.maxOffset = 394;
  const auto thumb = bar.thumb();
  ASSERT_TRUE(thumb);
  EXPECT_DOUBLE_EQ(thumb->width(), 400 * 406 / 800.0);
  EXPECT_DOUBLE_EQ(thumb->right(), 416 - inset);
  EXPECT_DOUBLE_EQ(thumb->bottom(), 300 - inset);
  EXPECT_EQ(bar.strip(), QRectF(10, 300 - ScrollIndicator::band, 406, ScrollIndicator::band));
}

} // namespace scrollindicatortest
