#include "TableTestSupport.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "tables/layouts/SelectMark.h"
#include "tables/table/RowActionsHost.h"
#include "tables/table/TableListView.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <set>

namespace vto {
namespace tablepiecestest {

using test::Lead;

struct PieceClick {
  QString row;
  QString column;
  QString piece;
  Qt::KeyboardModifiers modifiers;

  friend bool operator==(const PieceClick &, const PieceClick &) = default;
};

void PrintTo(const PieceClick &click, std::ostream *out) {
  *out << qPrintable(click.row) << "/" << qPrintable(click.column) << "/" << qPrintable(click.piece)
       << "/" << int(click.modifiers);
}

// How the table under test got its rows.
enum class Rows {
  sorted,           // sorted by sent, descending, on the tile list
  appendedScrolled, // the same, rows appended while scrolled down
  naturalHeights,   // rows that size themselves, on the scrolling list
};

std::string rowsName(const ::testing::TestParamInfo<Rows> &info) {
  switch (info.param) {
  case Rows::sorted:
    return "Sorted";
  case Rows::appendedScrolled:
    return "AppendedWhileScrolled";
  case Rows::naturalHeights:
    return "NaturalHeights";
  }
  return "Unknown";
}

// A table of leads whose cells answer the pointer, in a window with the overlays above it:
// a tick box per row, the name, the sent count explaining itself, the status as a click
// target with a tooltip, and a pulsing dot on active rows.
class TablePiecesTest : public test::TablesTest {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    host = new OverlayHost(overlays, toasts, window.get());
    layout->addWidget(host);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    field = new QLineEdit;
    column->addWidget(field);
    table = new VtoTable<Lead>(columns(), nullptr, clock);
    column->addWidget(table);
    host->setContent(page);
    table->setRowHeight(44);
    table->setOnRowClick([this](const Lead &lead) { rowClicks.append(lead.id); });
    table->setOnPieceClick(
        [this](const Lead &lead, const PieceHit &hit, Qt::KeyboardModifiers modifiers) {
          pieceClicks.push_back({lead.id, hit.column, hit.id, modifiers});
          if (hit.id == QStringLiteral("pick")) {
            toggle(lead.id);
          }
        });
    table->setRowName([](const Lead &lead) { return QStringLiteral("Open ") + lead.name; });
    window->resize(900, 640);
  }

  void TearDown() override {
    window.reset();
    QCoreApplication::processEvents();
    TablesTest::TearDown();
  }

  QList<VtoColumn<Lead>> columns() {
    using C = VtoColumn<Lead>;
    return {
        C("pick", "", ColumnWidth::fixed(56), ColumnAlign::start, 0.3,
          [this](CellBuilder &cell, const Lead &lead) {
            const bool on = ticked.contains(lead.id);
            cell.add(CellCustom{QStringLiteral("tick %1").arg(on), QSizeF(16, 16),
                                [on](QPainter &p, const QRectF &r, ColorScheme scheme, bool) {
                                  SelectMark::paint(p, r, on ? 1 : 0, scheme);
                                }});
            cell.tick(QStringLiteral("pick"), on, QStringLiteral("Select ") + lead.name);
          }),
        C("name", "Name", ColumnWidth::flex(200), ColumnAlign::start, 0.5,
          [this](CellBuilder &cell, const Lead &lead) {
            ++namesMade;
            cell.rowName(lead.name);
          }),
        C("sent", "Sent", ColumnWidth::fixed(120), ColumnAlign::end, 0.4,
          [](CellBuilder &cell, const Lead &lead) {
            cell.num(qint64(lead.sent));
            cell.tooltip(QStringLiteral("Sent to ") + lead.name);
            cell.cursor(VtoCursor::text);
          }).sortedBy([](const Lead &lead) { return VtoSortValue::number(lead.sent); }),
        C("status", "Status", ColumnWidth::fixed(140), ColumnAlign::start, 0.6,
          [](CellBuilder &cell, const Lead &lead) {
            cell.text(lead.status);
            cell.target(QStringLiteral("status"));
            cell.tooltip(lead.status + QStringLiteral(" since Monday"), TooltipPlacement::top);
          }),
        test::liveColumn(),
    };
  }

  void toggle(const QString &id) {
    if (!ticked.erase(id)) {
      ticked.insert(id);
    }
    table->setColumns(columns()); // the screen rebuilds its cells with the new value
  }

  // Shows the window and sets the rows up as `setup` says.
  void open(Rows setup) {
    if (setup == Rows::naturalHeights) {
      table->setRowHeight(std::nullopt);
    }
    table->setSort(VtoSort{QStringLiteral("sent"), false});
    if (setup == Rows::appendedScrolled) {
      table->setRows(test::leads(30));
    } else {
      table->setRows(test::leads(50));
    }
    show();
    if (setup == Rows::appendedScrolled) {
      scrollBar()->setValue(300);
      QCoreApplication::processEvents();
      const int first = table->rowSurface()->visibleRows().first;
      const QString anchor = table->rowAt(first).id;
      const int top = table->rowSurface()->rowRect(first).top();
      table->appendRows(test::leads(20, 30));
      QCoreApplication::processEvents();
      // Rows merged in above it push the view on: the first row shown stays where it was.
      const int now = table->rowSurface()->visibleRows().first;
      EXPECT_EQ(table->rowAt(now).id, anchor);
      EXPECT_EQ(table->rowSurface()->rowRect(now).top(), top);
      EXPECT_GT(scrollBar()->value(), 300);
    }
    QCoreApplication::processEvents();
  }

  void show() {
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    if (TileList *tiles = table->tileList()) {
      tiles->setManualFrames(true);
    }
  }

  QAbstractScrollArea *path() const {
    return table->tileList() != nullptr ? static_cast<QAbstractScrollArea *>(table->tileList())
                                        : table->listView();
  }
  QWidget *viewport() const { return table->rowsViewport(); }
  QScrollBar *scrollBar() const { return path()->verticalScrollBar(); }

  // A row in the middle of the view.
  int middleRow() const {
    const auto [first, end] = table->rowSurface()->visibleRows();
    return first + (end - first) / 2;
  }

  QPoint pieceCentre(int row, const QString &column) const {
    const auto rect = table->pieceRect(table->rowAt(row).id, column);
    EXPECT_TRUE(rect.has_value()) << qPrintable(column);
    return rect ? rect->center().toPoint() : QPoint();
  }

  // The middle of the row's name, which is no target.
  QPoint namePoint(int row) const {
    return QPoint(56 + 30, table->rowSurface()->rowRect(row).center().y());
  }

  void pointAt(QPoint pos) { test::movePointer(viewport(), pos); }

  Overlays overlays;
  Toasts toasts{clock};
  std::unique_ptr<QWidget> window;
  OverlayHost *host = nullptr;
  QLineEdit *field = nullptr;
  VtoTable<Lead> *table = nullptr;
  std::set<QString> ticked;
  int namesMade = 0; // rows made, counted by their name cells
  QStringList rowClicks;
  std::vector<PieceClick> pieceClicks;
};

class TablePiecesRowsTest : public TablePiecesTest, public ::testing::WithParamInterface<Rows> {};

TEST_P(TablePiecesRowsTest, AClickOnATargetCallsTheHandlerWithRowPieceAndModifiers) {
  open(GetParam());
  ASSERT_EQ(table->rowCount(), 50);
  struct Case {
    const char *name;
    const char *column;
    Qt::KeyboardModifiers held;
    Qt::KeyboardModifiers told;
  };
  const Case cases[] = {
      {"plain", "status", Qt::NoModifier, Qt::NoModifier},
      {"shift", "status", Qt::ShiftModifier, Qt::ShiftModifier},
      {"ctrl", "pick", Qt::ControlModifier, Qt::ControlModifier},
      {"shift and ctrl", "pick", Qt::ShiftModifier | Qt::ControlModifier,
       Qt::ShiftModifier | Qt::ControlModifier},
      {"alt is not told", "status", Qt::AltModifier, Qt::NoModifier},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pieceClicks.clear();
    const int row = middleRow();
    const QString id = table->rowAt(row).id;
    const QPoint at = pieceCentre(row, QString::fromLatin1(c.column));
    pointAt(at);
    QTest::mouseClick(viewport(), Qt::LeftButton, c.held, at);
    QCoreApplication::processEvents();
    const QString piece = QString::fromLatin1(c.column);
    ASSERT_EQ(pieceClicks.size(), 1u);
    EXPECT_EQ(pieceClicks[0], (PieceClick{id, piece, piece, c.told}));
  }
  EXPECT_TRUE(rowClicks.isEmpty()) << "a click on a target is not the row's";
}

TEST_P(TablePiecesRowsTest, AClickOffEveryTargetIsTheRowClick) {
  open(GetParam());
  const int row = middleRow();
  const QString id = table->rowAt(row).id;
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, namePoint(row));
  EXPECT_EQ(rowClicks, QStringList({id}));
  // A piece that only explains itself takes no clicks either.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, pieceCentre(row, QStringLiteral("sent")));
  EXPECT_EQ(rowClicks, QStringList({id, id}));
  EXPECT_TRUE(pieceClicks.empty());

  // Pressed on a target, released off it: neither the piece nor the row.
  rowClicks.clear();
  QTest::mousePress(viewport(), Qt::LeftButton, {}, pieceCentre(row, QStringLiteral("status")));
  QTest::mouseRelease(viewport(), Qt::LeftButton, {}, namePoint(row));
  EXPECT_TRUE(pieceClicks.empty());
  EXPECT_TRUE(rowClicks.isEmpty());
}

TEST_P(TablePiecesRowsTest, TheHoveredPieceShowsItsTooltipAndPointerShape) {
  open(GetParam());
  const int row = middleRow();
  const Lead lead = table->rowAt(row);
  const QRectF sent = *table->pieceRect(lead.id, QStringLiteral("sent"));
  pointAt(sent.center().toPoint());
  ASSERT_TRUE(overlays.tooltip());
  EXPECT_EQ(overlays.tooltip()->text, QStringLiteral("Sent to ") + lead.name);
  EXPECT_EQ(overlays.tooltip()->anchor, sent.translated(host->frameOf(viewport()).topLeft()));
  EXPECT_EQ(overlays.tooltip()->placement, TooltipPlacement::bottom);
  EXPECT_EQ(viewport()->cursor().shape(), Qt::IBeamCursor);

  // Onto another piece of the row: its own tooltip and side.
  pointAt(pieceCentre(row, QStringLiteral("status")));
  ASSERT_TRUE(overlays.tooltip());
  EXPECT_EQ(overlays.tooltip()->text, lead.status + QStringLiteral(" since Monday"));
  EXPECT_EQ(overlays.tooltip()->placement, TooltipPlacement::top);
  EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);

  // Off every piece: the bubble goes and the row's pointer comes back.
  pointAt(pieceCentre(row, QStringLiteral("sent")));
  pointAt(namePoint(row));
  EXPECT_FALSE(overlays.tooltip());
  EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor); // rows take clicks
}

TEST_P(TablePiecesRowsTest, ATooltipFollowsItsRowAndNeverOutlivesIt) {
  open(GetParam());
  const int row = middleRow();
  Lead lead = table->rowAt(row);
  pointAt(pieceCentre(row, QStringLiteral("sent")));
  ASSERT_TRUE(overlays.tooltip());
  EXPECT_EQ(overlays.tooltip()->text, QStringLiteral("Sent to ") + lead.name);

  // The row's content changes under the still pointer: the bubble says what it shows now.
  QList<Lead> rows = *table->rows();
  for (Lead &each : rows) {
    if (each.id == lead.id) {
      each.name = QStringLiteral("Renamed lead");
    }
  }
  table->setRows(rows);
  QCoreApplication::processEvents();
  ASSERT_TRUE(overlays.tooltip());
  EXPECT_EQ(overlays.tooltip()->text, QStringLiteral("Sent to Renamed lead"));

  // The table hidden: the bubble goes with it.
  table->hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(overlays.tooltip());
}

TEST_P(TablePiecesRowsTest, ATickIsReachedAndPressedWithTheKeyboard) {
  open(GetParam());
  // Tabbed into from the field before it.
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Tab);
  QCoreApplication::processEvents();
  ASSERT_TRUE(path()->hasFocus());
  ASSERT_TRUE(table->focus().isShown());
  EXPECT_EQ(table->focus().row(), table->rowAt(0).id) << "the keyboard starts on the first row";

  QTest::keyClick(path(), Qt::Key_Down);
  QTest::keyClick(path(), Qt::Key_Down);
  const QString id = table->rowAt(2).id;
  EXPECT_EQ(table->focus().row(), id);
  QTest::keyClick(path(), Qt::Key_Right);
  EXPECT_EQ(table->focus().target(), 0);
  EXPECT_TRUE(test::savePicture(
      test::render(window.get()),
      QStringLiteral("table-keyboard-%1.png").arg(rowsName({GetParam(), 0}).c_str())));
  QTest::keyClick(path(), Qt::Key_Space);
  QCoreApplication::processEvents();
  ASSERT_EQ(pieceClicks.size(), 1u);
  EXPECT_EQ(pieceClicks[0], (PieceClick{id, "pick", "pick", Qt::NoModifier}));
  EXPECT_TRUE(ticked.contains(id));
  EXPECT_EQ(table->focus().row(), id) << "the focus stays on the row the tick changed";

  // Back on the row itself, Return is the row's click.
  QTest::keyClick(path(), Qt::Key_Left);
  EXPECT_EQ(table->focus().target(), std::nullopt);
  QTest::keyClick(path(), Qt::Key_Return);
  EXPECT_EQ(rowClicks, QStringList({id}));

  // A pointer press hides the ring until the next key.
  QTest::mousePress(viewport(), Qt::LeftButton, {}, namePoint(middleRow()));
  QTest::mouseRelease(viewport(), Qt::LeftButton, {}, namePoint(middleRow()));
  EXPECT_FALSE(table->focus().isShown());
}

TEST_P(TablePiecesRowsTest, AssistiveTechnologySeesEachRowAndItsTick) {
  open(GetParam());
  QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(viewport());
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->childCount(), int(table->rowCount()));
  const int index = middleRow();
  const Lead lead = table->rowAt(index);
  QAccessibleInterface *row = rows->child(index);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->role(), QAccessible::Button);
  EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Open ") + lead.name);
  EXPECT_EQ(rows->indexOfChild(row), index);
  EXPECT_EQ(row->parent(), rows);
  EXPECT_FALSE(row->state().offscreen);
  EXPECT_EQ(row->rect(),
            QRect(viewport()->mapToGlobal(table->rowSurface()->rowRect(index).topLeft()),
                  table->rowSurface()->rowRect(index).size()));
  QAccessibleActionInterface *press = row->actionInterface();
  ASSERT_NE(press, nullptr);
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(rowClicks, QStringList({lead.id}));

  ASSERT_EQ(row->childCount(), 1);
  QAccessibleInterface *tick = row->child(0);
  EXPECT_EQ(tick->role(), QAccessible::CheckBox);
  EXPECT_EQ(tick->text(QAccessible::Name), QStringLiteral("Select ") + lead.name);
  EXPECT_FALSE(tick->state().checked);
  EXPECT_EQ(tick->text(QAccessible::Value), QStringLiteral("not ticked"));
  tick->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(pieceClicks, (std::vector<PieceClick>{{lead.id, "pick", "pick", Qt::NoModifier}}));
  EXPECT_TRUE(tick->state().checked);
  EXPECT_EQ(tick->text(QAccessible::Value), QStringLiteral("ticked"));

  // A row far below the view is there too, off screen.
  QAccessibleInterface *last = rows->child(int(table->rowCount()) - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->state().offscreen);
  EXPECT_EQ(last->text(QAccessible::Name),
            QStringLiteral("Open ") + table->rowAt(table->rowCount() - 1).name);
}

INSTANTIATE_TEST_SUITE_P(Rows, TablePiecesRowsTest,
                         ::testing::Values(Rows::sorted, Rows::appendedScrolled,
                                           Rows::naturalHeights),
                         rowsName);

// --- Appending -----------------------------------------------------------------------------

TEST_F(TablePiecesTest, AppendedRowsMergeInAndTheRowsShownKeepTheirPicturesAndPlace) {
  struct Case {
    const char *name;
    std::optional<VtoSort> sort;
  };
  const Case cases[] = {
      {"unsorted", std::nullopt},
      {"by sent, descending", VtoSort{QStringLiteral("sent"), false}},
      {"by sent, ascending", VtoSort{QStringLiteral("sent"), true}},
  };
  open(Rows::sorted);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    table->setSort(c.sort);
    table->setRows(test::leads(60));
    QCoreApplication::processEvents();
    TileList *tiles = table->tileList();
    ASSERT_NE(tiles, nullptr);
    scrollBar()->setValue(44 * 20);
    tiles->frame();
    QCoreApplication::processEvents();

    const auto [first, end] = tiles->visibleRows();
    const QString anchor = table->rowAt(first).id;
    const int anchorTop = tiles->rowRect(first).top();
    QHash<QString, const TilePaint *> pictures;
    for (int row = first; row < end; ++row) {
      pictures.insert(table->rowAt(row).id, tiles->rowPaint(row));
    }

    table->appendRows(test::leads(40, 60));
    QCoreApplication::processEvents();

    // The same order as the rows set at once.
    VtoTable<Lead> whole(columns(), nullptr, clock);
    whole.setSort(c.sort);
    whole.setRows(test::leads(100));
    ASSERT_EQ(table->rowCount(), 100);
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(table->rowAt(i).id, whole.rowAt(i).id) << i;
    }
    // The first row in view stands where it stood, and no row shown was made again.
    int anchorNow = -1;
    for (int i = 0; i < 100; ++i) {
      if (table->rowAt(i).id == anchor) {
        anchorNow = i;
      }
    }
    EXPECT_EQ(tiles->rowRect(anchorNow).top(), anchorTop);
    const auto [from, to] = tiles->visibleRows();
    for (int row = from; row < to; ++row) {
      const QString id = table->rowAt(row).id;
      if (pictures.contains(id) && id != QStringLiteral("l59")) { // the old last row gains a line
        EXPECT_EQ(tiles->rowPaint(row), pictures.value(id)) << qPrintable(id);
      }
    }
    // The appended rows are found and drawn where they stand.
    scrollBar()->setValue(scrollBar()->maximum());
    tiles->frame();
    QCoreApplication::processEvents();
    const auto [low, high] = tiles->visibleRows();
    EXPECT_EQ(high, 100);
    for (int row = low; row < high; ++row) {
      EXPECT_NE(tiles->rowPaint(row), nullptr) << row;
      EXPECT_EQ(tiles->inputs().keys.value(row), table->rowAt(row).id) << row;
    }
  }
}

// A table that follows its rows, of natural heights, places every row itself: a page appended
// makes only its own rows and the old last row (which loses the last row's look), and stands as
// the same rows made whole would.
TEST_F(TablePiecesTest, RowsAppendedToATableOfNaturalHeightsAreTheOnlyOnesMade) {
  table->setFill(false);
  table->setRowHeight(std::nullopt);
  table->setRows(test::leads(100));
  show();
  TableListView *list = table->listView();
  ASSERT_NE(list, nullptr);

  namesMade = 0;
  table->appendRows(test::leads(20, 100));
  QCoreApplication::processEvents();
  EXPECT_EQ(namesMade, 21);
  const QStringList keys = list->inputs().keys;
  std::vector<QRect> rects;
  for (int row = 0; row < 120; ++row) {
    rects.push_back(list->rowRect(row));
  }
  ASSERT_EQ(keys.size(), 120);
  EXPECT_EQ(keys.last(), QStringLiteral("l119"));

  // Any other change makes every row again, and they stand where the appended ones stood.
  namesMade = 0;
  table->setIsSelected([](const Lead &lead) { return lead.id == QStringLiteral("l3"); });
  QCoreApplication::processEvents();
  EXPECT_EQ(namesMade, 120);
  EXPECT_EQ(list->inputs().keys, keys);
  for (int row = 0; row < 120; ++row) {
    EXPECT_EQ(list->rowRect(row), rects[size_t(row)]) << row;
  }
}

// --- Moving pieces ---------------------------------------------------------------------------

TEST_F(TablePiecesTest, APulsingDotRepaintsAloneAndOnlyWhileItCanBeSeen) {
  // Active rows only at the top: l0 and l3.
  QList<Lead> rows = test::leads(60);
  for (int i = 6; i < rows.size(); ++i) {
    rows[i].status = QStringLiteral("Paused");
  }
  table->setRows(rows);
  show();
  TileList *tiles = table->tileList();
  ASSERT_NE(tiles, nullptr);
  ASSERT_TRUE(tiles->isAnimating());
  EXPECT_TRUE(FrameClock::shared().isRunning());

  // A frame repaints the two dots' areas and nothing else.
  advance(0.2);
  test::PaintSpy spy(viewport());
  advance(0.1);
  QRegion dots;
  for (const QString &id : {QStringLiteral("l0"), QStringLiteral("l3")}) {
    const auto dot = table->pieceRect(id, QStringLiteral("live"));
    ASSERT_TRUE(dot.has_value());
    const double reach = ControlPaint::pulseReach(6) + 2;
    dots += dot->adjusted(-reach, -reach, reach, reach).toAlignedRect();
  }
  EXPECT_FALSE(spy.painted.isEmpty());
  // The moving areas of one column repaint together, as one strip from the first to the last.
  EXPECT_TRUE((spy.painted - dots.boundingRect()).isEmpty()) << "painted beyond the dots' strip";
  EXPECT_LE(spy.painted.boundingRect().width(), dots.boundingRect().width());

  // It moves: two moments differ around the dot.
  const QRect around = dots.boundingRect() & QRect(QPoint(0, 0), viewport()->size());
  const QRect firstDot = table->pieceRect("l0", "live")->toAlignedRect().adjusted(-6, -6, 6, 6);
  const QImage early = test::render(viewport()).copy(firstDot);
  advance(0.5);
  const QImage later = test::render(viewport()).copy(firstDot);
  EXPECT_NE(early, later);
  EXPECT_FALSE(around.isEmpty());

  struct Case {
    const char *name;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"scrolled out of view", [&] { scrollBar()->setValue(44 * 20); },
       [&] { scrollBar()->setValue(0); }},
      {"window minimised", [&] { window->showMinimized(); }, [&] { window->showNormal(); }},
      {"window hidden", [&] { window->hide(); }, [&] { window->show(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.apply();
    QCoreApplication::processEvents();
    // Whatever else moves with the change (a scroll indicator, say) comes to rest first.
    advance(1.0);
    tiles->frame();
    EXPECT_FALSE(FrameClock::shared().isRunning()) << "no wake-ups";
    c.undo();
    QCoreApplication::processEvents();
    tiles->frame();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FrameClock::shared().isRunning());
  }

  // With reduced motion the dot stands still, drawn without its ring.
  ThemeEnvironment::shared().setReduceMotion(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tiles->isAnimating());
  EXPECT_FALSE(FrameClock::shared().isRunning());
  const QImage still = test::render(viewport()).copy(firstDot);
  advance(0.4);
  EXPECT_EQ(test::render(viewport()).copy(firstDot), still);
  ThemeEnvironment::shared().setReduceMotion(false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(tiles->isAnimating());
}

TEST_F(TablePiecesTest, ATableWithoutMovingPiecesInViewMakesNoWakeUps) {
  QList<Lead> rows = test::leads(60);
  for (Lead &lead : rows) {
    lead.status = QStringLiteral("Paused");
  }
  table->setRows(rows);
  show();
  ASSERT_NE(table->tileList(), nullptr);
  for (int i = 0; i < 20; ++i) {
    advance(0.05);
    table->tileList()->frame();
  }
  EXPECT_FALSE(table->tileList()->isAnimating());
  EXPECT_FALSE(table->tileList()->isLinkRunning());
  EXPECT_FALSE(FrameClock::shared().isRunning());
}

// --- Hover end and the actions width -----------------------------------------------------------

TEST_F(TablePiecesTest, LeavingTheRowsEndsTheHover) {
  int ends = 0;
  table->setOnHoverEnd([&] { ++ends; });
  open(Rows::sorted);
  pointAt(namePoint(2));
  pointAt(namePoint(3));
  EXPECT_EQ(ends, 0);
  // Onto the pinned header.
  test::movePointer(table->header(), QPoint(300, 16));
  EXPECT_EQ(ends, 1);
  pointAt(namePoint(1));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(viewport(), &leave);
  EXPECT_EQ(ends, 2);
  // Already out: nothing more.
  QCoreApplication::sendEvent(viewport(), &leave);
  EXPECT_EQ(ends, 2);
}

TEST_F(TablePiecesTest, TheActionsColumnTakesTheWidthItIsGiven) {
  table->setActions([](const Lead &) { return new QWidget; });
  struct Case {
    std::optional<double> width;
    int expected;
  };
  for (const Case &c : {Case{std::nullopt, 56}, Case{96, 96}}) {
    if (c.width) {
      table->setActionsWidth(*c.width);
    }
    open(Rows::sorted);
    EXPECT_DOUBLE_EQ(table->minimumContentWidth(), 56 + 200 + 120 + 140 + 60 + c.expected);
    pointAt(namePoint(1));
    advance(0.2);
    QWidget *actions = table->actionsWidget();
    ASSERT_NE(actions, nullptr);
    const QRect slot = actions->parentWidget()->geometry();
    EXPECT_EQ(slot.width(), c.expected);
    EXPECT_EQ(slot.right() + 1, int(table->contentWidth()));
  }
}

TEST(TableBadge, WithoutTheDotTheCaptionTakesItsPlace) {
  const CellCustom dotted =
      badgeCell(QStringLiteral("s"), QStringLiteral("Active"), BadgeTone::success);
  const CellCustom plain =
      badgeCell(QStringLiteral("s"), QStringLiteral("Active"), BadgeTone::success, false);
  EXPECT_DOUBLE_EQ(dotted.size.width() - plain.size.width(),
                   Tokens::Size::dot + Tokens::Space::s1_5);
  EXPECT_EQ(dotted.size.height(), plain.size.height());
  EXPECT_FALSE(dotted == plain) << "a row redraws when its badge loses the dot";

  // Where the dot stands in a badge with no caption, the badge without it shows its fill.
  const auto colours = [](bool dot) {
    const CellCustom badge = badgeCell(QStringLiteral("s"), QString(), BadgeTone::success, dot);
    QImage image(badge.size.toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    badge.paint(painter, QRectF(QPointF(0, 0), badge.size), ColorScheme::light, false);
    painter.end();
    const int y = int(badge.size.height() / 2);
    return std::pair(image.pixel(int(Tokens::Space::s2 + Tokens::Size::dot / 2), y),
                     image.pixel(2, y));
  };
  const auto [dotAt, dottedFill] = colours(true);
  const auto [plainAt, plainFill] = colours(false);
  EXPECT_NE(dotAt, dottedFill);
  EXPECT_EQ(plainAt, plainFill);
}

// Badge widths are kept per text: whatever texts came before, and however many, a badge is as
// wide as its caption shaped now.
TEST(TableBadge, ItsWidthIsItsCaptionsWhateverTextsCameBefore) {
  const QFontMetricsF metrics(VtoType::caption());
  const auto expected = [&](const QString &text) {
    return 2 * Tokens::Space::s2 + Tokens::Size::dot + Tokens::Space::s1_5 +
           metrics.horizontalAdvance(text);
  };
  const QStringList texts{QStringLiteral("Active"),
                          QStringLiteral("Paused"),
                          QString(),
                          QStringLiteral("Active"),
                          QStringLiteral("\u05e9\u05dc\u05d5\u05dd"),
                          QStringLiteral("Done \u2713"),
                          QStringLiteral("Pau")};
  const auto check = [&] {
    for (const QString &text : texts) {
      EXPECT_DOUBLE_EQ(badgeCell(QStringLiteral("s"), text, BadgeTone::success).size.width(),
                       expected(text))
          << text.toStdString();
    }
  };
  check();
  // More texts than are kept: the first ones are measured again rather than lost.
  for (int i = 0; i < 600; ++i) {
    const QString text = QStringLiteral("Day %1").arg(i);
    ASSERT_DOUBLE_EQ(badgeCell(QStringLiteral("n"), text, BadgeTone::neutral).size.width(),
                     expected(text))
        << i;
  }
  check();
}

} // namespace tablepiecestest
} // namespace vto
