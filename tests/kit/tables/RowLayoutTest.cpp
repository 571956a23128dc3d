#include "tables/layouts/PlacedStack.h"
#include "tables/layouts/RowColumns.h"
#include "tables/layouts/VisibleBand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <limits>

namespace vto {
namespace rowlayouttest {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using Span = RowColumns::Span;

// A child that asks for a given size.
class Sized final : public QWidget {
public:
  explicit Sized(QSize size, QWidget *parent = nullptr) : QWidget(parent), size_(size) {}
  QSize sizeHint() const override { return size_; }

private:
  QSize size_;
};

// Trailing children take the widths of this list, or of their offer when smaller.
auto ownWidths(QList<double> widths) {
  return [widths](qsizetype i, std::optional<double> max) {
    return max ? std::min(*max, widths.value(i)) : widths.value(i);
  };
}

struct RowCase {
  const char *name;
  QList<RowColumn> columns;
  QList<double> trailingWidths;
  double right;
  double spacing;
  double padding;
  double reserve;
  QList<Span> expected;
};

TEST(RowColumns, PlacesTheWorkedCases) {
  const QList<RowCase> cases = {
      // 412 of budget, 188 after the minimums: one pass of 94 each; two spacings before the
      // trailing column.
      {"worked row",
       {RowColumn::fixed(100), RowColumn::flex(50, 150), RowColumn::flex(50),
        RowColumn::trailing()},
       {0, 0, 0, 60},
       500,
       8,
       10,
       0,
       {{10, 100}, {118, 144}, {270, 144}, {430, 60}}},
      // 200 left: 100 each, the first capped at 50; the second pass gives the rest to the other.
      {"capping",
       {RowColumn::flex(0, 50), RowColumn::flex(0)},
       {},
       216,
       8,
       0,
       0,
       {{0, 50}, {58, 150}}},
      {"trailing offered 120 takes its own 60",
       {RowColumn::trailing(120)},
       {60},
       500,
       8,
       10,
       0,
       {{430, 60}}},
      {"trailing offered 120 takes at most 120",
       {RowColumn::trailing(120)},
       {200},
       500,
       8,
       10,
       0,
       {{370, 120}}},
      {"reserve without a reserved child leaves the slot empty",
       {RowColumn::trailing()},
       {60},
       500,
       8,
       10,
       20,
       {{402, 60}}},
      {"reserved children share the slot",
       {RowColumn::fixed(40), RowColumn::reserved(), RowColumn::reserved()},
       {},
       500,
       8,
       10,
       20,
       {{10, 40}, {470, 20}, {470, 20}}},
      {"a zero reserve still places a reserved child at the right end",
       {RowColumn::reserved()},
       {},
       500,
       8,
       10,
       0,
       {{490, 0}}},
      // Nothing shrinks: the flexible columns stay at their minimum and the row overflows.
      {"overflow",
       {RowColumn::fixed(300), RowColumn::flex(200, 400), RowColumn::trailing()},
       {0, 0, 80},
       500,
       8,
       10,
       0,
       {{10, 300}, {318, 200}, {410, 80}}},
      {"no flexible column leaves one spacing free",
       {RowColumn::fixed(100)},
       {},
       500,
       8,
       10,
       0,
       {{10, 100}}},
  };
  for (const RowCase &c : cases) {
    EXPECT_EQ(RowColumns::place(c.columns, ownWidths(c.trailingWidths), 0, c.right, c.spacing,
                                c.padding, c.reserve),
              c.expected)
        << c.name;
  }
}

TEST(RowColumns, LaysWidgetsOutCentredInTheRowHeight) {
  QWidget row;
  auto *layout = new RowColumns(8, 10, 0, &row);
  auto *first = new Sized({80, 20});
  rowColumn(first, RowColumn::fixed(100));
  auto *undeclared = new Sized({30, 20}); // a zero-width fixed column that costs one spacing
  auto *name = new Sized({80, 20});
  rowColumn(name, RowColumn::flex(50));
  auto *tall = new Sized({60, 60}); // a child taller than the row is offered the row's height
  tall->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  rowColumn(tall, RowColumn::trailing());
  for (QWidget *w : {first, undeclared, name, tall}) {
    layout->addWidget(w);
  }
  row.resize(500, 36);
  row.show();
  layout->activate();

  EXPECT_EQ(first->geometry(), QRect(10, 8, 100, 20));
  EXPECT_EQ(undeclared->geometry().x(), 118);
  EXPECT_EQ(undeclared->geometry().width(), 0);
  // 500 − 10 − 60 − 8 = 422 for the trailing cursor; 412 − 108 − 8 − 58 = 238 to share.
  EXPECT_EQ(name->geometry(), QRect(126, 8, 288, 20));
  EXPECT_EQ(tall->geometry(), QRect(430, 0, 60, 36));

  // The row asks for no size of its own: an unspecified proposal gives 0 × 0.
  EXPECT_EQ(layout->sizeHint(), QSize(0, 0));
  EXPECT_EQ(layout->minimumSize(), QSize(0, 0));

  // A hidden child takes no column.
  first->hide();
  layout->activate();
  EXPECT_EQ(undeclared->geometry().x(), 10);
}

// Lengths that are not finite, or nonsense widths, never reach an undefined conversion.
TEST(RowColumns, SurvivesLengthsThatAreNotFinite) {
  const QList<RowColumn> columns = {RowColumn::fixed(nan),     RowColumn::flex(nan, nan),
                                    RowColumn::flex(-20, inf), RowColumn::trailing(nan),
                                    RowColumn::trailing(inf),  RowColumn::reserved()};
  const auto measure = [](qsizetype, std::optional<double>) { return nan; };
  for (const double length : {nan, inf, -inf, 0.0, -5.0, 1e300}) {
    const QList<Span> spans = RowColumns::place(columns, measure, 0, 500, length, length, length);
    ASSERT_EQ(spans.size(), columns.size());
    for (const Span &span : spans) {
      EXPECT_TRUE(std::isfinite(span.x) && std::isfinite(span.width)) << length;
    }
  }

  QWidget row;
  auto *layout = new RowColumns(nan, inf, nan, &row);
  for (const RowColumn &column : columns) {
    auto *child = new Sized({40, 20});
    rowColumn(child, column);
    layout->addWidget(child);
  }
  row.resize(300, 30);
  row.show();
  layout->activate();
  for (QWidget *child : row.findChildren<QWidget *>()) {
    EXPECT_GE(child->width(), 0);
  }
}

TEST(PlacedStack, PlacesChildrenAtTheirFrames) {
  QWidget stack;
  auto *layout = new PlacedStack(300, &stack);
  auto *plain = new QWidget; // no frame: top-left, full width, 0 high
  auto *wide = new QWidget;
  setPlacedFrame(wide, {5, 40, std::nullopt, 36});
  auto *cell = new QWidget;
  setPlacedFrame(cell, {120, 76, 90, 36});
  for (QWidget *w : {plain, wide, cell}) {
    layout->addWidget(w);
  }
  stack.resize(400, 300);
  stack.show();
  layout->activate();

  EXPECT_EQ(placedFrameOf(plain), PlacedFrame{});
  EXPECT_EQ(plain->geometry(), QRect(0, 0, 400, 0));
  EXPECT_EQ(wide->geometry(), QRect(5, 40, 400, 36));
  EXPECT_EQ(cell->geometry(), QRect(120, 76, 90, 36));
  // Any width, its own height.
  EXPECT_EQ(layout->sizeHint(), QSize(0, 300));

  // A new frame moves the child at the next layout pass.
  setPlacedFrame(cell, {0, 0, 10, 10});
  QCoreApplication::processEvents();
  EXPECT_EQ(cell->geometry(), QRect(0, 0, 10, 10));

  // Frames that are not finite place the child somewhere harmless.
  setPlacedFrame(cell, {nan, inf, -inf, nan});
  layout->activate();
  QCoreApplication::processEvents();
  EXPECT_GE(cell->width(), 0);
  EXPECT_GE(cell->height(), 0);
}

TEST(VisibleBand, WidensTheVisibleRectangleToWholeSteps) {
  struct Case {
    QRectF visible;
    double step;
    std::optional<double> margin;
    std::optional<VisibleBand> band;
  };
  const QList<Case> cases = {
      {QRectF(0, 100, 800, 600), 108, 288, VisibleBand{-216, 1080}},
      {QRectF(0, 0, 800, 500), 100, std::nullopt, VisibleBand{-100, 600}},
      {QRectF(0, 216, 800, 432), 108, 0, VisibleBand{216, 648}},
      // No usable step or length: no band.
      {QRectF(0, 0, 800, 500), 0, std::nullopt, std::nullopt},
      {QRectF(0, 0, 800, 500), -36, std::nullopt, std::nullopt},
      {QRectF(0, 0, 800, 500), nan, std::nullopt, std::nullopt},
      {QRectF(0, 0, 800, 500), inf, std::nullopt, std::nullopt},
      {QRectF(0, 0, 800, 500), 100, nan, std::nullopt},
      {QRectF(0, 0, 800, 500), 100, inf, std::nullopt},
      {QRectF(0, nan, 800, 500), 100, std::nullopt, std::nullopt},
      {QRectF(0, 0, 800, inf), 100, std::nullopt, std::nullopt},
      {QRectF(0, 0, 800, 500), 1e-320, std::nullopt, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(VisibleBand::around(c.visible, c.step, c.margin), c.band)
        << c.visible.y() << " step " << c.step;
  }
}

TEST(VisibleBand, ReportsEachNewBandAsTheViewScrolls) {
  QScrollArea area;
  area.setFrameShape(QFrame::NoFrame);
  area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area.resize(400, 600);
  auto *holder = new QWidget;
  holder->setFixedSize(400, 6000);
  auto *view = new QWidget(holder); // nested below the scrolled widget
  view->setGeometry(0, 1000, 400, 5000);
  area.setWidget(holder);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

  QList<VisibleBand> reports;
  auto *reporter =
      onVisibleBand(view, 100, std::nullopt, [&](VisibleBand band) { reports.append(band); });
  // The visible part lies 1000 above the view: −1000 … −400, one step more on each side.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports.last(), (VisibleBand{-1100, -300}));

  area.verticalScrollBar()->setValue(1030);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports.last(), (VisibleBand{-100, 800}));
  EXPECT_EQ(reporter->visibleRect().top(), 30);
  EXPECT_EQ(reporter->visibleRect().height(), 600);

  // Within the same steps nothing is reported.
  area.verticalScrollBar()->setValue(1060);
  EXPECT_EQ(reports.size(), 2);

  // A taller viewport shows more.
  area.resize(400, 800);
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.last(), (VisibleBand{-100, 1000}));

  // Outside any scroll area the whole view is visible.
  QWidget loose;
  loose.resize(300, 500);
  std::optional<VisibleBand> band;
  onVisibleBand(&loose, 100, std::nullopt, [&](VisibleBand b) { band = b; });
  EXPECT_EQ(band, (VisibleBand{-100, 600}));
}

} // namespace rowlayouttest
} // namespace vto
