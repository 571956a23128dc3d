/*
 * Drives a whole VtoTable on a manual clock and checks what reaches its list, header and loader.
 * Setters store new input, and the table brings its list up to date on a later turn of the event
 * loop, so most tests set rows and options, call processEvents and then read the inputs of the
 * list. A filled table with rows of one fixed height uses a TileList, and other tables use a
 * TableListView. Paging runs from the list's end through onLoadMore into the recorded requests,
 * and back through pageArrives, with the loader holding new rows for a while. A last test paints a
 * single cell without any table.
 */
#include "TableTestSupport.h"

#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "overlays/widgets/ListEndLoader.h"
#include "tables/table/TableHeader.h"
#include "tables/table/TableListView.h"
#include "tables/table/TableMetrics.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <limits>

namespace vto {
namespace tableviewtest {

using test::Lead;

// A table of leads on the manual clock, 800 × 600, with a screen that pages: each call of
// `onLoadMore` is recorded and starts a fetch.
class TableViewTest : public test::TablesTest {
protected:
  // The base goes first, so the table is built with the frame clock, the deferral hook and the
  // light scheme already in place.
  void SetUp() override {
    TablesTest::SetUp();
    table = std::make_unique<VtoTable<Lead>>(test::leadColumns(), nullptr, clock);
    table->resize(800, 600);
  }

  // The table goes before the base is torn down, and the events it leaves queued run while the
  // clock and the hook still stand. The other way round, late work would meet a cleared hook and
  // time source.
  void TearDown() override {
    table.reset();
    QCoreApplication::processEvents();
    TablesTest::TearDown();
  }

  // Turns paging on. The callback marks the fetch as running before it returns, and it stays open
  // until pageArrives or a test sets the flag back, so a test decides when the answer comes.
  void page() {
    table->setOnLoadMore([this](bool scrolled) {
      requests.push_back(scrolled);
      table->setLoadingMore(true);
    });
  }

  void show() {
    table->show();
    QCoreApplication::processEvents();
    // The list exists only after the table has synced, hence the turn of the event loop first.
    // There is no tile list when the table uses the scrolling list, and one made after this call
    // is not switched to manual frames here.
    if (TileList *tiles = table->tileList()) {
      tiles->setManualFrames(true);
    }
  }

  // The screen's next page comes in: rows appended, fetch over, in one update.
  void pageArrives(int from, int count) {
    // Needs rows already set, since the optional is read without a check. `from` should be the
    // present number of rows, because the new keys are numbered from it: 50 rows plus leads(25,
    // 50) gives l0 to l74 without a repeat.
    QList<Lead> rows = *table->rows();
    rows.append(test::leads(count, from));
    table->setRows(rows);
    table->setLoadingMore(false);
    QCoreApplication::processEvents();
  }

  // Counts the rows the list was given, which can lag behind the rows the table was given while a
  // page is held back. Needs a table that uses the tile list.
  qsizetype tileRows() const { return table->tileList()->inputs().keys.size(); }

  std::unique_ptr<VtoTable<Lead>> table;
  // One entry per call of onLoadMore, holding the `scrolled` flag it was called with.
  std::vector<bool> requests;
};

// The tile list needs three things at once: filling, at least one row and a usable height. The
// cases take one of them away at a time, and the accessor of the list not in use must return null.
TEST_F(TableViewTest, ChoosesTheTileListOnlyForFilledTablesOfFixedRows) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    bool fill;
    std::optional<double> rowHeight;
    std::optional<int> rows;
    bool tiles;
  };
  const std::vector<Case> cases = {
      {"filled, fixed rows", true, 44, 10, true},
      {"no rows", true, 44, 0, false},
      {"rows absent", true, 44, std::nullopt, false},
      {"natural rows", true, std::nullopt, 10, false},
      {"a zero height counts as none", true, 0, 10, false},
      {"a NaN height counts as none", true, nan, 10, false},
      {"following its content", false, 44, 10, false},
  };
  // Shown before the loop, so the cases also switch a live table from one kind of list to the
  // other.
  show();
  for (const Case &c : cases) {
    table->setFill(c.fill);
    table->setRowHeight(c.rowHeight);
    table->setRows(c.rows ? std::optional(test::leads(*c.rows)) : std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->usesTiles(), c.tiles) << c.name;
    EXPECT_EQ(table->tileList() != nullptr, c.tiles) << c.name;
    EXPECT_EQ(table->listView() != nullptr, !c.tiles) << c.name;
    // The header stays up even when there are no rows to head.
    EXPECT_EQ(table->header()->isVisible(), true) << c.name;
  }
}

// Placeholders and absent rows take the height of three rows, an empty list that of four, and a
// filled one its own count up to a limit. Five rows give 44 * 5 + 32 + 5 = 257, while thirty stop
// at 44 * 12 + 44 = 572.
TEST_F(TableViewTest, HeightFollowsTheContentWhenNotFilling) {
  table->setFill(false);
  table->setRowHeight(44);
  show();
  struct Case {
    std::optional<int> rows;
    bool loading;
    int height;
    TableListView::Content content;
  };
  // Placeholders need both absent rows and loading. An empty list that is loading shows the empty
  // content, because having no rows is already an answer.
  const std::vector<Case> cases = {
      {std::nullopt, true, 44 * 3 + 32 + 3, TableListView::Content::placeholders},
      {std::nullopt, false, 44 * 3 + 32 + 3, TableListView::Content::empty},
      {0, true, 44 * 4 + 32 + 4, TableListView::Content::empty},
      {5, false, 44 * 5 + 32 + 5, TableListView::Content::rows},
      {30, false, 44 * 12 + 44, TableListView::Content::rows},
  };
  for (const Case &c : cases) {
    table->setLoading(c.loading);
    table->setRows(c.rows ? std::optional(test::leads(*c.rows)) : std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->height(), c.height) << c.height;
    EXPECT_EQ(table->listView()->inputs().content, c.content) << c.height;
  }
  // The rest of 30 rows scrolls inside the card.
  EXPECT_GT(table->listView()->verticalScrollBar()->maximum(), 0);
}

// Rows of one height are made when first drawn: the columns' cells are asked for the rows in
// view, not for every row of a long list; rows of natural height are made at once for their
// heights.
TEST_F(TableViewTest, MakesRowsOfOneHeightWhenFirstDrawn) {
  // Filled by the extra column's cell builder, so it shows which rows had their cells built, apart
  // from what the list itself reports through isMade.
  QSet<QString> made;
  QList<VtoColumn<Lead>> columns = test::leadColumns();
  columns.append(VtoColumn<Lead>(QStringLiteral("seen"), QStringLiteral("Seen"),
                                 ColumnWidth::fixed(60), ColumnAlign::end, 0.4,
                                 [&made](CellBuilder &cell, const Lead &lead) {
                                   made.insert(lead.id);
                                   cell.text(lead.status);
                                 }));
  table->setColumns(columns);
  table->setFill(false);
  struct Case {
    const char *name;
    std::optional<double> rowHeight;
    bool lastMade; // before the list is scrolled to it
  };
  const std::vector<Case> cases = {{"one height", 44, false}, {"natural heights", {}, true}};
  show();
  for (const Case &c : cases) {
    made.clear();
    table->setRowHeight(c.rowHeight);
    // Past the rows the table measures its columns by, so only the list makes the last ones.
    table->setRows(test::leads(120));
    QCoreApplication::processEvents();
    // Grabbing paints the table, which is what makes the rows in view. At 44 each, 120 rows are
    // 5280 high, so the last one is far below.
    table->grab();
    TableListView *list = table->listView();
    ASSERT_NE(list, nullptr) << c.name;
    EXPECT_TRUE(made.contains(QStringLiteral("l0"))) << c.name;
    EXPECT_EQ(made.contains(QStringLiteral("l119")), c.lastMade) << c.name;
    EXPECT_EQ(list->isMade(119), c.lastMade) << c.name;
    // Bringing the end into view and painting again must make the last row in both cases, whether
    // or not it was made before.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    table->grab();
    EXPECT_TRUE(made.contains(QStringLiteral("l119"))) << c.name;
    EXPECT_TRUE(list->isMade(119)) << c.name;
  }
}

// A table scrolled out of view measures its columns as it comes into view, before it is painted:
// nothing of it is built for a frame it is not in, and it shows as if measured at once.
TEST_F(TableViewTest, ATableOutOfViewIsMeasuredAsItComesIntoView) {
  // Each table gets its own set, so a build can be traced to the table that caused it. The text is
  // far wider than the fixed 60, which makes a measured column easy to tell from an unmeasured
  // one.
  const auto columns = [](QSet<QString> &made) {
    QList<VtoColumn<Lead>> list = test::leadColumns();
    list.append(VtoColumn<Lead>(QStringLiteral("note"), QStringLiteral("Note"),
                                ColumnWidth::fixed(60), ColumnAlign::start, 0.4,
                                [&made](CellBuilder &cell, const Lead &lead) {
                                  made.insert(lead.id);
                                  cell.text(QStringLiteral("A note far wider than its column"));
                                }));
    return list;
  };
  QSet<QString> madeAbove;
  QSet<QString> madeBelow;
  // Declared after the two sets, so it is destroyed before them. It owns the page and both tables,
  // whose builders hold references to the sets.
  QScrollArea frame;
  frame.setWidgetResizable(true);
  frame.resize(800, 400);
  auto *page = new QWidget;
  auto *stack = new QVBoxLayout(page);
  auto *above = new VtoTable<Lead>(columns(madeAbove), nullptr, clock);
  auto *below = new VtoTable<Lead>(columns(madeBelow), nullptr, clock);
  for (VtoTable<Lead> *t : {above, below}) {
    t->setFill(false);
    t->setRowHeight(44);
    t->setRows(test::leads(3));
  }
  stack->addWidget(above);
  // The gap is larger than the frame's height of 400, so the lower table starts out of view.
  stack->addSpacing(1000);
  stack->addWidget(below);
  frame.setWidget(page);
  frame.show();
  QCoreApplication::processEvents();
  frame.grab();
  EXPECT_TRUE(madeAbove.contains(QStringLiteral("l0")));
  EXPECT_TRUE(madeBelow.isEmpty()) << "nothing built while out of view";

  // No turn of the event loop follows, so the measuring must happen during the scroll itself.
  // Waiting for a later turn could let a frame show unmeasured columns.
  frame.verticalScrollBar()->setValue(frame.verticalScrollBar()->maximum());
  EXPECT_TRUE(madeBelow.contains(QStringLiteral("l0"))) << "measured as it moved into view";
  // The index of the added column, which comes after the ones from leadColumns.
  const int note = int(test::leadColumns().size());
  const QRectF measured = above->header()->titleRect(note);
  EXPECT_GT(measured.width(), 60) << "the note's column took spare width for its text";
  // Both tables have the same rows and columns at the same width, so the late one must arrive at
  // the very same title rectangle.
  EXPECT_EQ(below->header()->titleRect(note), measured) << "laid out before its first paint";
}

// A row first drawn after the rows changed, before the table caught up, is the row its list
// was given: fewer rows set since are no row out of range.
TEST_F(TableViewTest, ARowMadeLateIsTheRowItsListWasGiven) {
  table->setFill(false);
  table->setRowHeight(44);
  show();
  table->setRows(test::leads(120));
  QCoreApplication::processEvents();
  TableListView *list = table->listView();
  ASSERT_NE(list, nullptr);
  // Makes sure row 100 really is made late. Had it been made already, the next steps would prove
  // nothing.
  ASSERT_FALSE(list->isMade(100));
  table->setRows(test::leads(3)); // the table syncs on its next turn
  // Asks for row 100 while the table already holds three rows and the list still has 120. The row
  // must come from the rows the list was given, as an index into the new ones would be out of
  // range.
  const auto *paint = dynamic_cast<const TableRowPaint *>(list->rowPaint(100));
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(list->inputs().keys.value(100), QStringLiteral("l100"));
  QCoreApplication::processEvents();
  EXPECT_EQ(list->inputs().keys.size(), 3);
}

TEST_F(TableViewTest, AnEmptyViewGetsItsRoomInsideTheBorder) {
  // In a page's column, as screens place a table that follows its rows.
  QWidget page;
  page.resize(800, 600);
  auto *column = new QVBoxLayout(&page);
  auto *inPage = new VtoTable<Lead>(test::leadColumns(), nullptr, clock);
  column->addWidget(inPage);
  // The stretch takes the leftover height, so the table keeps the height it asks for itself.
  column->addStretch(1);
  inPage->setFill(false);
  inPage->setRowHeight(44);
  inPage->setEmptyView(new VtoEmptyState(
      QString(Icons::leads), QStringLiteral("No leads yet"),
      QStringLiteral("Leads you add to this campaign show here, with every reply and bounce "
                     "they bring, and the steps still to come for each of them.")));
  inPage->setRows(QList<Lead>{});
  page.show();
  QCoreApplication::processEvents();
  ASSERT_NE(inPage->listView(), nullptr);
  EXPECT_EQ(inPage->listView()->inputs().content, TableListView::Content::empty);
  // Four rows would make 44 * 4 + 32 + 4 = 212. A taller empty view pushes the table past that.
  EXPECT_GT(inPage->height(), 44 * 4 + 32 + 4) << "the empty view asks for more than four rows";
  // Nothing to scroll, so no scroll indicator beside the empty view.
  EXPECT_EQ(inPage->listView()->verticalScrollBar()->maximum(), 0);
}

TEST_F(TableViewTest, SortsOnceWhenRowsOrTheSortAreSet) {
  int reads = 0;
  QList<VtoColumn<Lead>> columns = test::leadColumns();
  // Replaces the key reader of the sent column by one that counts its calls.
  columns[1] = columns[1].sortedBy([&](const Lead &lead) {
    ++reads;
    return VtoSortValue::number(lead.sent);
  });
  table->setColumns(columns);
  table->setSort(VtoSort{"sent", true});
  QList<Lead> rows = {{"a", "A", 2, ""}, {"b", "B", 1, ""}, {"c", "C", 2, ""}};
  // Reads made while setting up do not count, only those from setRows on.
  reads = 0;
  table->setRows(rows);
  // Checked before any turn of the event loop, so the sorting is done inside setRows, with one
  // read per row.
  EXPECT_EQ(reads, 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(reads, 3); // drawing reads no key
  EXPECT_EQ(table->rowAt(0).id, "b");
  EXPECT_EQ(table->rowAt(1).id, "a"); // ties keep the store's order
  EXPECT_EQ(table->rowAt(2).id, "c");
  // With the keys 2, 1, 2 turned round, a and c come first and still in the order they were given.
  // Reversing the previous order b, a, c would have put c first. The result is read at once,
  // without a sync.
  table->setSort(VtoSort{"sent", false});
  EXPECT_EQ(table->rowAt(0).id, "a");
  EXPECT_EQ(table->rowAt(1).id, "c");
  EXPECT_EQ(table->rowAt(2).id, "b");
}

// Follows one page through the loader. The request comes at 0.5 s and the rows 0.4 s later, but
// they are held until the loader has run and faded, 1.5 s after the request.
TEST_F(TableViewTest, TheTileListAsksForMoreAndHoldsThePageBehindTheLoader) {
  table->setRowHeight(44);
  table->setRows(test::leads(50));
  page();
  show();
  ASSERT_NE(table->tileList(), nullptr);
  EXPECT_EQ(table->loader()->parentWidget(), table->tileList()->viewport());
  QScrollBar *bar = table->tileList()->verticalScrollBar();
  advance(0.5);
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  ASSERT_EQ(requests, std::vector<bool>{true});
  EXPECT_TRUE(table->loader()->isLoading());
  // The loader stands after the rows present, so it starts at index 50.
  EXPECT_EQ(table->loadMore().loaderFrom(), 50);

  advance(0.4);
  pageArrives(50, 25);
  EXPECT_EQ(tileRows(), 50); // held back
  advance(0.92);             // 1.32 s since the start: the loader fades
  EXPECT_FALSE(table->loader()->isLoading());
  EXPECT_EQ(tileRows(), 50);
  // With this the fade is over, and the held rows go to the list.
  advance(0.18);
  EXPECT_EQ(tileRows(), 75);
  // The order counts from the first new row, so row 50 gets 0. Row 66 is also new, being among 50
  // to 74, but has no place in the order.
  EXPECT_EQ(table->loadMore().riseOrder(50), 0);
  EXPECT_EQ(table->loadMore().riseOrder(66), std::nullopt);
  // Neither the hold nor the release of the page set off another request.
  EXPECT_EQ(requests.size(), 1u);
}

// Destroys the table in the middle of the loader's hold. The wait on the clock must end with it,
// or it would resume for a table that is gone.
TEST_F(TableViewTest, ATableGoneWhileThePageIsHeldIsClean) {
  table->setRowHeight(44);
  table->setRows(test::leads(3));
  page();
  show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(table->loader()->isLoading());
  pageArrives(3, 10);
  EXPECT_GT(clock.pendingWaits(), 0); // the loader's hold
  table.reset();
  // Two seconds is longer than the whole run of the loader, so a wait left behind would come due
  // here.
  advance(2);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

// Three rows of 44 do not fill a height of 600, so the end is in view from the start and the list
// asks without anybody scrolling. The tile list still passes true for `scrolled`.
TEST_F(TableViewTest, AShortTileListAsksOnItsFirstReport) {
  table->setRowHeight(44);
  table->setRows(test::leads(3));
  page();
  show();
  QCoreApplication::processEvents();
  EXPECT_EQ(requests, std::vector<bool>{true});
  EXPECT_TRUE(table->loader()->isLoading());
  // The end of the data: the loader goes at once and the list stops asking while it sits
  // at its end.
  table->setLoadingMore(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(table->loader()->isLoading());
  // Without a fetch running and without new rows, the loader has no place in the list any more.
  EXPECT_EQ(table->loadMore().loaderFrom(), std::nullopt);
  EXPECT_EQ(requests.size(), 1u);
}

// The same paging on the scrolling list, which shows part of 30 rows and asks once its scroll bar
// reaches the end.
TEST_F(TableViewTest, TheScrollingListAsksAtItsEnd) {
  table->setFill(false);
  table->setRowHeight(44);
  table->setRows(test::leads(30));
  page();
  show();
  TableListView *list = table->listView();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(requests.empty()); // the end is out of view
  EXPECT_EQ(table->loader()->parentWidget(), list->viewport());
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  ASSERT_EQ(requests, std::vector<bool>{true});
  EXPECT_TRUE(table->loader()->isLoading());
  // While fetching, reaching the end again asks nothing.
  list->verticalScrollBar()->setValue(0);
  // The scroll bar reports its moves at once, so a second request would already be recorded by the
  // next line.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  EXPECT_EQ(requests.size(), 1u);
  // Lets the loader's hold run out before the page arrives, so only the short fade is left to wait
  // for afterwards.
  advance(2);
  pageArrives(30, 10);
  advance(0.2);
  EXPECT_EQ(table->listView()->inputs().keys.size(), 40);
}

// All three rows fit, so the scrolling list asks by itself with `scrolled` false and the loader
// stays off. A short tile list differs on both points.
TEST_F(TableViewTest, AListEndingInItsViewAsksWithoutTheLoader) {
  table->setRowHeight(44);
  table->setFill(false);
  table->setRows(test::leads(3));
  page();
  show();
  QCoreApplication::processEvents();
  // An assertion that stops the test, since front() on an empty vector is undefined.
  ASSERT_FALSE(requests.empty());
  EXPECT_FALSE(requests.front()); // not scrolled
  EXPECT_FALSE(table->loader()->isLoading());
}

// page() is not called, so there is no onLoadMore, and the list must get neither a footer nor room
// for one.
TEST_F(TableViewTest, WithoutPagingThereIsNoFooter) {
  table->setRowHeight(44);
  table->setRows(test::leads(3));
  show();
  EXPECT_EQ(table->tileList()->inputs().footer, nullptr);
  EXPECT_DOUBLE_EQ(table->tileList()->inputs().footerHeight, 0);
  EXPECT_FALSE(table->loader()->isVisible());
}

// The rows below the first frame are made only to be measured: their widest cell still widens
// its column as much as in the first row, and a row made later to be drawn has its tooltip.
TEST_F(TableViewTest, RowsMeasuredPastTheFirstFrameWidenTheirColumnAndKeepTheirTooltips) {
  // The tooltip is passed as a function, and this set records the rows for which it was run.
  // Measuring a row must not run it, while building the row to be drawn must.
  QSet<QString> tipped;
  QList<VtoColumn<Lead>> columns;
  columns.append(VtoColumn<Lead>(QStringLiteral("name"), QStringLiteral("Name"),
                                 ColumnWidth::fixed(60), ColumnAlign::start, 0.5,
                                 [&tipped](CellBuilder &cell, const Lead &lead) {
                                   cell.text(lead.name);
                                   cell.tooltip([&] {
                                     tipped.insert(lead.id);
                                     return QStringLiteral("About ") + lead.name;
                                   });
                                 }));
  columns.append(
      VtoColumn<Lead>(QStringLiteral("status"), QStringLiteral("Status"), ColumnWidth::flex(100),
                      ColumnAlign::start, 0.5,
                      [](CellBuilder &cell, const Lead &lead) { cell.text(lead.status); }));
  table->setColumns(columns);
  table->setRowHeight(44);
  show();
  // Asking the list's inputs for a cell makes the row if it is not made yet, so the call is itself
  // a step of the test. The result is null if the cell is not a TableCell.
  const auto cellOf = [&](int row) {
    return std::dynamic_pointer_cast<const TableCell>(table->tileList()->inputs().cell(row));
  };
  std::optional<std::vector<double>> widths;
  // The long name sits first in row 0 and then in row 50, which at 44 a row starts 2200 down, well
  // out of view. Both passes must give the same widths.
  for (const int wide : {0, 50}) {
    tipped.clear();
    QList<Lead> rows = test::leads(64);
    rows[wide].name = QStringLiteral("A name far wider than its column's sixty points");
    table->setRows(rows);
    QCoreApplication::processEvents();
    table->grab();
    const auto first = cellOf(0);
    ASSERT_TRUE(first) << wide;
    const std::vector<double> shown = first->row().layout->widths;
    ASSERT_EQ(shown.size(), 2U) << wide;
    EXPECT_GT(shown[0], 60) << wide;
    if (widths) {
      EXPECT_EQ(shown, *widths) << wide;
    }
    widths = shown;
    EXPECT_TRUE(tipped.contains(QStringLiteral("l0"))) << wide;
    // Has to come before the next cellOf(50), which builds that row and runs its tooltip.
    EXPECT_FALSE(tipped.contains(QStringLiteral("l50"))) << wide;
    const auto late = cellOf(50);
    ASSERT_TRUE(late) << wide;
    ASSERT_EQ(late->row().marks.size(), 1U) << wide;
    EXPECT_EQ(late->row().marks[0].target.tooltip, QStringLiteral("About ") + rows[50].name)
        << wide;
  }
}

TEST_F(TableViewTest, ByTheirRulesTheColumnsShareTheFreeWidthWhateverTheyHold) {
  QList<VtoColumn<Lead>> columns;
  // The three columns show the same text, so a difference between their widths comes from the
  // rules and not from the content.
  for (const ColumnWidth width :
       {ColumnWidth::fixed(60), ColumnWidth::flex(100), ColumnWidth::flex(50)}) {
    columns.append(VtoColumn<Lead>(
        QStringLiteral("c%1").arg(columns.size()), QString(), width, ColumnAlign::start, 0.5,
        [](CellBuilder &cell, const Lead &lead) { cell.text(lead.name); }));
  }
  table->setColumns(columns);
  table->setRowHeight(44);
  QList<Lead> rows = test::leads(4);
  rows[0].name =
      QStringLiteral("A name far wider than any column here is, at sixty points or more");
  table->setRows(rows);
  table->setWidthsByRule(true);
  table->resize(402, 300); // 400 inside the card's line: 190 to share
  show();
  // The least widths add up to 60 + 100 + 50 = 210, which leaves 190 of the 400. Each flexible
  // column gets 95 more: 195 and 145.
  EXPECT_EQ(table->columnPlan().widths, (std::vector<double>{60, 195, 145}))
      << "the fixed column keeps its width, the flexible ones an even share each";
  table->resize(152, 300); // narrower than the 210 the rules ask for
  QCoreApplication::processEvents();
  // With 150 inside there is nothing to share, and the columns stay at their least widths instead
  // of shrinking.
  EXPECT_EQ(table->columnPlan().widths, (std::vector<double>{60, 100, 50}));
  EXPECT_TRUE(table->columnPlan().atMinimum) << "it scrolls sideways";
  EXPECT_DOUBLE_EQ(table->contentWidth(), 210);

  table->setWidthsByRule(false);
  // Back to the first size, so only the switch to widths by content can account for a wider first
  // column.
  table->resize(402, 300);
  QCoreApplication::processEvents();
  EXPECT_GT(table->columnPlan().widths[0], 60) << "by their content the long name takes more";
}

// Four columns of 200 make 800, and 300 of them fit. The range leaves out its end: {0, 2} means
// columns 0 and 1, which cover 0 to 400.
TEST_F(TableViewTest, ANarrowTableDrawsOnlyTheColumnsInView) {
  QList<VtoColumn<Lead>> columns;
  for (int i = 0; i < 4; ++i) {
    columns.append(
        VtoColumn<Lead>(QStringLiteral("c%1").arg(i), QStringLiteral("C%1").arg(i),
                        ColumnWidth::fixed(200), ColumnAlign::start, 0.5,
                        [](CellBuilder &cell, const Lead &lead) { cell.text(lead.name); }));
  }
  table->setColumns(columns);
  table->setRowHeight(44);
  table->setRows(test::leads(20));
  table->resize(302, 400); // 300 inside the card's line
  show();
  EXPECT_DOUBLE_EQ(table->contentWidth(), 800);
  EXPECT_EQ(table->shownColumns(), (ColumnRange{0, 2}));
  const auto cellOf = [&](int row) {
    return std::dynamic_pointer_cast<const TableCell>(table->tileList()->inputs().cell(row));
  };
  auto cell = cellOf(0);
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->row().cells[1].empty());
  EXPECT_TRUE(cell->row().cells[2].empty()); // out of view: not even built
  table->tileList()->horizontalScrollBar()->setValue(250);
  QCoreApplication::processEvents();
  // The view now spans 250 to 550. The range also takes in column 0, which ends at 200, and column
  // 3, which starts at 600.
  EXPECT_EQ(table->shownColumns(), (ColumnRange{0, 4}));
  // Fetched anew, because the cell kept from before was built for the earlier range.
  EXPECT_FALSE(cellOf(0)->row().cells[3].empty());
  // The column set changes: worked out again with the stored offset.
  columns.removeLast();
  table->setColumns(columns);
  QCoreApplication::processEvents();
  // Three columns are 600 wide, so the offset of 250 is still valid and the range merely loses the
  // removed column.
  EXPECT_EQ(table->shownColumns(), (ColumnRange{0, 3}));
}

// The column has both a header view and a sort key, and the view wins: no sort control appears
// over it. The view is also made once and kept when the rows change.
TEST_F(TableViewTest, AHeaderViewColumnShowsItsViewAndNoSortControl) {
  int made = 0;
  QList<VtoColumn<Lead>> columns = test::leadColumns();
  columns.prepend(VtoColumn<Lead>::withHeader(
                      "pick", ColumnWidth::fixed(48), ColumnAlign::start, 0,
                      [&made](QWidget *parent) {
                        ++made;
                        auto *view = new QWidget(parent);
                        view->setObjectName("pick");
                        return view;
                      },
                      nullptr)
                      .sortedBy([](const Lead &) { return VtoSortValue::number(0); }));
  table->setColumns(columns);
  // Sets a sort with no column chosen. The test of plain titles below makes no such call and
  // expects a table that is not sortable.
  table->setSort(std::nullopt);
  table->setRowHeight(44);
  table->setRows(test::leads(5));
  show();
  table->setRows(test::leads(6));
  QCoreApplication::processEvents();
  EXPECT_EQ(made, 1);
  QWidget *view = table->header()->headerView("pick");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  // Tries each x across the column's 48 at one height within the header.
  for (int x = 0; x < 48; ++x) {
    EXPECT_EQ(table->header()->sortControlAt(QPointF(x, 16)), std::nullopt);
  }
}

// A header view wider than its column's inside (68 less two insets) stays whole, reaching into
// the trailing inset, when the table is too narrow to widen the column to it.
TEST_F(TableViewTest, AHeaderViewReachesIntoItsTrailingInset) {
  class SizedView final : public QWidget {
  public:
    using QWidget::QWidget;
    // With an inset of 16 the column's inside is 68 - 32 = 36, less than this 44. The view then
    // runs from 16 to 60, which is 8 into the trailing inset.
    QSize sizeHint() const override { return {44, 28}; }
  };
  QList<VtoColumn<Lead>> columns = test::leadColumns();
  columns.prepend(VtoColumn<Lead>::withHeader(
      "pick", ColumnWidth::fixed(68), ColumnAlign::start, 0,
      [](QWidget *parent) { return new SizedView(parent); }, nullptr));
  table->setColumns(columns);
  table->setRowHeight(44);
  table->setRows(test::leads(5));
  // The columns ask for at least 68 + 220 + 120 + 140 = 548, so at 300 there is no spare width to
  // give the first one.
  table->resize(300, 400);
  show();
  QCoreApplication::processEvents();
  QWidget *view = table->header()->headerView("pick");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->size(), QSize(44, 28));
  EXPECT_EQ(view->x(), int(TableMetrics::cellInset));
}

// Name and sent have sort keys, but no sort was ever set on the table, so a sweep across the whole
// header must find no control.
TEST_F(TableViewTest, WithoutASortPlainTitlesOnly) {
  table->setRowHeight(44);
  table->setRows(test::leads(5));
  show();
  EXPECT_FALSE(table->isSortable());
  for (int x = 0; x < table->header()->width(); x += 2) {
    EXPECT_EQ(table->header()->sortControlAt(QPointF(x, 16)), std::nullopt);
  }
}

TEST(TableCellPaintTest, ACustomPieceNeverReachesPastItsCell) {
  // A row of two columns, 100 and 200 wide: the second one's inside runs from 116 to 284.
  struct Case {
    const char *name;
    double width;
    ColumnAlign align;
    QRectF painted;
    bool fills = false;
  };
  // The inside is 200 less 16 on both sides, so 168 wide. A piece of 500 is cut to that at either
  // alignment, and one of 40 at the end starts at 284 - 40 = 244. Filling changes the width and
  // keeps the height of 20, centred in 44 at y = 12.
  const Case cases[] = {
      {"wider than its cell", 500, ColumnAlign::start, QRectF(116, 12, 168, 20)},
      {"wider than its cell, at the end", 500, ColumnAlign::end, QRectF(116, 12, 168, 20)},
      {"narrower, at the start", 40, ColumnAlign::start, QRectF(116, 12, 40, 20)},
      {"narrower, at the end", 40, ColumnAlign::end, QRectF(244, 12, 40, 20)},
      {"filling its cell", 40, ColumnAlign::start, QRectF(116, 12, 168, 20), true},
      {"filling its cell, at the end", 40, ColumnAlign::end, QRectF(116, 12, 168, 20), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Built by hand, as no table is there to plan the columns. `shownTo` covers both of them,
    // since a column outside the shown range would not be drawn.
    auto layout = std::make_shared<RowLayout>();
    layout->widths = {100, 200};
    layout->aligns = {ColumnAlign::start, c.align};
    layout->shownTo = 2;
    layout->width = 300;
    layout->height = 44;
    // The piece draws nothing and stores the rectangle it is handed. It starts out empty, so a
    // piece that is not painted at all fails the comparison too.
    QRectF painted;
    TableRow row;
    row.layout = layout;
    row.cells = {{},
                 {CellCustom{QStringLiteral("wide"), QSizeF(c.width, 20),
                             [&painted](QPainter &, const QRectF &rect, ColorScheme, bool) {
                               painted = rect;
                             },
                             c.fills}}};
    const auto prepared = TableCell(row, true).prepare(ColorScheme::light);
    QImage image(300, 44, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image, so the painter ends before the image it paints on is destroyed.
    QPainter painter(&image);
    prepared->paint(painter, QRectF(0, 0, 300, 44), false, QRect(0, 0, 300, 44));
    EXPECT_EQ(painted, c.painted);
  }
}

} // namespace tableviewtest
} // namespace vto
