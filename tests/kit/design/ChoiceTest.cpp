/*
 * Drives the choice controls (segmented control, pills and select menu) and the frame reporting
 * through real Qt events, then compares the geometry, selection and signals they report. The item
 * tests share a three-item list and take click points from itemRects, so they follow the layout
 * instead of fixed coordinates. Time comes from the base fixture's clock, which stands still until
 * a test calls advance, so a marker can be read partway through its glide. The select tests
 * replace the menu hook with a recorder or scroll the page and read the control's frame.
 */
#include "ControlTestSupport.h"

#include "api/Format.h"
#include "design/controls/FrameBox.h"
#include "design/controls/VtoPills.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace vto;

namespace choicetest {

class ChoiceTest : public test::ControlTest {
protected:
  // Covers three kinds of count: a large number, a zero and a ready-made text. The ids differ from
  // the labels in case, so a test that compares a selection with "done" can't pass on the label
  // "Done".
  static QList<SegmentItem> items() {
    return {SegmentItem(QStringLiteral("all"), QStringLiteral("All"), 12345),
            SegmentItem(QStringLiteral("live"), QStringLiteral("Live"), 0),
            SegmentItem::withCountText(QStringLiteral("done"), QStringLiteral("Done"),
                                       QStringLiteral("99+"))};
  }
};

TEST_F(ChoiceTest, SegmentedCountsShowAsWrittenAndThePillsOnlyFromOne) {
  QList<SegmentItem> list = items();
  // Gives the third item a number beside its text, so that the checks below can tell which of the
  // two each control reads.
  list[2].count = 7;
  EXPECT_EQ(VtoSegmented::countText(list[0]), Format::num(12345));
  EXPECT_EQ(VtoSegmented::countText(list[1]), QStringLiteral("0"));
  EXPECT_EQ(VtoSegmented::countText(list[2]), QStringLiteral("99+")); // the text wins
  EXPECT_EQ(VtoPills::countText(list[1]), std::nullopt);
  EXPECT_EQ(VtoPills::countText(list[2]), QStringLiteral("7")); // the pills ignore the text
}

TEST_F(ChoiceTest, SegmentedIsFortyFourHighWithNaturalOrEqualWidths) {
  VtoSegmented natural(items(), QStringLiteral("all"), false);
  // The natural width comes from sizeHint, so the control has to be resized to it before the item
  // rectangles mean anything.
  natural.resize(natural.sizeHint());
  EXPECT_EQ(natural.height(), 44);
  const QList<QRectF> rects = natural.itemRects();
  ASSERT_EQ(rects.size(), 3);
  EXPECT_EQ(rects[0].left(), 4);
  EXPECT_EQ(rects[1].left() - rects[0].right(), 2);
  EXPECT_NE(rects[0].width(), rects[1].width());
  // The height adds up from the inset: 4 above, 36 for the item and 4 below make 44.
  EXPECT_EQ(rects[0].height(), 36);

  VtoSegmented block(items(), QStringLiteral("all"), true);
  block.resize(600, 44);
  const QList<QRectF> shares = block.itemRects();
  EXPECT_DOUBLE_EQ(shares[0].width(), shares[1].width());
  EXPECT_DOUBLE_EQ(shares[1].width(), shares[2].width());
  // The last share ends at 600 - 4 = 596, the same inset as on the left.
  EXPECT_DOUBLE_EQ(shares[2].right(), 596);
}

TEST_F(ChoiceTest, PickingGlidesTheMarkerAndReportsTheSelection) {
  VtoSegmented control(items(), QStringLiteral("all"), false);
  control.resize(control.sizeHint());
  control.show();
  QSignalSpy changed(&control, &ChoiceControl::selectionChanged);
  const QList<QRectF> rects = control.itemRects();
  EXPECT_EQ(control.markerRect(), rects[0]);

  // The clock doesn't move during the click, so the glide starts at the fixture's current time and
  // the advances below measure from there.
  QTest::mouseClick(&control, Qt::LeftButton, {}, rects[2].center().toPoint());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.first().first().toString(), QStringLiteral("done"));
  EXPECT_EQ(control.selectedIndex(), 2);
  advance(0.22); // halfway in time, well past halfway in place along the glide curve
  const QRectF midway = control.markerRect();
  EXPECT_GT(midway.left(), rects[0].left() + (rects[2].left() - rects[0].left()) / 2);
  EXPECT_LT(midway.left(), rects[2].left());
  // Brings the total to 0.22 + 0.25 = 0.47 seconds, past the end of the glide, where the marker
  // must match the item exactly and not just come near it.
  advance(0.25);
  EXPECT_EQ(control.markerRect(), rects[2]);
}

TEST_F(ChoiceTest, MarkerJumpsUnderReduceMotion) {
  ThemeEnvironment::shared().setReduceMotion(true);
  VtoPills pills(items(), QStringLiteral("all"), true);
  pills.resize(pills.sizeHint());
  QTest::mouseClick(&pills, Qt::LeftButton, {}, pills.itemRects()[1].center().toPoint());
  // No time has passed since the click, so a marker that glided would still be at the first pill.
  EXPECT_EQ(pills.markerRect(), pills.itemRects()[1]);
}

TEST_F(ChoiceTest, ArrowKeysPickTheNeighbour) {
  // Starts in the middle, so there is a neighbour on both sides.
  VtoSegmented control(items(), QStringLiteral("live"), false);
  QSignalSpy changed(&control, &ChoiceControl::selectionChanged);
  QTest::keyClick(&control, Qt::Key_Right);
  EXPECT_EQ(control.selection().toString(), QStringLiteral("done"));
  QTest::keyClick(&control, Qt::Key_Right); // already the last
  QTest::keyClick(&control, Qt::Key_Left);
  QTest::keyClick(&control, Qt::Key_Left);
  EXPECT_EQ(control.selection().toString(), QStringLiteral("all"));
  // Four key presses give three signals: live to done, nothing at the right end, done to live,
  // live to all. A press that can't move must not report a selection.
  EXPECT_EQ(changed.count(), 3);
}

TEST_F(ChoiceTest, ASelectionMatchingNoItemShowsNoMarkerUntilAPick) {
  VtoSegmented control(items(), QStringLiteral("archived"), false);
  control.resize(control.sizeHint());
  EXPECT_EQ(control.selectedIndex(), -1);
  EXPECT_TRUE(control.markerRect().isEmpty());
  // Paints once while no item is selected, so that drawing with index -1 and an empty marker is
  // exercised too.
  test::render(&control);
  QTest::mouseClick(&control, Qt::LeftButton, {}, control.itemRects()[1].center().toPoint());
  EXPECT_EQ(control.markerRect(), control.itemRects()[1]); // appears at once, from nowhere
}

TEST_F(ChoiceTest, PillsHugOrShareTheWidth) {
  QList<SegmentItem> list = items();
  list[0].icon = QStringLiteral("inbox");
  VtoPills hugging(list, QStringLiteral("all"), true);
  hugging.resize(hugging.sizeHint());
  const QList<QRectF> hugged = hugging.itemRects();
  EXPECT_EQ(hugging.height(), 36);
  EXPECT_EQ(hugged[0].height(), 36);
  VtoPills noIcon(items(), QStringLiteral("all"), true);
  noIcon.resize(noIcon.sizeHint());
  // Both lists select the same item and differ just in the first icon, so the difference in width
  // is the icon's 15 plus the gap of 7, 22 in all.
  EXPECT_EQ(hugged[0].width() - noIcon.itemRects()[0].width(), 15 + 7); // icon and its gap

  VtoPills sharing(items(), QStringLiteral("all"), false);
  sharing.resize(600, sharing.sizeHint().height());
  const QList<QRectF> shared = sharing.itemRects();
  EXPECT_DOUBLE_EQ(shared[0].width(), 200);
  EXPECT_DOUBLE_EQ(shared[1].left(), shared[0].right()); // touching
  EXPECT_NE(sharing.height(), 36);
}

TEST_F(ChoiceTest, SharingPillsKeepEveryLabelAndCountWholeAndApartWhenAShareIsShort) {
  const QList<SegmentItem> list = {
      SegmentItem(QStringLiteral("all"), QStringLiteral("All")),
      SegmentItem(QStringLiteral("unread"), QStringLiteral("Unread"), 123456),
      SegmentItem(QStringLiteral("archived"), QStringLiteral("Archived"))};
  VtoPills pills(list, QStringLiteral("all"), false);
  // Far wider than the contents need, so the label widths measured here serve as the uncut
  // reference for the narrow cases.
  pills.resize(2000, pills.sizeHint().height());
  const QList<VtoPills::Drawn> roomy = pills.drawn();
  // Without this check a missing count would go unnoticed, because value_or below falls back to
  // the label and would measure too little content.
  ASSERT_TRUE(roomy[1].count.has_value());
  const int least = pills.minimumSizeHint().width();
  const int equal = pills.sizeHint().width();

  struct Case {
    const char *name;
    int width;
    double spare; // what each pill has beside its content, or none for equal shares
  };
  // Measures each pill's content from the left of its label to the right of its count, or of its
  // label if it has no count, and splits what is left of the width in three. With contents of 240
  // in a width of 300, each pill gets 20 to spare.
  const auto spareAt = [&](int width) {
    double contents = 0;
    for (const VtoPills::Drawn &part : roomy) {
      contents += part.count.value_or(part.label).right() - part.label.left();
    }
    return (width - contents) / 3;
  };
  // Taking 12 from the equal width shortens each share by 4, enough that the widest pill no longer
  // fits its share. From there the spare room is equal, not the pill widths. Below the minimum
  // nothing is spare and the row overflows.
  const Case cases[] = {
      {"an equal share fits every pill", equal, -1},
      {"a share is short of the count's pill", equal - 12, spareAt(equal - 12)},
      {"just the contents", least, spareAt(least)},
      {"less than the contents", least - 30, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // One control goes through all the widths in turn, so the layout must follow from the current
    // width and not from an earlier one.
    pills.resize(c.width, pills.height());
    const QList<VtoPills::Drawn> drawn = pills.drawn();
    ASSERT_EQ(drawn.size(), 3);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
      SCOPED_TRACE(list[i].label.toStdString());
      const QRectF pill = drawn[i].pill;
      const QRectF end = drawn[i].count.value_or(drawn[i].label);
      EXPECT_DOUBLE_EQ(drawn[i].label.width(), roomy[i].label.width()) << "cut";
      EXPECT_GE(drawn[i].label.left(), pill.left() - 1e-9);
      EXPECT_LE(end.right(), pill.right() + 1e-9) << "runs into the next pill";
      if (i > 0) {
        EXPECT_DOUBLE_EQ(pill.left(), drawn[i - 1].pill.right()); // touching
      }
      if (c.spare < 0) {
        EXPECT_NEAR(pill.width(), c.width / 3.0, 1e-9);
      } else {
        EXPECT_NEAR(pill.width() - (end.right() - drawn[i].label.left()), c.spare, 1e-9);
      }
    }
    const double left = drawn.first().pill.left();
    const double right = drawn.last().pill.right();
    if (c.width >= least) {
      EXPECT_NEAR(left, 0, 1e-9);
      EXPECT_NEAR(right, c.width, 1e-9);
    } else {
      // With contents of 240 in a width of 210, the row runs from -15 to 225, so 15 sticks out on
      // either side.
      EXPECT_NEAR(-left, right - c.width, 1e-9) << "a centred row overflows both sides alike";
    }
  }
}

TEST_F(ChoiceTest, SelectOpensTheMenuUnderItselfAndStaysLitUntilItCloses) {
  std::vector<MenuRequest> requests;
  // Records the request instead of opening a menu, which leaves the moment of closing to the test.
  // The lambda refers to a local vector, so it must not outlive this test; the fixture's TearDown
  // clears the hook.
  ControlHooks::showMenu = [&](const MenuRequest &request) { requests.push_back(request); };
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(30, 40, 30, 0);
  auto *select = new VtoSelect(QStringLiteral("Sort"), QStringLiteral("Newest"),
                               QVariant(QStringLiteral("menu")), true);
  layout->addWidget(select);
  layout->addStretch();
  window.resize(300, 200);
  window.show();

  // Lets the chevron reach its end value at once, as the clock is never advanced here.
  ThemeEnvironment::shared().setReduceMotion(true);
  QTest::mouseClick(select, Qt::LeftButton);
  ASSERT_EQ(requests.size(), 1u);
  // The position comes from the layout's left and top margins, and the width is 300 - 30 - 30 =
  // 240.
  EXPECT_EQ(requests[0].anchor, QRect(30, 40, 240, 36));
  EXPECT_EQ(requests[0].minWidth, 240);
  EXPECT_EQ(requests[0].items.toString(), QStringLiteral("menu"));
  EXPECT_EQ(requests[0].source, select);
  EXPECT_TRUE(select->isOpen());
  EXPECT_DOUBLE_EQ(select->chevronTurn(), 1);

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(select, &leave);
  EXPECT_TRUE(select->isOpen()); // stays lit without the pointer

  // Stands in for the menu closing: the select learns of it through this callback alone, as the
  // click and the leave event have left it open.
  requests[0].onClose();
  EXPECT_FALSE(select->isOpen());
  EXPECT_DOUBLE_EQ(select->chevronTurn(), 0);
}

TEST_F(ChoiceTest, SelectAnchorsWhereTheBoxIsAfterScrolling) {
  QScrollArea area;
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  // The margins make the page at least 900 high in an area of 200, so the scroll bar's range
  // reaches the 200 set below and doesn't clamp it.
  layout->setContentsMargins(0, 300, 0, 600);
  auto *select = new VtoSelect(QStringLiteral("Sort"), QStringLiteral("Newest"), QVariant());
  layout->addWidget(select);
  // The layout has to be complete by now, because the scroll area sizes the page from its size
  // hint when it takes it over.
  area.setWidget(page);
  area.resize(300, 200);
  area.show();
  QCoreApplication::processEvents();
  const QRect before = select->frame();
  area.verticalScrollBar()->setValue(200);
  // Lets pending move and layout events run before the frame is read again.
  QCoreApplication::processEvents();
  EXPECT_EQ(select->frame().top(), before.top() - 200);
}

TEST_F(ChoiceTest, FrameStaysZeroUntilTheViewComesOnScreen) {
  QWidget view;
  view.resize(50, 20);
  // The box is shared with the reporting side, so the test sees updates through its own pointer.
  auto box = std::make_shared<FrameBox>();
  reportFrame(&view, box);
  EXPECT_EQ(box->frame, QRect());
  view.show();
  // The view is its own window, so its frame starts at 0, 0 and has the size set above.
  EXPECT_EQ(box->frame, QRect(0, 0, 50, 20));
}

} // namespace choicetest
