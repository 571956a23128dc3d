#include "kit/overlays/WidgetsTestSupport.h"

#include "tables/layouts/VirtualSections.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>

#include <limits>

namespace vto {
namespace virtualsectionstest {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using Block = SectionsGeometry::PlacedBlock;

// The blocks of a placement as (section, index, first row, rows, slot), in placed order.
QList<QList<qsizetype>> blocksOf(const SectionsGeometry::Placement &placement) {
  QList<QList<qsizetype>> blocks;
  for (const Block &b : placement.blocks) {
    blocks.append({b.block.section, b.block.index, b.first, b.count, b.slot});
  }
  return blocks;
}

TEST(SectionsGeometry, PlacesBlocksOfThreeRowsInTheBand) {
  struct Case {
    const char *name;
    QList<qsizetype> counts;
    std::optional<VisibleBand> band;
    QList<QList<qsizetype>> blocks;
  };
  const QList<QList<qsizetype>> firstTen = {
      {0, 0, 0, 3, 0},  {0, 1, 3, 3, 1},  {0, 2, 6, 3, 2},  {0, 3, 9, 3, 3},  {0, 4, 12, 3, 4},
      {0, 5, 15, 3, 5}, {0, 6, 18, 3, 6}, {0, 7, 21, 3, 7}, {0, 8, 24, 3, 8}, {0, 9, 27, 3, 9}};
  const QList<Case> cases = {
      {"7 rows are 3 blocks",
       {7},
       std::nullopt,
       {{0, 0, 0, 3, 0}, {0, 1, 3, 3, 1}, {0, 2, 6, 1, 2}}},
      {"no band yet: 0 to 1000", {100}, std::nullopt, firstTen},
      {"band -216 to 1080", {100}, VisibleBand{-216, 1080}, firstTen},
      // Section 1 starts at 3 × 36 + 12 = 120; the band reaches 108 into it.
      {"a band across two sections",
       {3, 100},
       VisibleBand{0, 228},
       {{0, 0, 0, 3, 0}, {1, 0, 0, 3, 1}}},
      {"a band below a section skips it",
       {3, 100},
       VisibleBand{324, 540},
       {{1, 1, 3, 3, 0}, {1, 2, 6, 3, 1}, {1, 3, 9, 3, 2}}},
      {"no sections", {}, std::nullopt, {}},
  };
  for (const Case &c : cases) {
    BlockSlots<SectionBlock> recycled;
    const SectionsGeometry geometry(c.counts, 36, 12);
    EXPECT_EQ(blocksOf(geometry.place(c.band, recycled)), c.blocks) << c.name;
  }
}

TEST(SectionsGeometry, RecyclesTheSlotOfABlockThatLeaves) {
  const SectionsGeometry geometry({100}, 36, 12);
  BlockSlots<SectionBlock> recycled;
  geometry.place(VisibleBand{-216, 1080}, recycled);
  // Block 0 leaves, block 10 arrives and takes its slot; the others keep theirs, and block 10
  // comes first because the blocks are ordered by slot.
  const SectionsGeometry::Placement next = geometry.place(VisibleBand{108, 1188}, recycled);
  ASSERT_EQ(next.blocks.size(), 10);
  EXPECT_EQ(next.blocks.first().block, (SectionBlock{0, 10}));
  EXPECT_EQ(next.blocks.first().slot, 0);
  EXPECT_EQ(next.blocks.first().y, 1080);
  for (qsizetype i = 1; i < next.blocks.size(); ++i) {
    EXPECT_EQ(next.blocks.at(i).block, (SectionBlock{0, i}));
    EXPECT_EQ(next.blocks.at(i).slot, i);
  }
  EXPECT_FALSE(recycled.held().contains(SectionBlock{0, 0}));
}

TEST(SectionsGeometry, MeasuresHeightsAndSections) {
  const SectionsGeometry two({3, 2}, 36, 12);
  EXPECT_EQ(two.totalHeight(), 108 + 12 + 72);
  // The last position minus the gap is negative: 0.
  EXPECT_EQ(SectionsGeometry({}, 36, 12).totalHeight(), 0);

  // An empty section inside the band has a backdrop of height 0 and no blocks; the next one
  // still starts one gap lower.
  BlockSlots<SectionBlock> recycled;
  const SectionsGeometry::Placement placement =
      SectionsGeometry({2, 0, 2}, 36, 12).place(std::nullopt, recycled);
  const QList<SectionsGeometry::PlacedSection> sections = {{0, 0, 72}, {1, 84, 0}, {2, 96, 72}};
  EXPECT_EQ(placement.sections, sections);
  EXPECT_EQ(blocksOf(placement), (QList<QList<qsizetype>>{{0, 0, 0, 2, 0}, {2, 0, 0, 2, 1}}));
}

TEST(SectionsGeometry, FindsTheRowUnderAPosition) {
  const SectionsGeometry geometry({3, 0, 2}, 36, 12);
  struct Case {
    double y;
    std::optional<SectionRow> row;
  };
  const QList<Case> cases = {
      {0, SectionRow{0, 0}},     {35.9, SectionRow{0, 0}},
      {36, SectionRow{0, 1}}, // the line between two rows belongs to the lower one
      {107.9, SectionRow{0, 2}}, {108, std::nullopt}, // the bottom edge of a section before a gap
      {119.9, std::nullopt},     {120, std::nullopt}, // the empty section's place, then its gap
      {132, SectionRow{2, 0}},   {203.9, SectionRow{2, 1}},
      {204, std::nullopt},       {-1, std::nullopt},
      {nan, std::nullopt},       {inf, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(geometry.rowAt(c.y), c.row) << c.y;
  }
}

// A row height that is not positive and finite, or a gap that is not finite, builds nothing,
// hits no row and has no height; bands and positions far out never overflow a count.
TEST(SectionsGeometry, GuardsAgainstUnusableLengths) {
  for (const auto &[rowHeight, gap] : QList<std::pair<double, double>>{
           {0, 12}, {-36, 12}, {nan, 12}, {inf, 12}, {36, nan}, {36, inf}, {36, -inf}}) {
    const SectionsGeometry geometry({100, 5}, rowHeight, gap);
    BlockSlots<SectionBlock> recycled;
    EXPECT_FALSE(geometry.isUsable());
    EXPECT_EQ(geometry.totalHeight(), 0);
    EXPECT_TRUE(geometry.place(std::nullopt, recycled).blocks.isEmpty());
    EXPECT_EQ(geometry.rowAt(40), std::nullopt);
  }
  const SectionsGeometry geometry({100}, 36, 12);
  BlockSlots<SectionBlock> recycled;
  EXPECT_TRUE(geometry.place(VisibleBand{nan, 1000}, recycled).blocks.isEmpty());
  EXPECT_TRUE(geometry.place(VisibleBand{-1e300, 1e300}, recycled).blocks.size() == 34);
  EXPECT_TRUE(geometry.place(VisibleBand{1e300, 2e300}, recycled).blocks.isEmpty());
  EXPECT_EQ(SectionsGeometry({100}, 1e-300, 0).rowAt(1e10), std::nullopt);
}

struct Work {
  QString id;
  QString title;

  friend bool operator==(const Work &, const Work &) = default;
};

const QColor rowColor(20, 90, 200);
const QColor hoveredColor(220, 40, 40);
const QColor backdropColor(240, 240, 240);

class VirtualSectionsWidget : public test::WidgetsTest {
protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    SectionRowsLook<Work> look;
    look.paintRow = [this](QPainter &p, const Work &work, const QRectF &r) {
      painted.append(work.id);
      p.fillRect(r.adjusted(0, 1, 0, -1), rowColor);
    };
    look.hoveredRow = [this](const Work &work) {
      ++built;
      auto *row = new QWidget;
      row->setObjectName(work.id);
      row->setAutoFillBackground(true);
      QPalette palette = row->palette();
      palette.setColor(QPalette::Window, hoveredColor);
      row->setPalette(palette);
      return row;
    };
    look.paintBackdrop = [](QPainter &p, const QRectF &r) { p.fillRect(r, backdropColor); };
    list = new VirtualSections<Work>(36, 12, look);
    list->setSections({rows("a", 3), rows("b", 2), rows("c", 100)});
    list->setOnHover([this](const Work &work) { hovers.append(work.id); });
    list->setOnTap([this](const Work &work, double x) { taps.append({work.id, x}); });
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setWidget(list);
    area.resize(400, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  }

  static QList<Work> rows(const QString &prefix, int count) {
    QList<Work> work;
    for (int i = 0; i < count; ++i) {
      work.append({prefix + QString::number(i), QStringLiteral("Row %1").arg(i)});
    }
    return work;
  }

  // The widgets the list holds now, deleted ones gone.
  QList<QWidget *> rowWidgets() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  }

  QScrollArea area;
  VirtualSections<Work> *list = nullptr;
  QStringList hovers;
  QStringList painted;
  QList<std::pair<QString, double>> taps;
  int built = 0;
};

TEST_F(VirtualSectionsWidget, OnlyTheHoveredRowIsAWidget) {
  EXPECT_EQ(list->height(), 3 * 36 + 12 + 2 * 36 + 12 + 100 * 36);
  EXPECT_TRUE(rowWidgets().isEmpty());

  test::movePointer(list, QPoint(50, 40));
  EXPECT_EQ(list->hovered(), QStringLiteral("a1"));
  EXPECT_EQ(hovers, QStringList{"a1"});
  const QList<QWidget *> widgets = rowWidgets();
  ASSERT_EQ(widgets.size(), 1);
  EXPECT_EQ(widgets.first()->objectName(), "a1");
  EXPECT_EQ(widgets.first()->geometry(), QRect(0, 36, list->width(), 36));

  // The other rows are painted; the hovered one is its widget.
  const QImage image = test::render(list);
  EXPECT_COLOR_NEAR(image.pixelColor(10, 18), rowColor);
  EXPECT_COLOR_NEAR(image.pixelColor(10, 54), hoveredColor);
  EXPECT_COLOR_NEAR(image.pixelColor(10, 90), rowColor);

  // Moving within the row, also over its widget, changes nothing.
  test::movePointer(list, QPoint(300, 60));
  test::movePointer(widgets.first(), QPoint(10, 10));
  EXPECT_EQ(hovers, QStringList{"a1"});
  EXPECT_EQ(built, 1);
}

TEST_F(VirtualSectionsWidget, HoverIntoAGapClearsWithoutTelling) {
  test::movePointer(list, QPoint(50, 100));
  EXPECT_EQ(hovers, QStringList{"a2"});
  test::movePointer(list, QPoint(50, 112)); // the gap below section "a"
  EXPECT_FALSE(list->hovered());
  EXPECT_EQ(hovers, QStringList{"a2"});
  EXPECT_TRUE(rowWidgets().isEmpty());
  // Back onto the same row: told again.
  test::movePointer(list, QPoint(50, 100));
  EXPECT_EQ(hovers, (QStringList{"a2", "a2"}));

  // Leaving the list (for its scroll bar) clears too, without a call.
  test::movePointer(area.verticalScrollBar(), QPoint(5, 5));
  EXPECT_FALSE(list->hovered());
  EXPECT_EQ(hovers.size(), 2);
}

TEST_F(VirtualSectionsWidget, EachChangeOfTheHoveredRowIsSignalledOnceItsWidgetStands) {
  QStringList seen;
  QObject::connect(list, &VirtualSectionsView::hoveredRowChanged, [&] {
    const QWidget *widget = list->hoveredRowWidget();
    seen << (list->hovered().value_or(QStringLiteral("none")) + QStringLiteral(":") +
             (widget != nullptr ? widget->objectName() : QStringLiteral("-")));
  });
  test::movePointer(list, QPoint(50, 40));
  test::movePointer(list, QPoint(60, 44)); // the same row
  test::movePointer(list, QPoint(50, 100));
  test::movePointer(list, QPoint(50, 112)); // the gap
  EXPECT_EQ(seen, (QStringList{"a1:a1", "a2:a2", "none:-"}));
}

TEST_F(VirtualSectionsWidget, ClicksFindTheirRowByArithmetic) {
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 36));   // the line between a0 and a1
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 108));  // a's bottom edge: no row
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 115));  // in the gap
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(250, 125)); // b0
  const QList<std::pair<QString, double>> expected = {{"a1", 20}, {"b0", 250}};
  EXPECT_EQ(taps, expected);

  // A click on the hovered row's widget reaches the list when the widget does not take it.
  test::movePointer(list, QPoint(50, 10));
  const QList<QWidget *> widgets = rowWidgets();
  ASSERT_EQ(widgets.size(), 1);
  QTest::mouseClick(widgets.first(), Qt::LeftButton, {}, QPoint(30, 5));
  ASSERT_EQ(taps.size(), 3);
  EXPECT_EQ(taps.last(), (std::pair<QString, double>{"a0", 30}));
}

TEST_F(VirtualSectionsWidget, ScrollingToANewBandDropsTheHover) {
  const std::optional<VisibleBand> first = list->band();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (VisibleBand{-324, 648})); // 0 … 300 with 288 around, in blocks of 108
  test::movePointer(list, QPoint(50, 40));
  ASSERT_TRUE(list->hovered());

  area.verticalScrollBar()->setValue(2000);
  EXPECT_NE(list->band(), first);
  EXPECT_FALSE(list->hovered());
  EXPECT_TRUE(rowWidgets().isEmpty());
  EXPECT_EQ(hovers, QStringList{"a1"});
  // Only blocks near the new visible part are placed.
  for (const SectionsGeometry::PlacedBlock &block : list->placement().blocks) {
    EXPECT_GE(block.y + 108, 2000 - 288 - 108);
    EXPECT_LE(block.y, 2300 + 288 + 108);
  }
}

TEST_F(VirtualSectionsWidget, NewRowsRebuildTheHoveredRow) {
  test::movePointer(list, QPoint(50, 40));
  ASSERT_EQ(built, 1);
  list->setSections({rows("a", 3), rows("c", 10)});
  EXPECT_EQ(built, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->height(), 3 * 36 + 12 + 10 * 36);
  // The hovered row went away with its data: no widget, no hover callback.
  list->setSections({rows("c", 10)});
  EXPECT_TRUE(rowWidgets().isEmpty());
  EXPECT_EQ(hovers, QStringList{"a1"});
}

TEST_F(VirtualSectionsWidget, NewItemsOfTheSameShapeRepaintOnlyTheRowsThatChanged) {
  test::movePointer(list, QPoint(50, 40));
  ASSERT_EQ(built, 1);
  QCoreApplication::processEvents();
  painted.clear();
  QList<Work> b = rows("b", 2);
  b[1].title = QStringLiteral("Moved");
  list->updateSections({rows("a", 3), b, rows("c", 100)});
  QCoreApplication::processEvents();
  EXPECT_EQ(painted, QStringList{"b1"});
  EXPECT_EQ(built, 1) << "the hovered row's item did not change";
  QList<Work> a = rows("a", 3);
  a[1].title = QStringLiteral("Moved too");
  list->updateSections({a, b, rows("c", 100)});
  EXPECT_EQ(built, 2);
  list->updateSections({a, rows("c", 100)});
  QCoreApplication::processEvents();
  EXPECT_EQ(list->height(), 3 * 36 + 12 + 100 * 36) << "a new shape is placed anew";
}

// A scroll step asks the list to paint only the strip it uncovers, not the whole view again.
TEST_F(VirtualSectionsWidget, AScrollStepPaintsOnlyWhatItUncovers) {
  struct Areas final : QObject {
    QRegion region;
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Paint) {
        region += static_cast<const QPaintEvent *>(event)->region();
      }
      return QObject::eventFilter(watched, event);
    }
  } areas;
  QCoreApplication::processEvents();
  list->installEventFilter(&areas);
  QScrollBar *bar = area.verticalScrollBar();
  // Ten steps cross several blocks of rows, so the band moves on some of them.
  for (int step = 0; step < 10; ++step) {
    areas.region = QRegion();
    bar->setValue(bar->value() + 37);
    QCoreApplication::processEvents();
    EXPECT_EQ(areas.region.boundingRect(), QRect(0, bar->value() + 300 - 37, list->width(), 37))
        << "step " << step;
  }
}

// Row heights the list cannot divide by build nothing and answer no pointer, under the
// sanitizers too.
TEST_F(VirtualSectionsWidget, UnusableRowHeightsBuildNothing) {
  for (const double rowHeight : {0.0, -36.0, nan, inf}) {
    SectionRowsLook<Work> look;
    look.hoveredRow = [](const Work &) { return new QWidget; };
    VirtualSections<Work> broken(rowHeight, nan, look);
    broken.setSections({rows("a", 5)});
    broken.resize(300, 200);
    broken.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&broken));
    test::movePointer(&broken, QPoint(20, 20));
    QTest::mouseClick(&broken, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(broken.placement().blocks.isEmpty());
    EXPECT_FALSE(broken.hovered());
    EXPECT_EQ(broken.sizeHint().height(), 0);
    test::render(&broken);
  }
  EXPECT_TRUE(taps.isEmpty());
}

} // namespace virtualsectionstest
} // namespace vto
