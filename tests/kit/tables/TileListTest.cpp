#include "TableTestSupport.h"

#include "tables/table/TileList.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <limits>
#include <map>

namespace vto {
namespace tilelisttest {

// A row that fills itself with a colour of its own, counting how often it is prepared.
class SwatchCell final : public TileCell {
public:
  SwatchCell(QColor color, int *prepared) : color_(color), prepared_(prepared) {}

  bool equals(const TileCell &other) const override {
    const auto *cell = dynamic_cast<const SwatchCell *>(&other);
    return cell != nullptr && cell->color_ == color_;
  }

  std::unique_ptr<TilePaint> prepare(ColorScheme scheme) const override {
    ++*prepared_;
    struct Paint final : TilePaint {
      QColor color;
      void paint(QPainter &painter, const QRectF &row, bool lit, const QRect &) const override {
        painter.fillRect(row, lit ? color.darker(150) : color);
      }
    };
    auto paint = std::make_unique<Paint>();
    paint->color = scheme == ColorScheme::dark ? color_.darker(200) : color_;
    return paint;
  }

private:
  QColor color_;
  int *prepared_;
};

// Records the region of every paint of a widget.
class PaintSpy final : public QObject {
public:
  explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
  std::vector<QRegion> regions;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      regions.push_back(static_cast<QPaintEvent *>(event)->region());
    }
    return false;
  }
};

// A 400 × 300 list of 20-point rows stepped frame by frame on the test's own time line.
class TileListTest : public test::TablesTest {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    list = std::make_unique<TileList>();
    list->setManualFrames(true);
    list->setTimeSource([this] { return now; });
    list->resize(400, 300);
    list->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    list.reset();
    TablesTest::TearDown();
  }

  QStringList keys(int count, const QString &prefix = QStringLiteral("k")) const {
    QStringList out;
    for (int i = 0; i < count; ++i) {
      out.append(prefix + QString::number(i));
    }
    return out;
  }

  TileList::Inputs inputs(QStringList rowKeys) {
    TileList::Inputs in;
    in.keys = std::move(rowKeys);
    in.rowHeight = 20;
    in.contentWidth = 400;
    in.placeholder = [](QPainter &painter, const QRectF &row, ColorScheme) {
      painter.fillRect(row.adjusted(10, 5, -200, -5), QColor(200, 200, 200));
    };
    in.cell = [this](int row) -> std::shared_ptr<const TileCell> {
      built.push_back(row);
      if (slowRows.contains(row)) {
        now += 0.05;
      }
      const auto color = colors.find(row);
      return std::make_shared<SwatchCell>(
          color != colors.end() ? color->second : QColor::fromHsv(row % 360, 120, 230), &prepared);
    };
    in.moved = [this](const TileMove &move) { moves.push_back(move); };
    in.pointer = [this](std::optional<double> y, bool scrolling) {
      pointers.push_back({y, scrolling});
    };
    return in;
  }

  // Scrolls to `y` as a scroll step at the current time.
  void scrollTo(int y) { list->verticalScrollBar()->setValue(y); }

  // Frames until the link pauses, at most `limit`; how many it took.
  int settle(int limit = 200) {
    int frames = 0;
    while (list->isLinkRunning() && frames < limit) {
      now += 1.0 / 60;
      list->frame();
      ++frames;
    }
    return frames;
  }

  std::unique_ptr<TileList> list;
  double now = 100;
  int prepared = 0;
  std::vector<int> built;
  std::map<int, QColor> colors;
  QSet<int> slowRows;
  std::vector<TileMove> moves;
  std::vector<std::pair<std::optional<double>, bool>> pointers;
};

TEST_F(TileListTest, TheUpdatePassBuildsTheRowsInView) {
  list->setInputs(inputs(keys(1000)));
  EXPECT_EQ(list->visibleRows(), (std::pair{0, 15}));
  EXPECT_EQ(list->liveTileCount(), 15);
  EXPECT_EQ(built, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_TRUE(list->isLinkRunning());
  EXPECT_DOUBLE_EQ(list->contentHeight(), 20000);
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 19700);
}

TEST_F(TileListTest, TheWorkLoopBuildsAheadThenPauses) {
  list->setInputs(inputs(keys(1000)));
  // Ahead: two viewports below; nothing behind the top.
  const std::vector<int> backlog = list->backlog();
  ASSERT_EQ(backlog.size(), 30u);
  EXPECT_EQ(backlog.front(), 15);
  EXPECT_EQ(backlog.back(), 44);
  EXPECT_FALSE(list->hasPlaceholderPicture());
  list->frame(); // idle: everything fits in one frame on this time line
  EXPECT_EQ(list->liveTileCount(), 45);
  EXPECT_TRUE(list->hasPlaceholderPicture());
  EXPECT_FALSE(list->isLinkRunning());
  // Any scroll wakes it.
  now += 0.5;
  scrollTo(100);
  EXPECT_TRUE(list->isLinkRunning());
}

TEST_F(TileListTest, BuildsCentreOutAroundWhereTheViewIsGoing) {
  list->setInputs(inputs(keys(1000)));
  list->frame();
  // A fling: fast enough that the update pass builds nothing and the pointer counts outside.
  now += 0.01;
  scrollTo(1000);
  now += 0.01;
  scrollTo(2000);
  ASSERT_GT(list->speed(), 3000);
  built.clear();
  list->setInputs(inputs(keys(1000, QStringLiteral("n"))));
  EXPECT_TRUE(built.empty());
  const std::vector<int> backlog = list->backlog();
  // The near band runs from the top now to where the view will be in 25 ms, plus a view.
  const double ahead = list->speed() * 0.025;
  const int first = 2000 / 20;
  const int end = int(std::ceil((2000 + ahead + 300) / 20));
  const int middle = first + (end - first) / 2;
  ASSERT_GE(backlog.size(), 4u);
  EXPECT_EQ(backlog[0], middle);
  EXPECT_EQ(backlog[1], middle - 1);
  EXPECT_EQ(backlog[2], middle + 1);
  EXPECT_EQ(backlog[3], middle - 2);
}

TEST_F(TileListTest, KeepsTilesUnderTheCapAndReusesRetiredOnes) {
  list->setInputs(inputs(keys(1000)));
  EXPECT_EQ(list->tileCap(), int((300 * 2.5 + 2000) / 20));
  for (int y = 0; y <= 6000; y += 100) {
    now += 0.2;
    scrollTo(y);
    settle();
    ASSERT_LE(list->liveTileCount(), list->tileCap());
  }
  EXPECT_EQ(list->liveTileCount(), list->tileCap());
  EXPECT_EQ(list->pooledTileCount(), 0);
  EXPECT_FALSE(list->hasTile(QStringLiteral("k0"))); // farthest from the view: recycled
  EXPECT_TRUE(list->hasTile(QStringLiteral("k300")));

  // Rows that go away leave their tiles to the pool; new rows take them back.
  QStringList fewer = keys(1000);
  fewer.erase(fewer.begin() + 290, fewer.begin() + 320);
  list->setInputs(inputs(fewer));
  const int live = list->liveTileCount();
  const int pooled = list->pooledTileCount();
  EXPECT_GT(pooled, 0);
  now += 0.2;
  scrollTo(0);
  settle();
  EXPECT_EQ(list->liveTileCount() + list->pooledTileCount(), live + pooled); // none made
  EXPECT_LT(list->pooledTileCount(), pooled);
}

TEST_F(TileListTest, AnUnchangedUpdateRebuildsNothing) {
  list->setInputs(inputs(keys(100)));
  settle();
  const int before = prepared;
  list->setInputs(inputs(keys(100)));
  settle();
  EXPECT_EQ(prepared, before);
  // One visible row changes: only it is made again.
  colors[3] = Qt::red;
  list->setInputs(inputs(keys(100)));
  EXPECT_EQ(prepared, before + 1);
}

TEST_F(TileListTest, TheDisplayLinkPausesOnceIdle) {
  list->setInputs(inputs(keys(1000)));
  now += 0.01;
  scrollTo(200);
  now += 0.01;
  list->frame(); // moving: keeps running
  EXPECT_TRUE(list->isMoving());
  EXPECT_TRUE(list->isLinkRunning());
  now += 0.1;
  list->frame(); // the first idle frame finds nothing left
  EXPECT_FALSE(list->isMoving());
  EXPECT_FALSE(list->isLinkRunning());
  EXPECT_DOUBLE_EQ(list->speed(), 0);
  list->setInputs(inputs(keys(1001)));
  EXPECT_TRUE(list->isLinkRunning());
}

TEST_F(TileListTest, RecoversFromSlowRows) {
  // Every row takes 50 ms to build: far beyond any frame's budget.
  for (int i = 0; i < 60; ++i) {
    slowRows.insert(i);
  }
  list->setInputs(inputs(keys(60)));
  const int frames = settle(500);
  EXPECT_FALSE(list->isLinkRunning()) << frames << " frames";
  EXPECT_TRUE(list->backlog().empty());
  EXPECT_LE(list->rowCost(), 0.008 + 1e-9);
  // One slow row alone does not hold the others back for long.
  slowRows = {200};
  list->setInputs(inputs(keys(400)));
  now += 1;
  scrollTo(3000);
  EXPECT_LE(settle(500), 60);
}

TEST_F(TileListTest, ThePlaceholderComesWithTheFirstIdleFrame) {
  list->setInputs(inputs(keys(1000)));
  now += 0.01;
  scrollTo(4000);
  list->frame();
  EXPECT_FALSE(list->hasPlaceholderPicture());
  now += 0.11;
  list->frame();
  EXPECT_TRUE(list->hasPlaceholderPicture());
}

TEST_F(TileListTest, ReportsMovesAndTheEnd) {
  list->setInputs(inputs(keys(10))); // 200 high in 300: fits
  QCoreApplication::processEvents();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(moves[0].atEnd());
  EXPECT_DOUBLE_EQ(moves[0].contentHeight, 200);
  // The same height again: no report; a new height: one.
  list->setInputs(inputs(keys(10)));
  QCoreApplication::processEvents();
  EXPECT_EQ(moves.size(), 1u);
  list->setInputs(inputs(keys(100)));
  QCoreApplication::processEvents();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_FALSE(moves[1].atEnd());
  now += 0.05;
  scrollTo(1700);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_DOUBLE_EQ(moves[2].y, 1700);
  EXPECT_TRUE(moves[2].atEnd());
  EXPECT_GT(moves[2].speed, 0);
}

TEST_F(TileListTest, BringsARowIntoView) {
  TileList::Inputs in = inputs(keys(1000));
  in.headerHeight = 32;
  in.reveal = QStringLiteral("k100");
  list->setInputs(in);
  QCoreApplication::processEvents();
  for (int i = 0; i < 10; ++i) {
    now += 0.02;
    list->frame();
  }
  // Below the view: its bottom lands at the view's bottom.
  EXPECT_EQ(list->scrollOffset().y(), 32 + 101 * 20 - 300);
  // Above the view: just under the header.
  in.reveal = QStringLiteral("k10");
  list->setInputs(in);
  QCoreApplication::processEvents();
  for (int i = 0; i < 10; ++i) {
    now += 0.02;
    list->frame();
  }
  EXPECT_EQ(list->scrollOffset().y(), 10 * 20);
  // The same key again, or one not listed: no scroll.
  scrollTo(900);
  list->setInputs(in);
  in.reveal = QStringLiteral("missing");
  list->setInputs(in);
  QCoreApplication::processEvents();
  for (int i = 0; i < 10; ++i) {
    now += 0.02;
    list->frame();
  }
  EXPECT_EQ(list->scrollOffset().y(), 900);
}

TEST_F(TileListTest, RevealNeverScrollsAboveTheTop) {
  ThemeEnvironment::shared().setReduceMotion(true);
  TileList::Inputs in = inputs(keys(1000));
  in.headerHeight = 32;
  list->setInputs(in);
  scrollTo(500);
  in.reveal = QStringLiteral("k0");
  list->setInputs(in);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->scrollOffset().y(), 0);
}

TEST_F(TileListTest, TracksThePointerAndTheRowsMovingUnderIt) {
  list->setInputs(inputs(keys(1000)));
  test::movePointer(list->viewport(), QPoint(100, 50));
  EXPECT_EQ(list->litKey(), QStringLiteral("k2"));
  ASSERT_FALSE(pointers.empty());
  EXPECT_EQ(pointers.back(), (std::pair{std::optional<double>(50), false}));
  // A scroll step under the still pointer: the lit row follows, reported as scrolling.
  now += 0.05;
  scrollTo(40);
  EXPECT_EQ(list->litKey(), QStringLiteral("k4"));
  EXPECT_EQ(pointers.back(), (std::pair{std::optional<double>(90), true}));
  // The first idle frame reports once more, not scrolling.
  now += 0.11;
  list->frame();
  EXPECT_EQ(pointers.back(), (std::pair{std::optional<double>(90), false}));
  // A fling treats the pointer as outside.
  now += 0.01;
  scrollTo(2000);
  EXPECT_EQ(list->litKey(), std::nullopt);
  EXPECT_EQ(pointers.back(), (std::pair{std::optional<double>(), true}));
}

TEST_F(TileListTest, SwitchingSchemeRebuildsTilesAndThePlaceholder) {
  list->setInputs(inputs(keys(1000)));
  settle();
  const int live = list->liveTileCount();
  const int before = prepared;
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark);
  EXPECT_EQ(prepared, before + 15); // the rows in view at once
  settle();
  EXPECT_EQ(prepared, before + live); // the rest over the idle frames
  const QImage dark = test::render(list.get());
  EXPECT_EQ(dark.pixel(5, 5), QColor::fromHsv(0, 120, 230).darker(200).rgb());
}

TEST_F(TileListTest, RepeatedKeysStillPaintTheirRows) {
  colors[0] = Qt::red;
  colors[1] = Qt::green;
  colors[2] = Qt::blue;
  list->setInputs(inputs({"a", "b", "a"}));
  settle();
  EXPECT_EQ(list->liveTileCount(), 2);
  const QImage image = test::render(list.get());
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(5, 25), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(5, 45), QColor(Qt::blue));

  // Rows appended after them, one repeating a key above: it too paints from its own cell, and
  // a reveal of the repeated key goes to the first row with it.
  colors[3] = Qt::yellow;
  colors[4] = Qt::cyan;
  QStringList more{"a", "b", "a", "b", "c"};
  for (int i = 5; i < 40; ++i) {
    more.append(QStringLiteral("k%1").arg(i));
  }
  TileList::Inputs appended = inputs(more);
  appended.keptKeys = 3;
  list->setInputs(appended);
  settle();
  const QImage after = test::render(list.get());
  EXPECT_EQ(after.pixelColor(5, 25), QColor(Qt::green));
  EXPECT_EQ(after.pixelColor(5, 65), QColor(Qt::yellow));
  EXPECT_EQ(after.pixelColor(5, 85), QColor(Qt::cyan));
  scrollTo(400);
  appended.reveal = QStringLiteral("b");
  list->setInputs(appended);
  QCoreApplication::processEvents();
  for (int i = 0; i < 10; ++i) {
    now += 0.02;
    list->frame();
  }
  EXPECT_EQ(list->scrollOffset().y(), 20);
}

TEST_F(TileListTest, EdgeGeometry) {
  TileList::Inputs in = inputs({});
  in.headerHeight = 32;
  in.footerHeight = 72;
  list->setInputs(in);
  EXPECT_DOUBLE_EQ(list->contentHeight(), 104);
  EXPECT_EQ(list->visibleRows(), (std::pair{0, 0}));
  for (const double bad : {0.0, -20.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
    in = inputs(keys(50));
    in.rowHeight = bad;
    list->setInputs(in);
    EXPECT_EQ(list->visibleRows(), (std::pair{0, 0})) << bad;
    EXPECT_EQ(list->liveTileCount(), 0) << bad;
    EXPECT_TRUE(list->backlog().empty());
  }
  // Rows far taller than any screen: drawn at a height whose pixels can still be counted.
  in = inputs(keys(1000));
  in.rowHeight = 1e300;
  in.contentWidth = std::numeric_limits<double>::infinity();
  list->setInputs(in);
  EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  // Half a point wider than the view: no sideways scrolling.
  in = inputs(keys(50));
  in.contentWidth = list->viewport()->width() + 0.5;
  list->setInputs(in);
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

TEST_F(TileListTest, AScrollStepPaintsOnlyWhatItUncovers) {
  QCursor::setPos(QPoint(-500, -500)); // away from the rows: no hover to repaint
  list->setInputs(inputs(keys(1000)));
  settle();
  test::render(list.get());
  PaintSpy spy(list->viewport());
  now += 0.5;
  scrollTo(20);
  QCoreApplication::processEvents();
  QRegion painted;
  for (const QRegion &region : spy.regions) {
    painted += region;
  }
  ASSERT_FALSE(painted.isEmpty());
  // The uncovered row at the bottom and the band of the scroll indicator, not the rest.
  qint64 area = 0;
  for (const QRect &rect : painted) {
    area += qint64(rect.width()) * rect.height();
  }
  EXPECT_LE(area, 400 * 20 + 10 * 300);
}

TEST_F(TileListTest, PlacedRowsRiseUnlessMotionIsReduced) {
  TileList::Inputs in = inputs(keys(50));
  colors[0] = Qt::red;
  in.rise = [](int row) { return row < 16 ? std::optional(row) : std::nullopt; };
  list->setInputs(in);
  QImage image = test::render(list.get());
  EXPECT_NE(image.pixelColor(5, 5), QColor(Qt::red)); // not begun
  now += 0.3;
  list->frame();
  image = test::render(list.get());
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
  settle();
  EXPECT_FALSE(list->isLinkRunning());

  ThemeEnvironment::shared().setReduceMotion(true);
  auto other = inputs(keys(50, QStringLiteral("r")));
  other.rise = in.rise;
  list->setInputs(other);
  image = test::render(list.get());
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
}

} // namespace tilelisttest
} // namespace vto
