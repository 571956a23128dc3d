/*
 * Checks the thin scroll bar first as plain geometry in ScrollIndicator, then as a real QScrollBar
 * inside a QScrollArea. The geometry tests fill in the view, content and offsets and compare the
 * resulting rectangles with sums worked out by hand. The widget tests lay out a ThinBarView, ask
 * the bar's style where its parts lie, then compare pixels or send mouse events. The two halves
 * meet where a hand-painted ScrollIndicator must match a pixel of the scroll view's thumb. That
 * comparison depends on the shared ThemeEnvironment, so its test pins the scheme first and clears
 * it at the end.
 */
#include "design/controls/ScrollIndicator.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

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

// The area starts at y 40, so a thumb worked out without the area's origin would fail. maxOffset
// is held at 0 when the content is shorter than the view.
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
  // A view of 206 has a track of 200, so content of 412 gives 200 * 206 / 412 = 100. Content of
  // 100000 would give 0.4 px, and the 24 px grip takes over; a view of 20 has only 14 px of track,
  // which caps the grip in turn. An overflow of 0.4 px still counts as fitting.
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
    // An assertion, because the thumb is dereferenced below.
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
  // 800 - 406 = 394 is the far end of the scrolling, so the bar's right edge must touch the inset:
  // 10 + 406 - 3 = 413.
  bar.offset = 394;
  bar.maxOffset = 394;
  const auto thumb = bar.thumb();
  ASSERT_TRUE(thumb);
  EXPECT_DOUBLE_EQ(thumb->width(), 400 * 406 / 800.0);
  EXPECT_DOUBLE_EQ(thumb->right(), 416 - inset);
  EXPECT_DOUBLE_EQ(thumb->bottom(), 300 - inset);
  EXPECT_EQ(bar.strip(), QRectF(10, 300 - ScrollIndicator::band, 406, ScrollIndicator::band));
}

// A scroll view Qt lays out, given the thin bar: 300 × 200 over content 1000 high, painted in
// one plain colour.
struct ThinBarView {
  // Without a frame or a horizontal bar the viewport is the full 300 × 200, which the tests'
  // numbers rely on; content 1000 high then leaves 800 px to scroll. The area must be shown and
  // exposed before its geometry or pixels are read.
  ThinBarView() {
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    content->setMinimumHeight(1000);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content->setPalette(palette);
    area.setWidget(content);
    useThinScrollBars(&area);
    area.resize(300, 200);
    area.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
  }
  QScrollBar *bar() const { return area.verticalScrollBar(); }
  // Asks the style for a part's rectangle, in the bar's own coordinates. The option is copied from
  // the live bar at each call, so the answer follows its current value and range.
  QRect part(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    option.initFrom(bar());
    option.orientation = Qt::Vertical;
    option.minimum = bar()->minimum();
    option.maximum = bar()->maximum();
    option.sliderPosition = bar()->sliderPosition();
    option.sliderValue = bar()->value();
    option.pageStep = bar()->pageStep();
    option.singleStep = bar()->singleStep();
    option.upsideDown = bar()->invertedAppearance();
    return bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar());
  }
  QScrollArea area;
};

TEST(ThinScrollBars, TheBarLiesOverTheContentWithoutArrowsAndLooksAsTheListsOwn) {
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  ThinBarView view;
  EXPECT_EQ(view.area.viewport()->width(), 300) << "the content keeps its whole width";
  EXPECT_EQ(view.area.widget()->width(), 300);
  ASSERT_TRUE(view.bar()->isVisible());
  EXPECT_EQ(view.bar()->mapTo(&view.area, QPoint(0, 0)).x(), 300 - 10);
  EXPECT_EQ(view.bar()->width(), 10);
  EXPECT_EQ(view.bar()->height(), 200);
  EXPECT_TRUE(view.part(QStyle::SC_ScrollBarAddLine).isEmpty()) << "no arrows";
  EXPECT_TRUE(view.part(QStyle::SC_ScrollBarSubLine).isEmpty());
  // The thumb: the visible fifth of the track (200 less 3 at each end).
  const QRect thumb = view.part(QStyle::SC_ScrollBarSlider);
  EXPECT_EQ(thumb.top(), 3);
  EXPECT_NEAR(thumb.height(), 194 * 200 / 1000.0, 1);

  const QImage picture = view.area.grab().toImage();
  // The thumb ends near y 42, so at y 150 these points lie in the bar's 10 px strip but below the
  // thumb, where a painted track would show.
  EXPECT_EQ(picture.pixelColor(292, 150), QColor(Qt::white)) << "no track: the content shows";
  EXPECT_EQ(picture.pixelColor(296, 150), QColor(Qt::white));
  ScrollIndicator drawn;
  drawn.area = QRectF(0, 0, 300, 200);
  drawn.view = 200;
  drawn.content = 1000;
  drawn.maxOffset = 800;
  QImage expected(300, 200, QImage::Format_ARGB32_Premultiplied);
  expected.fill(Qt::white);
  {
    QPainter painter(&expected);
    drawn.paint(painter, ColorScheme::light, false);
  }
  EXPECT_EQ(picture.pixelColor(295, 20), expected.pixelColor(295, 20)) << "the lists' thumb";
  // Equal pixels alone would also pass if neither picture had a thumb at this point.
  EXPECT_NE(picture.pixelColor(295, 20), QColor(Qt::white));
  ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
}

TEST(ThinScrollBars, DraggingTheThumbScrollsAndAPressBesideItMovesAPage) {
  ThinBarView view;
  QScrollBar *bar = view.bar();
  const QRect thumb = view.part(QStyle::SC_ScrollBarSlider);
  // The free track is 194 less the thumb's 39 or so, about 155 px, and half of that is added to
  // the grab point. One pixel then scrolls about 5, so the tolerance of 8 allows for whole-pixel
  // rounding.
  const QPoint halfway = thumb.center() + QPoint(0, (194 - thumb.height()) / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  QTest::mouseMove(bar, halfway);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, halfway);
  EXPECT_NEAR(bar->value(), 800 / 2, 8) << "half the free track, half the way";

  // Brings the thumb back to the top, so that the press at y 180 lands on the track below it.
  bar->setValue(0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 180));
  EXPECT_EQ(bar->value(), bar->pageStep()) << "one page down";
}

} // namespace scrollindicatortest
