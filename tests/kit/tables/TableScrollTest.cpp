#include "TableTestSupport.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

namespace vto {
namespace tablescrolltest {

using test::Lead;

// A window filled by a table of 300 leads in a rounded card: names, a status with a pulsing
// dot on every third row, and counts, with the scroll indicator at its edge.
class TableScrollTest : public test::TablesTest {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(640, 420);
    table = new VtoTable<Lead>(columns(), window.get(), clock);
    table->setGeometry(QRect(QPoint(0, 0), window->size()));
    table->setRowHeight(44);
    table->setSort(std::nullopt);
    table->setRows(test::leads(300));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(tiles(), nullptr);
    tiles()->setManualFrames(true);
    settle();
  }

  void TearDown() override {
    window.reset();
    QCoreApplication::processEvents();
    TablesTest::TearDown();
  }

  static QList<VtoColumn<Lead>> columns() {
    QList<VtoColumn<Lead>> out = test::leadColumns();
    out.append(test::liveColumn());
    return out;
  }

  TileList *tiles() const { return table->tileList(); }

  // Lets the rows in view be built and their entrance end.
  void settle() {
    for (int i = 0; i < 40; ++i) {
      advance(1.0 / 30);
      tiles()->frame();
    }
    QCoreApplication::processEvents();
  }

  // What the window's own surface holds after its last frame, and the window drawn anew.
  QImage shown() const {
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
  }
  QImage drawnAnew() const {
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  // Where the two pictures differ, as one rectangle; empty when they are the same.
  static QRect difference(const QImage &a, const QImage &b) {
    if (a.size() != b.size()) {
      return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    }
    QRect out;
    for (int y = 0; y < a.height(); ++y) {
      const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
      const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
      for (int x = 0; x < a.width(); ++x) {
        if (lineA[x] != lineB[x]) {
          out |= QRect(x, y, 1, 1);
        }
      }
    }
    return out;
  }

  static std::string describe(const QRect &rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
  }

  std::unique_ptr<QWidget> window;
  VtoTable<Lead> *table = nullptr;
};

// A scroll step moves the pixels already drawn and paints only some of the window again: what
// the window then holds is what drawing it whole gives, down and up, by steps shorter and
// longer than the band of the rounded corners, to the end and back, and sideways in a window
// narrower than the rows, where the horizontal bar shares that band.
TEST_F(TableScrollTest, AfterEachStepTheWindowHoldsWhatDrawingItWholeGives) {
  struct Case {
    const char *name;
    int width;
    std::vector<QPoint> steps;
  };
  std::vector<QPoint> down;
  for (const int step : {37, 37,  5,   1,   9,    14, 15,   16, 60,  130,   600, -37, -5,
                         -1, -14, -16, -60, -400, 37, 4000, -3, -37, 25000, -44, -1}) {
    down.emplace_back(0, step);
  }
  const std::vector<Case> cases = {
      {"down and up", 640, down},
      {"sideways",
       420,
       {{30, 0}, {0, 37}, {5, 5}, {-7, 0}, {0, -37}, {0, 5}, {40, -5}, {-68, 44}, {0, -1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    window->resize(c.width, 420);
    table->setGeometry(QRect(QPoint(0, 0), window->size()));
    settle();
    QScrollBar *vertical = tiles()->verticalScrollBar();
    QScrollBar *horizontal = tiles()->horizontalScrollBar();
    ASSERT_GT(vertical->maximum(), 2000);
    ASSERT_EQ(horizontal->maximum() > 0, c.width < 600);
    for (const QPoint step : c.steps) {
      SCOPED_TRACE(describe(QRect(step, QSize())));
      horizontal->setValue(horizontal->value() + step.x());
      vertical->setValue(vertical->value() + step.y());
      QCoreApplication::processEvents();
      const QRect stepped = difference(shown(), drawnAnew());
      EXPECT_TRUE(stepped.isEmpty()) << "right after the step, the pixels in " << describe(stepped);
      // The rows the step uncovered are built, and repaint in place.
      tiles()->frame();
      QCoreApplication::processEvents();
      const QRect built = difference(shown(), drawnAnew());
      EXPECT_TRUE(built.isEmpty()) << "once the rows are built, the pixels in " << describe(built);
    }
    EXPECT_GT(vertical->value(), 0);
  }
}

// Each frame of the pulsing dots repaints only their strip, where rows alike share one picture
// of the frame: what the window then holds is what drawing it whole gives, at one moment of
// the pulse and another, with a row selected or under the pointer among rows alike, after a
// row's dot has stopped and started again, with a ring over digits that differ, and in the dark
// scheme.
TEST_F(TableScrollTest, EachFrameOfTheDotsHoldsWhatDrawingTheWindowWholeGives) {
  QList<Lead> rows = test::leads(300);
  struct Case {
    const char *name;
    std::function<void()> apply;
  };
  const QPoint overRow3 = tiles()->rowRect(3).center();
  const std::vector<Case> cases = {
      {"as built", [] {}},
      {"a row selected",
       [&] { table->setIsSelected([](const Lead &lead) { return lead.id == "l6"; }); }},
      {"a row under the pointer", [&] { QTest::mouseMove(tiles()->viewport(), overRow3); }},
      {"a dot stopped",
       [&] {
         rows[9].status = QStringLiteral("Paused");
         table->setRows(rows);
       }},
      {"the dot started again",
       [&] {
         rows[9].status = QStringLiteral("Active");
         table->setRows(rows);
       }},
      {"a ring reaching over digits that differ from row to row",
       [&] {
         QList<VtoColumn<Lead>> wide = test::leadColumns();
         wide.append(VtoColumn<Lead>(
             QStringLiteral("ring"), QString(), ColumnWidth::fixed(90), ColumnAlign::start, 0.2,
             [](CellBuilder &cell, const Lead &lead) {
               cell.add(CellCustom{QStringLiteral("dot"), QSizeF(6, 6),
                                   [](QPainter &p, const QRectF &r, ColorScheme scheme, bool) {
                                     p.fillRect(r, Palette::success.resolved(scheme));
                                   }});
               cell.animate(PieceMotion::pulse(QPointF(3, 3), 14, Palette::success));
               cell.num(qint64(lead.sent) % 9 + 1);
             }));
         table->setColumns(wide);
       }},
      {"dark", [] { ThemeEnvironment::shared().setPreferredScheme(ColorScheme::dark); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.apply();
    QCoreApplication::processEvents();
    tiles()->frame();
    ASSERT_TRUE(tiles()->isAnimating());
    // The first frame makes the rows' still strips, the later ones copy the shared pictures.
    for (const double by : {1.0 / 60, 1.0 / 60, 0.2, 0.45}) {
      advance(by);
      const QRect differs = difference(shown(), drawnAnew());
      EXPECT_TRUE(differs.isEmpty()) << "after " << by << " s, the pixels in " << describe(differs);
    }
  }
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
}

} // namespace tablescrolltest
} // namespace vto
