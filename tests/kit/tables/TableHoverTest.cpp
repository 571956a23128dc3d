/*
 * Drives a whole table with synthetic pointer moves, scroll steps and clicks, and checks which row
 * counts as hovered, which widget holds its actions and what the callbacks hear. The callbacks
 * append lead ids to lists in the fixture, so a comparison with such a list covers order and
 * repeats as well as content. Fades and waits run on the manual clock, moved by advance(); the
 * tile list's scroll test also steps a frame after advancing. The second fixture turns fill off,
 * which takes the checks from the tile list to the scrolling list view.
 */
#include "TableTestSupport.h"

#include "tables/table/RowActionsHost.h"
#include "tables/table/TableHeader.h"
#include "tables/table/TableListView.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>

namespace vto {
namespace tablehovertest {

using test::Lead;

// A table of 50 leads in 800 × 600 with 44-point rows, row actions and a hover callback, all
// on the manual clock; its tile list's frames are stepped by hand.
class TableHoverTest : public test::TablesTest {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    table = std::make_unique<VtoTable<Lead>>(test::leadColumns(), nullptr, clock);
    table->setRowHeight(44);
    table->setRows(test::leads(50));
    table->setOnRowHover([this](const Lead &lead) { hovered.append(lead.id); });
    table->setOnRowClick([this](const Lead &lead) { clicked.append(lead.id); });
    // Each widget carries its lead's id as its object name, which lets a test tell whose actions
    // are in the slot. The counter goes up once per build, so a needless rebuild shows as a wrong
    // number.
    table->setActions([this](const Lead &lead) {
      auto *box = new QWidget;
      box->setObjectName(lead.id);
      auto *layout = new QHBoxLayout(box);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addStretch();
      layout->addWidget(new QWidget);
      ++actionsMade;
      return box;
    });
    table->resize(800, 600);
    table->show();
    QCoreApplication::processEvents();
    if (TileList *tiles = table->tileList()) {
      tiles->setManualFrames(true);
    }
  }

  void TearDown() override {
    // The callbacks write to lists declared after the table, which would be destroyed before it.
    // Resetting the table here ends it while those lists and the base fixture still stand.
    table.reset();
    QCoreApplication::processEvents();
    TablesTest::TearDown();
  }

  TileList *tiles() const { return table->tileList(); }

  // The middle of a row in the tile list's viewport.
  QPoint rowPoint(int row) const {
    const QRect rect = tiles()->rowRect(row);
    // The result is a place in the viewport and does not follow the row: after a scroll the same
    // point lies over another lead.
    return QPoint(200, rect.center().y());
  }

  // The slot of the hovered row's actions, not one fading out.
  RowActionsHost *currentHost() const {
    for (auto *host : table->findChildren<RowActionsHost *>()) {
      if (!host->isLeaving()) {
        return host;
      }
    }
    return nullptr;
  }

  int hostsShowing() const {
    int count = 0;
    for (auto *host : table->findChildren<RowActionsHost *>()) {
      // Slots on their way out add nothing, so 1 means one current slot even if an earlier one
      // still exists.
      count += host->isLeaving() ? 0 : 1;
    }
    return count;
  }

  std::unique_ptr<VtoTable<Lead>> table;
  QStringList hovered;
  QStringList clicked;
  int actionsMade = 0;
};

TEST_F(TableHoverTest, MovingFromRowToRowRepaintsThoseTwoRows) {
  ASSERT_NE(tiles(), nullptr);
  test::movePointer(tiles()->viewport(), rowPoint(2));
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l2"));
  EXPECT_EQ(tiles()->litKey(), QStringLiteral("l2"));
  // Painting once and letting the first row's fade run out keeps that work out of the spy, which
  // is installed only afterwards.
  test::render(table.get());
  advance(0.2);

  test::PaintSpy spy(tiles()->viewport());
  test::movePointer(tiles()->viewport(), rowPoint(5));
  QCoreApplication::processEvents();
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l5"));
  EXPECT_EQ(hovered, QStringList({"l2", "l5"}));
  const QRegion rows = QRegion(tiles()->rowRect(2)) + QRegion(tiles()->rowRect(5));
  // Without this check a table that painted nothing would pass the next one, since an empty region
  // minus the rows is empty too.
  EXPECT_FALSE(spy.painted.isEmpty());
  EXPECT_TRUE((spy.painted - rows).isEmpty()) << "painted beyond rows A and B";

  // Pointing at the hovered row again changes nothing and tells nobody.
  test::movePointer(tiles()->viewport(), rowPoint(5) + QPoint(40, 3));
  EXPECT_EQ(hovered, QStringList({"l2", "l5"}));
}

TEST_F(TableHoverTest, OnlyTheHoveredRowHasItsActions) {
  test::movePointer(tiles()->viewport(), rowPoint(3));
  advance(0.2);
  QWidget *actions = table->actionsWidget();
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->objectName(), QStringLiteral("l3"));
  EXPECT_TRUE(actions->property("vtoInTile").toBool());
  auto *host = qobject_cast<RowActionsHost *>(actions->parentWidget());
  ASSERT_NE(host, nullptr);
  // The slot is the last 56 points of the content width, at the row's own top and height: with a
  // content width of 800 it would start at 744.
  EXPECT_EQ(host->geometry(),
            QRect(int(table->contentWidth()) - 56, tiles()->rowRect(3).top(), 56, 44));
  EXPECT_EQ(actions->geometry(), QRect(0, 0, 56, 44));

  test::movePointer(tiles()->viewport(), rowPoint(7));
  advance(0.2);
  EXPECT_EQ(table->actionsWidget()->objectName(), QStringLiteral("l7"));
  EXPECT_EQ(hostsShowing(), 1);
  // One build for l3 and one for l7; waiting on a row builds nothing further.
  EXPECT_EQ(actionsMade, 2);

  // Leaving the rows takes them away.
  QTest::mouseMove(table.get(), QPoint(400, 10)); // over the header
  // sendEvent delivers the leave before it returns, so the viewport has handled it by the time the
  // clock moves.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(tiles()->viewport(), &leave);
  advance(0.2);
  EXPECT_EQ(table->pointer().id(), std::nullopt);
  EXPECT_EQ(table->actionsWidget(), nullptr);
  EXPECT_EQ(hostsShowing(), 0);
}

TEST_F(TableHoverTest, ActionsFadeInOverATenthOfASecond) {
  test::movePointer(tiles()->viewport(), rowPoint(1));
  auto *host = currentHost();
  ASSERT_NE(host, nullptr);
  EXPECT_DOUBLE_EQ(host->opacity(), 0);
  // 0.06 s falls inside the tenth of a second, so the opacity is strictly between its ends; the
  // next 0.07 s makes 0.13 s and passes the end.
  advance(0.06);
  EXPECT_GT(host->opacity(), 0);
  EXPECT_LT(host->opacity(), 1);
  advance(0.07);
  EXPECT_DOUBLE_EQ(host->opacity(), 1);
  EXPECT_EQ(table->actionsWidget()->geometry(), QRect(0, 0, 56, 44)); // back in its slot
}

TEST_F(TableHoverTest, ActionsHideWhileTheRowsMoveAndComeBackAfter) {
  test::movePointer(tiles()->viewport(), rowPoint(4));
  advance(0.2);
  ASSERT_NE(table->actionsWidget(), nullptr);

  // A scroll step under the still pointer: the fill follows the rows, the actions go at once.
  advance(0.05);
  // 44 points is exactly one row, so the place where l4 was now shows l5.
  tiles()->verticalScrollBar()->setValue(44);
  QCoreApplication::processEvents();
  EXPECT_TRUE(table->pointer().moving());
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l5"));
  EXPECT_EQ(table->actionsWidget(), nullptr);
  EXPECT_EQ(hostsShowing(), 0);
  EXPECT_EQ(hovered, QStringList({"l4"})); // moving rows do not tell the screen

  // Only 0.05 s since the scroll step, so this frame still counts as moving and must not bring the
  // actions back.
  advance(0.05);
  tiles()->frame();
  EXPECT_EQ(table->actionsWidget(), nullptr);
  advance(0.06); // 0.11 s since the step: the first idle frame
  tiles()->frame();
  EXPECT_FALSE(table->pointer().moving());
  ASSERT_NE(table->actionsWidget(), nullptr);
  EXPECT_EQ(table->actionsWidget()->objectName(), QStringLiteral("l5"));
  auto *host = currentHost();
  EXPECT_LT(host->opacity(), 1); // fading in again
  advance(0.13);
  EXPECT_DOUBLE_EQ(host->opacity(), 1);
}

TEST_F(TableHoverTest, ReduceMotionShowsActionsAtOnce) {
  ThemeEnvironment::shared().setReduceMotion(true);
  test::movePointer(tiles()->viewport(), rowPoint(2));
  auto *host = currentHost();
  ASSERT_NE(host, nullptr);
  // No time has been advanced since the pointer moved, so the full opacity cannot come from a
  // fade.
  EXPECT_DOUBLE_EQ(host->opacity(), 1);
  EXPECT_EQ(table->actionsWidget()->geometry(), QRect(0, 0, 56, 44));
  test::movePointer(tiles()->viewport(), rowPoint(6));
  QCoreApplication::processEvents();
  EXPECT_EQ(hostsShowing(), 1);
}

TEST_F(TableHoverTest, HitTestingByPosition) {
  struct Case {
    double y;
    double scrollY;
    std::optional<QString> hovered;
  };
  // Here y is measured in the content, header included, so the row is (y - 32) / 44 rounded down:
  // 420 gives 388 / 44 = 8.8, row 8. The header stays at the top of the view, so y - scrollY below
  // 32 is no row: 400 - 380 = 20 is the header, 420 - 380 = 40 is past it.
  const std::vector<Case> cases = {
      {10, 0, std::nullopt},         // the header band
      {32, 0, QStringLiteral("l0")}, // the first row's top
      {32 + 44 * 3 + 1, 0, QStringLiteral("l3")},
      {32 + 44 * 50, 0, std::nullopt}, // below the last row
      {400, 380, std::nullopt},        // scrolled: under the pinned header
      {420, 380, QStringLiteral("l8")},
  };
  for (const Case &c : cases) {
    // Each case starts without a hovered row, so a result left from the case before cannot pass
    // for this one.
    table->hoverAt(false, 0); // clear
    // Stand in for a scroll report of the tile list.
    const_cast<RowPointer &>(table->pointer()).scrollY = c.scrollY;
    table->hoverAt(true, c.y);
    EXPECT_EQ(table->pointer().id(), c.hovered) << c.y;
  }
}

TEST_F(TableHoverTest, ClickingARowTellsTheScreen) {
  QTest::mouseClick(tiles()->viewport(), Qt::LeftButton, {}, rowPoint(6));
  EXPECT_EQ(clicked, QStringList({"l6"}));
}

TEST_F(TableHoverTest, HeaderClicksCycleTheSort) {
  // The spy listens before the sort is cleared, so the count of 1 after the first click also shows
  // that setSort itself reported nothing.
  QSignalSpy spy(table.get(), &VtoTableBase::sortChanged);
  table->setSort(std::nullopt);
  QCoreApplication::processEvents();
  TableHeader *header = table->header();
  const auto click = [&](int column) {
    std::optional<QPoint> at;
    // Finds the control by asking the header at each x from the left, at y 16, so the test depends
    // on no column positions. The click lands 4 points inside the first hit, off the control's
    // edge.
    for (int x = 0; x < header->width() && !at; ++x) {
      if (header->sortControlAt(QPointF(x, 16)) == column) {
        at = QPoint(x + 4, 16);
      }
    }
    // A failed ASSERT returns from the lambda, so the empty position is not dereferenced below.
    ASSERT_TRUE(at.has_value());
    QTest::mouseClick(header, Qt::LeftButton, {}, *at);
    QCoreApplication::processEvents();
  };
  click(1); // "Sent", an end column: descending first
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(spy[0][0].value<VtoSort>(), (VtoSort{"sent", false}));
  EXPECT_EQ(table->sort(), (VtoSort{"sent", false}));
  // The second field of the sort is the ascending flag: false puts the largest value, 100, on top,
  // and true puts 0 there.
  EXPECT_DOUBLE_EQ(table->rowAt(0).sent, 100);
  click(1);
  EXPECT_EQ(table->sort(), (VtoSort{"sent", true}));
  EXPECT_DOUBLE_EQ(table->rowAt(0).sent, 0);
  click(0);
  EXPECT_EQ(table->sort(), (VtoSort{"name", true}));
  EXPECT_EQ(table->rowAt(0).name, QStringLiteral("Lead 0"));
  EXPECT_EQ(table->rowAt(1).name, QStringLiteral("Lead 1"));
  // Names sort as text, which places "Lead 10" ahead of "Lead 2".
  EXPECT_EQ(table->rowAt(2).name, QStringLiteral("Lead 10"));
  // The status column has no key: no control.
  for (int x = 0; x < header->width(); ++x) {
    EXPECT_NE(header->sortControlAt(QPointF(x, 16)), 2);
  }
}

// A scrolling list of fixed rows (a table that follows its content) clears the hover while
// it scrolls and picks the row under the still pointer up again once it stops.
class TableScrollWatchTest : public TableHoverTest {
protected:
  void SetUp() override {
    TableHoverTest::SetUp();
    // With fill off the rows live in listView(), so these tests aim with list() and listRowPoint()
    // instead of the tile list's helpers.
    table->setFill(false);
    QCoreApplication::processEvents();
  }
  TableListView *list() const { return table->listView(); }
  QPoint listRowPoint(int row) const { return QPoint(200, list()->rowRect(row).center().y()); }
};

TEST_F(TableScrollWatchTest, TheHoverComesBackATenthOfASecondAfterScrolling) {
  ASSERT_NE(list(), nullptr);
  // 572 points: the height stops growing at twelve rows although there are 50.
  EXPECT_EQ(table->height(), 12 * 44 + 44);
  test::movePointer(list()->viewport(), listRowPoint(2));
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l2"));
  // Drops the report of l2 so that the list later holds only what the end of the scroll adds.
  hovered.clear();

  list()->verticalScrollBar()->setValue(44);
  EXPECT_EQ(table->pointer().id(), std::nullopt);
  EXPECT_TRUE(table->pointer().scrolling);
  advance(0.04);
  list()->verticalScrollBar()->setValue(88);
  // 0.12 s since the first step but 0.08 s since the second: still scrolling, because each step
  // starts the tenth of a second afresh.
  advance(0.08);
  EXPECT_TRUE(table->pointer().scrolling); // 0.08 s since the last step
  EXPECT_EQ(table->pointer().id(), std::nullopt);
  advance(0.04);
  EXPECT_FALSE(table->pointer().scrolling);
  // 88 points are two rows, so the pointer that was on row 2 now rests on row 4. Unlike the tile
  // list during its scroll step, this pick-up does tell the screen.
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l4"));
  EXPECT_EQ(hovered, QStringList({"l4"}));
  advance(0.2);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(TableScrollWatchTest, APointerOutsideWhenScrollingStopsLeavesTheHoverClear) {
  test::movePointer(list()->viewport(), listRowPoint(2));
  list()->verticalScrollBar()->setValue(44);
  // 900 is below the table's 572 points, so no row is under the pointer when the wait ends.
  QCursor::setPos(table->mapToGlobal(QPoint(400, 900)));
  advance(0.2);
  EXPECT_FALSE(table->pointer().scrolling);
  EXPECT_EQ(table->pointer().id(), std::nullopt);
}

TEST_F(TableScrollWatchTest, ATableGoneMidWatchIsClean) {
  test::movePointer(list()->viewport(), listRowPoint(2));
  list()->verticalScrollBar()->setValue(44);
  EXPECT_GT(clock.pendingWaits(), 0);
  // The table goes while its wait is pending; the clock then runs past the time at which that wait
  // would have ended, and nothing may be left on it.
  table.reset();
  advance(0.5);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(TableScrollWatchTest, RowsOfNaturalHeightHearThePointerEnterAndLeave) {
  table->setRowHeight(std::nullopt);
  QCoreApplication::processEvents();
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->rowRect(0).height(), 36);
  test::movePointer(list()->viewport(), listRowPoint(1));
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l1"));
  test::movePointer(list()->viewport(), listRowPoint(2));
  EXPECT_EQ(table->pointer().id(), QStringLiteral("l2"));
  EXPECT_EQ(hovered, QStringList({"l1", "l2"}));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(list()->viewport(), &leave);
  EXPECT_EQ(table->pointer().id(), std::nullopt);
  // Coming back to the same row tells the screen again.
  test::movePointer(list()->viewport(), listRowPoint(2));
  EXPECT_EQ(hovered, QStringList({"l1", "l2", "l2"}));
}

} // namespace tablehovertest
} // namespace vto
