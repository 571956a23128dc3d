/*
 * Checks the scroll indicator laid over a scroll area: it shows only while the content overflows,
 * leaves the content its full width, and turns drags and wheel steps into movement of the area's
 * vertical scroll bar. Each test starts from a Scrolled, whose constructor shows the area and
 * settles its layout.
 */
#include "tables/layouts/ScrollIndicatorOverlay.h"

#include "design/controls/ScrollIndicator.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace vto {
namespace scrollindicatoroverlaytest {

// A scroll area 200 wide and 100 tall whose content is `height` tall.
struct Scrolled {
  explicit Scrolled(int height) {
    area.resize(200, 100);
    area.setFrameShape(QFrame::NoFrame);
    // The content fills the viewport but never goes below its minimum height, so 80 fits into 100
    // while 400 leaves 300 to scroll.
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    content->setMinimumHeight(height);
    area.setWidget(content);
    overlay = new ScrollIndicatorOverlay(&area);
    area.show();
    QCoreApplication::processEvents();
  }
  QScrollArea area;
  ScrollIndicatorOverlay *overlay;
};

TEST(ScrollIndicatorOverlay, TakesNoWidthAndShowsOnlyWhileTheContentOverflows) {
  Scrolled fits(80);
  EXPECT_FALSE(fits.overlay->isVisible());
  EXPECT_EQ(fits.area.viewport()->width(), 200);

  Scrolled tall(400);
  EXPECT_TRUE(tall.overlay->isVisible());
  EXPECT_EQ(tall.area.viewport()->width(), 200) << "the content keeps the whole width";
  EXPECT_FALSE(tall.area.verticalScrollBar()->isVisible());
  EXPECT_EQ(tall.overlay->geometry(),
            QRect(200 - int(ScrollIndicator::band), 0, int(ScrollIndicator::band), 100));

  tall.area.widget()->setMinimumHeight(90);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tall.overlay->isVisible()) << "it goes once the content fits";
}

TEST(ScrollIndicatorOverlay, TheThumbDragsAndTheWheelScrolls) {
  Scrolled tall(400);
  QScrollBar *bar = tall.area.verticalScrollBar();
  const QRectF thumb = *tall.overlay->indicator().thumb();
  const QPoint from = thumb.center().toPoint();
  QTest::mousePress(tall.overlay, Qt::LeftButton, {}, from);
  EXPECT_TRUE(tall.overlay->dragging());
  QTest::mouseMove(tall.overlay, from + QPoint(0, 20));
  const int dragged = bar->value();
  // The scroll bar holds whole numbers, so the expected offset for 20 pixels is rounded too.
  EXPECT_EQ(dragged, int(std::lround(20 * tall.overlay->indicator().offsetPerPixel())));
  QTest::mouseRelease(tall.overlay, Qt::LeftButton, {}, from + QPoint(0, 20));
  EXPECT_FALSE(tall.overlay->dragging());

  // No pixel delta and an angle of −120: one notch towards the end, so the value must grow from
  // where the drag left it.
  QWheelEvent wheel(QPointF(4, 50), tall.overlay->mapToGlobal(QPointF(4, 50)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(tall.overlay, &wheel);
  EXPECT_GT(bar->value(), dragged);
}

} // namespace scrollindicatoroverlaytest
} // namespace vto
