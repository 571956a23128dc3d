/*
 * Checks the layout arithmetic of a card grid first on plain GridGeometry values, with no widget
 * involved, and then on a live VirtualGrid inside a scroll area. The geometry turns a width, a
 * minimum card width, a row height and a spacing into columns, card frames and blocks of five
 * rows. The widget tests then follow which blocks get built, which card is hovered and which cards
 * survive a change of items. They share a fixture whose grid must be made before it is shown,
 * because showing hands it to the scroll area. Most expected positions come from one setup: 20
 * items at a width of 800 give 3 columns and rows 108 apart.
 */
#include "kit/overlays/WidgetsTestSupport.h"

#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/layouts/VirtualGrid.h"

#include <QScrollArea>
#include <QScrollBar>

#include <limits>

namespace vto {
namespace virtualgridtest {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The column count is the whole part of (width + spacing) / (minimum + spacing), at least one; the
// added spacing makes up for the last card having no gap after it. The cards then share what the
// gaps leave: at 800, two gaps of 8 leave 784 for three cards.
TEST(GridGeometry, FitsColumnsToTheWidth) {
  struct Case {
    double width;
    qsizetype columns;
    double cardWidth;
  };
  const QList<Case> cases = {
      {800, 3, 784.0 / 3}, // 808 / 268 = 3.01
      {500, 1, 500},       // 508 / 268 = 1.9
      {100, 1, 100},       // narrower than one card: still one column, the full width
      {0, 1, 0},
  };
  for (const Case &c : cases) {
    const GridGeometry geometry(20, c.width, 260, 100, 8);
    EXPECT_EQ(geometry.columns(), c.columns) << c.width;
    EXPECT_DOUBLE_EQ(geometry.cardWidth(), c.cardWidth) << c.width;
  }
  // Columns repeat every 784 / 3 + 8 points. Card 4 is in row 1, column 1, so its top is one row
  // of 100 plus one gap of 8.
  const GridGeometry three(20, 800, 260, 100, 8);
  EXPECT_DOUBLE_EQ(three.cardFrame(1).x(), 784.0 / 3 + 8);
  EXPECT_DOUBLE_EQ(three.cardFrame(2).x(), 2 * (784.0 / 3 + 8));
  EXPECT_DOUBLE_EQ(three.cardFrame(4).y(), 108);
}

// The maximum never adds columns: the minimum alone sets their number, and width left over becomes
// an equal margin on both sides. At 900, 912 / 312 gives 2 columns of 444; capped to 420 they make
// a row of 2 * 420 + 12 = 852, leaving 48, so 24 on each side.
TEST(GridGeometry, KeepsCardsWithinAMaximumWidthInTheMiddle) {
  struct Case {
    double width;
    double maxWidth;
    qsizetype columns;
    double cardWidth;
    double inset;
  };
  const Case cases[] = {
      {1300, 420, 4, 316, 0},         // stretched cards under the maximum
      {900, 420, 2, 420, 24},         // 444 each without it: the row of 852 in the middle
      {880, 420, 2, 420, 14},         // 434 each without it
      {250, 420, 1, 250, 0},          // narrower than the minimum: one column, as wide
      {900, 0, 2, 444, 0},            // no usable maximum: stretched
      {900, -5, 2, 444, 0},           //
      {900, std::nan(""), 2, 444, 0}, //
      {900, inf, 2, 444, 0},          //
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " at most " << c.maxWidth);
    const GridGeometry geometry(8, c.width, 300, 164, 12, c.maxWidth);
    EXPECT_EQ(geometry.columns(), c.columns);
    EXPECT_DOUBLE_EQ(geometry.cardWidth(), c.cardWidth);
    EXPECT_DOUBLE_EQ(geometry.rowInset(), c.inset);
    EXPECT_DOUBLE_EQ(geometry.cardFrame(0).x(), c.inset);
  }
  // Hit testing has to subtract the same inset as the frames. Columns start at 24 and 456 and the
  // row ends at 876, so x = 460 falls in column 1 while 10 and 890 lie in the margins.
  const GridGeometry capped(8, 900, 300, 164, 12, 420);
  EXPECT_DOUBLE_EQ(capped.cardFrame(1).x(), 24 + 432);
  EXPECT_DOUBLE_EQ(capped.cardFrame(3).x(), 24 + 432);
  EXPECT_EQ(capped.indexAt(QPointF(10, 10)), std::nullopt) << "left of the row";
  EXPECT_EQ(capped.indexAt(QPointF(30, 10)), 0);
  EXPECT_EQ(capped.indexAt(QPointF(460, 10)), 1);
  EXPECT_EQ(capped.indexAt(QPointF(890, 10)), std::nullopt) << "right of the row";
}

TEST(GridGeometry, PlacesBlocksOfFiveRows) {
  // 20 cards in 3 columns need 7 rows. The total drops the gap after the last row, 7 * 108 - 8 =
  // 748, but a block keeps the gap after each of its rows: 5 * 108 = 540, and 2 * 108 = 216 for
  // the short last one.
  const GridGeometry geometry(20, 800, 260, 100, 8);
  EXPECT_EQ(geometry.rows(), 7);
  EXPECT_EQ(geometry.rowStride(), 108);
  EXPECT_EQ(geometry.totalHeight(), 748);
  EXPECT_EQ(geometry.blockHeight(), 540);
  // Without a band every block is placed. The four numbers are the block's index, its top, its
  // first item and its item count; the last block holds only the 5 items left after 15.
  const QList<GridGeometry::PlacedBlock> blocks = geometry.place(std::nullopt);
  const QList<GridGeometry::PlacedBlock> expected = {{0, 0, 0, 15}, {1, 540, 15, 5}};
  EXPECT_EQ(blocks, expected);
  EXPECT_EQ(geometry.blockInnerHeight(blocks.at(1)), 216);

  // Only the blocks that meet the band.
  EXPECT_EQ(geometry.place(VisibleBand{540, 1080}),
            (QList<GridGeometry::PlacedBlock>{{1, 540, 15, 5}}));
  // Nothing before the width is known, and nothing for no items.
  EXPECT_TRUE(GridGeometry(20, 0, 260, 100, 8).place(std::nullopt).isEmpty());
  // With no rows the formula rows * stride - spacing would give -8, so the height has to stop at
  // 0.
  const GridGeometry empty(0, 800, 260, 100, 8);
  EXPECT_EQ(empty.rows(), 0);
  EXPECT_EQ(empty.totalHeight(), 0);
  EXPECT_TRUE(empty.place(std::nullopt).isEmpty());
  // Before the width is known the height is that of one column.
  EXPECT_EQ(GridGeometry(20, 0, 260, 100, 8).totalHeight(), 20 * 108 - 8);
}

TEST(GridGeometry, FindsTheCardUnderThePointer) {
  // The index is row * columns + column, each found by dividing by the stride: (280, 120) gives
  // column 1 (280 / 269.33) and row 1 (120 / 108), so 1 * 3 + 1 = 4. An index past the last item
  // must be turned down as well as a point outside the grid.
  const GridGeometry geometry(20, 800, 260, 100, 8);
  struct Case {
    QPointF at;
    std::optional<qsizetype> index;
  };
  const QList<Case> cases = {
      {{280, 120}, 4},            // row 1, column 1
      {{100, 700}, 18},           // row 6, column 0
      {{600, 700}, std::nullopt}, // index 20: past the last card of the short row
      {{265, 104}, 0},            // the spacing right of and below a card counts as that card
      {{10, 760}, std::nullopt},  // below the last row
      {{nan, 10}, std::nullopt},
      {{10, inf}, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(geometry.indexAt(c.at), c.index) << c.at.x() << "," << c.at.y();
  }
}

// Lengths the grid cannot divide by give one column, or nothing at all, and never an
// undefined conversion.
TEST(GridGeometry, GuardsAgainstUnusableLengths) {
  struct Case {
    double width, minWidth, rowHeight, spacing;
    bool usable;
  };
  // An unusable minimum width only affects the column count, so the grid falls back and stays
  // usable. A bad width, row height or spacing leaves no place to give any card, so the whole
  // geometry is unusable.
  const QList<Case> cases = {
      {800, -8, 100, 8, true},  // minWidth + spacing of 0: one column
      {800, -20, 100, 8, true}, // negative: one column
      {800, nan, 100, 8, true},
      {800, 1e-300, 100, 0, true}, // a column count beyond reason is
                                   // capped
      {inf, 260, 100, 8, false},
      {800, 260, -8, 8, false}, // rowHeight + spacing of 0
      {800, 260, -50, 8, false},
      {800, 260, nan, 8, false},
      {800, 260, 100, inf, false},
      {nan, 260, 100, 8, false},
  };
  for (const Case &c : cases) {
    const GridGeometry geometry(20, c.width, c.minWidth, c.rowHeight, c.spacing);
    EXPECT_EQ(geometry.isUsable(), c.usable) << c.minWidth << " " << c.rowHeight;
    // These two bounds hold for unusable geometry too, so a caller may read them without asking
    // isUsable() first.
    EXPECT_GE(geometry.columns(), 1);
    EXPECT_GE(geometry.totalHeight(), 0);
    if (!c.usable) {
      EXPECT_TRUE(geometry.place(std::nullopt).isEmpty());
      EXPECT_EQ(geometry.indexAt({10, 10}), std::nullopt);
    }
  }
  EXPECT_EQ(GridGeometry(20, 800, -8, 100, 8).columns(), 1);
  // 1e300 divided by a block height of 540 fits no integer type, so a band has to be limited to
  // the existing blocks before it is converted. A band beyond the end meets none, and one around
  // everything meets just the two that exist.
  EXPECT_TRUE(GridGeometry(20, 800, 260, 100, 8).place(VisibleBand{1e300, 2e300}).isEmpty());
  EXPECT_EQ(GridGeometry(20, 800, 260, 100, 8).place(VisibleBand{-1e300, 1e300}).size(), 2);
}

// A card that shows its item's number and whether it is hovered.
class Card final : public QWidget {
public:
  Card(int item, bool hovered) : item(item), hovered(hovered) {}
  int item;
  // Set when the card is built and later changed through the setHovered callback; a grid without
  // that callback has to build a new card to change it.
  bool hovered;
};

// The scroll area owns the grid once show() has run and deletes it with the fixture, so `grid` is
// a plain pointer that tests must not delete while the area still holds it.
class VirtualGridWidget : public test::WidgetsTest {
protected:
  // Each item equals its index, so the item numbers from hoveredCards() can be compared directly
  // with grid->hovered(). `made` counts every card built, which is how tests tell a reused card
  // from a new one.
  void makeGrid(bool tellHovered) {
    GridCards<int> cards;
    cards.make = [this](const int &item, bool hovered) {
      ++made;
      return new Card(item, hovered);
    };
    if (tellHovered) {
      cards.setHovered = [](QWidget *card, bool hovered) {
        static_cast<Card *>(card)->hovered = hovered;
      };
    }
    grid = new VirtualGrid<int>(260, 100, 8, cards);
    QList<int> items;
    for (int i = 0; i < 20; ++i) {
      items.append(i);
    }
    grid->setItems(items);
  }

  // Must follow makeGrid(). A failed assertion in here only leaves this helper, and the calling
  // test carries on.
  void show() {
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setWidget(grid);
    // With no frame and a vertical bar that is always there, adding the bar's own width leaves a
    // viewport of exactly 800, whatever the platform style. The positions expected in the tests
    // depend on that.
    area.resize(800 + area.verticalScrollBar()->sizeHint().width(), 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QCoreApplication::processEvents();
  }

  // Reads the flag in the cards themselves, so it shows whether the hover really reached them and
  // not just what the grid remembers. The casts hold because the make callback returns nothing but
  // Card.
  QList<int> hoveredCards() const {
    QList<int> hovered;
    for (qsizetype block : grid->builtBlocks()) {
      for (QWidget *w : grid->cards(block)) {
        if (static_cast<Card *>(w)->hovered) {
          hovered.append(static_cast<Card *>(w)->item);
        }
      }
    }
    return hovered;
  }

  QScrollArea area;
  VirtualGrid<int> *grid = nullptr;
  int made = 0;
};

TEST_F(VirtualGridWidget, BuildsCardsOnlyOnceTheWidthIsKnown) {
  makeGrid(true);
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(grid->builtBlocks().isEmpty());
  show();
  ASSERT_EQ(grid->width(), 800);
  EXPECT_EQ(grid->gridGeometry().columns(), 3);
  EXPECT_EQ(grid->heightForWidth(800), 748);
  // The band of 0 … 400 widened by a block on each side reaches both blocks.
  EXPECT_EQ(grid->builtBlocks(), (QList<qsizetype>{0, 1}));
  EXPECT_EQ(grid->cards(0).size(), 15);
  EXPECT_EQ(grid->cards(1).size(), 5);
  EXPECT_EQ(made, 20);
  // Card 4 starts at 784 / 3 + 8 = 269.33, which lands on pixel 269. Card 16 is the second in
  // block 1, so it has the same x and the block's top of 540 as its y.
  QWidget *card4 = grid->cardFor(4);
  ASSERT_NE(card4, nullptr);
  EXPECT_EQ(card4->mapTo(grid, QPoint(0, 0)), QPoint(269, 108));
  EXPECT_EQ(card4->height(), 100);
  EXPECT_EQ(grid->cardFor(16)->mapTo(grid, QPoint(0, 0)), QPoint(269, 540));
}

TEST_F(VirtualGridWidget, AMaximumCardWidthMovesTheBuiltCardsIntoTheMiddle) {
  makeGrid(true);
  show();
  grid->setMaxCardWidth(200);
  QCoreApplication::processEvents(); // the cards' layout applies their new frames
  EXPECT_EQ(grid->gridGeometry().columns(), 3);
  // Three cards of 200 and two gaps of 8: 616 in the middle of the grid.
  const int inset = (grid->width() - 616) / 2;
  // An inset of 0 would let the position checks below pass without any centring.
  EXPECT_GT(inset, 0);
  EXPECT_EQ(grid->cardFor(0)->mapTo(grid, QPoint(0, 0)), QPoint(inset, 0));
  EXPECT_EQ(grid->cardFor(4)->mapTo(grid, QPoint(0, 0)), QPoint(inset + 208, 108));
  EXPECT_EQ(grid->cardFor(4)->width(), 200);
  // 214 past the inset is 6 points into the second column, as columns repeat every 208, and 120 is
  // in the second row: 1 * 3 + 1 = 4.
  test::movePointer(grid, QPoint(inset + 214, 120));
  EXPECT_EQ(grid->hovered(), 4);
}

TEST_F(VirtualGridWidget, TellsTheCardUnderThePointer) {
  makeGrid(true);
  show();
  test::movePointer(grid, QPoint(280, 120));
  EXPECT_EQ(grid->hovered(), 4);
  EXPECT_EQ(hoveredCards(), QList<int>{4});
  // Over a card: still found by arithmetic.
  test::movePointer(grid->cardFor(7), QPoint(5, 5));
  EXPECT_EQ(grid->hovered(), 7);
  EXPECT_EQ(hoveredCards(), QList<int>{7});
  // Row 6, column 2 would be index 20, one past the last item, so the hover of card 7 has to be
  // cleared.
  test::movePointer(grid, QPoint(600, 700));
  EXPECT_FALSE(grid->hovered());
  EXPECT_TRUE(hoveredCards().isEmpty());
  EXPECT_EQ(made, 20); // told, not built again
}

TEST_F(VirtualGridWidget, RebuildsACardWhenItCannotBeTold) {
  makeGrid(false);
  show();
  QPointer<QWidget> before = grid->cardFor(4);
  test::movePointer(grid, QPoint(280, 120));
  // A widget released with deleteLater() lives until its DeferredDelete event is delivered.
  // Sending those events now lets the QPointer show whether the old card is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(before.isNull());
  auto *after = static_cast<Card *>(grid->cardFor(4));
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->hovered);
  EXPECT_EQ(made, 21);
  QCoreApplication::processEvents();
  EXPECT_EQ(after->mapTo(grid, QPoint(0, 0)), QPoint(269, 108));
}

TEST_F(VirtualGridWidget, ABandChangeClearsTheHover) {
  makeGrid(true);
  QList<int> items;
  for (int i = 0; i < 300; ++i) {
    items.append(i);
  }
  grid->setItems(items);
  show();
  EXPECT_EQ(grid->builtBlocks(), (QList<qsizetype>{0, 1}));
  test::movePointer(grid, QPoint(280, 120));
  ASSERT_EQ(grid->hovered(), 4);

  // A block on either side widens the band to 1160 … 2640. Block 0, with the hovered card 4, ends
  // at 540 and is dropped, so the hover has to go although the pointer has not moved.
  area.verticalScrollBar()->setValue(1700);
  EXPECT_FALSE(grid->hovered());
  EXPECT_TRUE(hoveredCards().isEmpty());
  // 1700 … 2100 and a block on either side: blocks 2 to 4; the first two are gone.
  EXPECT_EQ(grid->builtBlocks(), (QList<qsizetype>{2, 3, 4}));

  // New items at the end rebuild only the block they land in.
  QPointer<QWidget> kept = grid->cardFor(30);
  // The 300 items fill blocks 0 to 19 exactly, so index 300 opens block 20, far outside the band.
  // Card 30, the first of block 2, must stay the same object.
  items.append(300);
  grid->setItems(items);
  EXPECT_EQ(grid->cardFor(30), kept.data());
}

TEST_F(VirtualGridWidget, AChangedItemRebuildsOnlyItsCard) {
  makeGrid(true);
  show();
  QList<int> items = grid->items();
  QPointer<QWidget> before = grid->cardFor(5);
  QPointer<QWidget> neighbour = grid->cardFor(6);
  // 560 / 269.33 gives column 2 and 120 / 108 row 1, which is card 5: the item replaced below is
  // the hovered one.
  test::movePointer(grid, QPoint(560, 120));
  ASSERT_EQ(grid->hovered(), 5);
  items[5] = 105;
  made = 0;
  grid->setItems(items);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(grid->cardFor(6), neighbour.data());
  auto *after = static_cast<Card *>(grid->cardFor(5));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->item, 105);
  QCoreApplication::processEvents();
  // Column 2 starts at 2 * 269.33 = 538.67, which is rounded to 539 and not cut to 538.
  EXPECT_EQ(after->mapTo(grid, QPoint(0, 0)), QPoint(539, 108));

  // Fewer items: the last block is placed again and built anew, the first keeps its cards.
  items.resize(16);
  grid->setItems(items);
  EXPECT_EQ(grid->cardFor(6), neighbour.data());
  EXPECT_EQ(grid->cards(1).size(), 1);
}

TEST_F(VirtualGridWidget, CardsGlideToTheirNewPlacesAndTheOnesThatGoFadeOut) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    ThemeEnvironment::shared().setReduceMotion(reduced);
    GridCards<int> cards;
    cards.make = [](const int &item, bool hovered) { return new Card(item, hovered); };
    // The key follows an item from one index to another. Without it, removing the first item would
    // look like every item changing in place, with nothing to glide.
    cards.key = [](const int &item) { return QString::number(item); };
    grid = new VirtualGrid<int>(260, 100, 8, cards);
    grid->setGlide(Motion::glide(0.44));
    grid->setItems({0, 1, 2, 3, 4});
    show();
    const auto at = [&](qsizetype index) { return grid->cardFor(index)->mapTo(grid, QPoint()); };
    const QPoint second = at(1);
    const QPoint third = at(2);

    // Item 1 moves from index 1 to index 0, so the card now at index 0 has to start from the old
    // second place. Item 0 is the one that goes.
    grid->setItems({1, 2, 3, 4});
    const QList<QWidget *> fading = grid->findChildren<QWidget *>(QStringLiteral("fadeOver"));
    EXPECT_EQ(fading.size(), reduced ? 0 : 1) << "the card that goes";
    if (!reduced) {
      EXPECT_TRUE(grid->isGliding());
      EXPECT_EQ(at(0), second) << "starts where it stood";
      advance(0.1);
      EXPECT_LT(at(0).x(), second.x());
      EXPECT_GT(at(0).x(), 0);
      // Together with the 0.1 above this makes up the full 0.44 given to the glide.
      advance(0.34);
    }
    advance(0);
    EXPECT_FALSE(grid->isGliding());
    EXPECT_EQ(at(0), QPoint(0, 0));
    EXPECT_EQ(at(1), second);
    EXPECT_EQ(at(2), third);

    // A taller row: the second row glides down.
    const int below = at(3).y();
    // Index 3 is the first card of row 1, so its top moves from 100 + 8 = 108 to 120 + 8 = 128.
    grid->setRowHeight(120);
    if (!reduced) {
      advance(0.1);
      EXPECT_GT(at(3).y(), below);
      EXPECT_LT(at(3).y(), 128);
      advance(0.34);
    }
    advance(0);
    EXPECT_EQ(at(3).y(), 128);
    EXPECT_EQ(grid->cardFor(3)->height(), 120);
    // takeWidget() gives the grid back to the caller, so it has to be deleted here; the area is
    // then empty for the second pass.
    area.takeWidget();
    delete grid;
    grid = nullptr;
  }
}

// Only the two bad row heights make the geometry unusable. A minimum width of nan or -8 falls back
// to one column, so those two passes skip the last checks and just have to get through showing, a
// pointer move and a height of at least 0.
TEST_F(VirtualGridWidget, UnusableLengthsBuildNothing) {
  for (const auto &[minWidth, rowHeight] :
       QList<std::pair<double, double>>{{260, -8}, {260, nan}, {nan, 100}, {-8, 100}}) {
    GridCards<int> cards;
    cards.make = [](const int &item, bool hovered) { return new Card(item, hovered); };
    VirtualGrid<int> broken(minWidth, rowHeight, 8, cards);
    broken.setItems({1, 2, 3, 4});
    broken.resize(400, 300);
    broken.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&broken));
    test::movePointer(&broken, QPoint(20, 20));
    EXPECT_GE(broken.heightForWidth(400), 0);
    if (!broken.gridGeometry().isUsable()) {
      EXPECT_TRUE(broken.builtBlocks().isEmpty());
      EXPECT_FALSE(broken.hovered());
    }
  }
}

} // namespace virtualgridtest
} // namespace vto
