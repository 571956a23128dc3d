#include "WidgetsTestSupport.h"

#include "design/foundation/Palette.h"
#include "overlays/widgets/Chart.h"
#include "overlays/widgets/MetricsChart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {
namespace metricscharttest {

using Tracking = MetricsChart::Tracking;

MetricDay day(const QString &key, qint64 sent, std::optional<qint64> opens, qint64 replies,
              std::optional<qint64> clicks) {
  return MetricDay{key, sent, std::nullopt, opens, clicks, replies, std::nullopt};
}

// `count` days from 2026-01-01 with varied counts.
QList<MetricDay> days(int count) {
  QList<MetricDay> result;
  QDate date(2026, 1, 1);
  for (int i = 0; i < count; ++i) {
    const qint64 sent = 40 + (i * 37) % 90;
    result.append(day(date.addDays(i).toString(Qt::ISODate), sent, sent / 2 + (i % 7), (i * 13) % 9,
                      (i * 5) % 6));
  }
  return result;
}

// The largest difference of one channel between two pictures of the same size.
int furthestApart(const QImage &a, const QImage &b) {
  int furthest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      furthest = std::max({furthest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return furthest;
}

const QSet<Series> all{Series::sent, Series::opens, Series::replies, Series::clicks};

// --- Nice steps and the value axis -----------------------------------------------------------

TEST(ChartNice, RoundsUpToOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double x;
    double step;
  } cases[] = {{0, 1},       {-3, 1},    {std::numeric_limits<double>::quiet_NaN(), 1},
               {0.25, 0.5},  {0.5, 0.5}, {1, 1},
               {1.5, 2},     {2, 2},     {3, 5},
               {9.25, 10},   {10, 10},   {3000, 5000},
               {7001, 10000}};
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(Chart::nice(c.x), c.step) << c.x;
  }
}

TEST(ChartAxis, HasFourEqualStepsOverTheLargestVisibleCount) {
  const struct {
    qint64 largest;
    double step;
    double yMax;
    QStringList labels;
  } cases[] = {
      {0, 1, 4, {"0", "1", "2", "3", "4"}},
      {1, 0.5, 2, {"0", "0", "1", "1", "2"}},
      {2, 0.5, 2, {"0", "0", "1", "1", "2"}},
      {37, 10, 40, {"0", "10", "20", "30", "40"}},
      {12000, 5000, 20000, {"0", "5,000", "10K", "15K", "20K"}},
  };
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  for (const auto &c : cases) {
    const MetricsChart::Axis axis = MetricsChart::Axis::of(
        {day("2026-03-01", c.largest, std::nullopt, 0, std::nullopt)}, {Series::sent});
    EXPECT_EQ(axis.largest, c.largest);
    EXPECT_DOUBLE_EQ(axis.step, c.step) << c.largest;
    EXPECT_DOUBLE_EQ(axis.yMax, c.yMax) << c.largest;
    QStringList labels;
    for (int j = 0; j <= 4; ++j) {
      labels.append(axis.label(j));
    }
    EXPECT_EQ(labels, c.labels) << c.largest;
    EXPECT_EQ(axis.isEmpty(), c.largest == 0);
  }
  Format::resetEnvironment();
}

TEST(ChartAxis, CountsOnlyVisibleSeries) {
  const QList<MetricDay> d{day("2026-03-01", 10, 500, 3, 90)};
  const Tracking opensOff{false, true};
  EXPECT_EQ(MetricsChart::Axis::of(d, MetricsChart::visible(all, opensOff)).largest, 90);
  EXPECT_EQ(MetricsChart::Axis::of(d, MetricsChart::visible(all, {true, true})).largest, 500);
  // Only opens selected, and opens untracked: nothing is drawn, so the chart counts as empty.
  EXPECT_TRUE(
      MetricsChart::Axis::of(d, MetricsChart::visible({Series::opens}, opensOff)).isEmpty());
  // Absent counts are 0.
  EXPECT_EQ(
      MetricsChart::Axis::of({day("2026-03-01", 0, std::nullopt, 0, std::nullopt)}, all).largest,
      0);
  EXPECT_EQ(MetricsChart::Axis::of({}, all).largest, 0);
}

TEST(ChartAxis, SurvivesTheLargestCounts) {
  const qint64 max = std::numeric_limits<qint64>::max();
  const MetricsChart::Axis axis =
      MetricsChart::Axis::of({day("2026-03-01", max, std::nullopt, 0, std::nullopt)}, all);
  EXPECT_EQ(axis.largest, max);
  // 4 × step lies beyond 64 bits; the label keeps to the largest whole number.
  EXPECT_FALSE(axis.label(4).isEmpty());
}

// --- The curve -------------------------------------------------------------------------------

TEST(ChartCurve, IsSmoothThroughEveryPoint) {
  EXPECT_TRUE(Chart::curve({}).isEmpty());
  const QPainterPath one = Chart::curve({QPointF(3, 4)});
  EXPECT_EQ(one.elementCount(), 1);
  EXPECT_EQ(one.currentPosition(), QPointF(3, 4));

  // Two points: a straight segment, its controls on the line at thirds.
  const QPainterPath two = Chart::curve({QPointF(0, 0), QPointF(30, 60)});
  ASSERT_EQ(two.elementCount(), 4);
  EXPECT_EQ(QPointF(two.elementAt(1)), QPointF(10, 20));
  EXPECT_EQ(QPointF(two.elementAt(2)), QPointF(20, 40));
  EXPECT_EQ(QPointF(two.elementAt(3)), QPointF(30, 60));

  // A peak and a flat side get flat tangents; a steady rise the mean slope.
  const QPainterPath peak = Chart::curve(
      {QPointF(0, 0), QPointF(30, 30), QPointF(60, 0), QPointF(90, 0), QPointF(120, 60)});
  ASSERT_EQ(peak.elementCount(), 1 + 3 * 4);
  EXPECT_EQ(QPointF(peak.elementAt(2)), QPointF(20, 30)); // flat into the peak
  EXPECT_EQ(QPointF(peak.elementAt(4)), QPointF(40, 30)); // flat out of it
  EXPECT_EQ(QPointF(peak.elementAt(8)), QPointF(80, 0));  // flat side before the rise
  EXPECT_EQ(QPointF(peak.elementAt(12)), QPointF(120, 60));
  const QPainterPath rise = Chart::curve({QPointF(0, 0), QPointF(30, 30), QPointF(60, 90)});
  EXPECT_EQ(QPointF(rise.elementAt(2)), QPointF(20, 30 - 1.5 * 10)); // mean of 1 and 2
}

TEST(ChartCurve, EqualXGivesAFlatSlopeInsteadOfDividingByZero) {
  const QPainterPath path = Chart::curve({QPointF(10, 0), QPointF(10, 50), QPointF(40, 80)});
  for (int i = 0; i < path.elementCount(); ++i) {
    EXPECT_TRUE(std::isfinite(path.elementAt(i).x) && std::isfinite(path.elementAt(i).y)) << i;
  }
  EXPECT_EQ(path.currentPosition(), QPointF(40, 80));
}

TEST(ChartCurve, TrimmingKeepsAShareOfTheLength) {
  const QPainterPath line = Chart::curve({QPointF(0, 0), QPointF(100, 0)});
  EXPECT_TRUE(Chart::trimmed(line, 0).isEmpty());
  EXPECT_NEAR(Chart::trimmed(line, 0.25).currentPosition().x(), 25, 0.01);
  EXPECT_EQ(Chart::trimmed(line, 1), line);
}

// Cut and flattened from the points, the curve's pieces are the polygons its path gives cut by
// `pieces` and flattened: also where the path drops a segment that goes nowhere or a point it
// cannot take.
TEST(ChartCurve, FlatPiecesMatchTheCurvesPathCutAndFlattened) {
  QList<QPointF> year;
  for (int i = 0; i < 365; ++i) {
    year << QPointF(40 + i * 3.13, 120 - 60 * std::sin(i / 5.0) + (i % 7) * 3.5);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char *name;
    QList<QPointF> points;
    int segments;
  } cases[] = {
      {"a year in pieces of eight", year, 8},
      {"a year in one piece", year, 400},
      {"one segment a piece", year.mid(0, 20), 1},
      {"pieces that end with the curve", year.mid(0, 17), 8},
      {"two points", {QPointF(0, 0), QPointF(30, 60)}, 8},
      {"one point", {QPointF(3, 4)}, 8},
      {"no points", {}, 8},
      {"a repeated point",
       {QPointF(0, 0), QPointF(10, 5), QPointF(10, 5), QPointF(20, 0), QPointF(30, 8)},
       2},
      {"equal x", {QPointF(10, 0), QPointF(10, 50), QPointF(40, 80)}, 1},
      {"a point that is not a number", {QPointF(0, 0), QPointF(10, nan), QPointF(20, 5)}, 8},
  };
  for (const auto &c : cases) {
    QList<QPolygonF> expected;
    for (const QPainterPath &piece : Chart::pieces(Chart::curve(c.points), c.segments)) {
      expected.append(Chart::flattened(piece));
    }
    EXPECT_EQ(Chart::flatPieces(c.points, c.segments), expected) << c.name;
  }
}

// --- Painting on its side -------------------------------------------------------------------

// Sizes that fill whole blocks of the copy, end inside one, and leave rows and columns over
// from four at a time.
TEST(ChartOnItsSide, TransposingSwapsRowsAndColumns) {
  for (const QSize size : {QSize(3, 2), QSize(4, 4), QSize(64, 32), QSize(37, 70), QSize(1, 9)}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        image.setPixel(x, y, qRgba(x, y, (x * 7 + y) % 256, 255));
      }
    }
    const QImage side = Chart::transposed(image);
    ASSERT_EQ(side.size(), size.transposed()) << size.width() << "x" << size.height();
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        wrong += side.pixel(y, x) != image.pixel(x, y);
      }
    }
    EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height();
  }
  EXPECT_TRUE(Chart::transposed(QImage(4, 4, QImage::Format_Grayscale8)).isNull());
}

// Thin rounded bars at fractions of a pixel and a strip under a curve with a fading fill, none
// overlapping: on its side or straight, a painter at the same place gives the same picture,
// also moved by whole pixels, at twice the pixel ratio, and moved by a fraction (drawn
// straight).
TEST(ChartOnItsSide, GivesTheSamePixelsAsPaintingStraight) {
  QPainterPath bars;
  for (int i = 0; i < 12; ++i) {
    bars.addRoundedRect(QRectF(4.3 + 3.15 * i, 60 - 4 * i, 3, 4 * i + 3), 1.5, 1.5);
  }
  QPainterPath strip = Chart::curve({QPointF(45.5, 30), QPointF(60, 12.25), QPointF(78.7, 40)});
  strip.lineTo(78.7, 63);
  strip.lineTo(45.5, 63);
  strip.closeSubpath();
  QLinearGradient shade(0, 10, 0, 63);
  shade.setColorAt(0, QColor(0, 0, 0, 31));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  const QList<Chart::Fill> fills{{bars, QColor(20, 120, 230, 217)}, {strip, shade}};
  const struct {
    const char *name;
    QPointF offset;
    double ratio;
  } cases[] = {
      {"at the origin", QPointF(0, 0), 1},
      {"moved by whole pixels", QPointF(7, 3), 1},
      {"twice the pixel ratio", QPointF(2, 1), 2},
      {"moved by a fraction", QPointF(0.5, 0.25), 1},
      {"partly off the device", QPointF(-30, -20), 1},
  };
  for (const auto &c : cases) {
    QImage straight(int(100 * c.ratio), int(80 * c.ratio), QImage::Format_ARGB32_Premultiplied);
    straight.setDevicePixelRatio(c.ratio);
    straight.fill(QColor(250, 250, 245));
    QImage sideways = straight;
    {
      QPainter painter(&straight);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate(c.offset);
      for (const Chart::Fill &fill : fills) {
        painter.fillPath(fill.path, fill.brush);
      }
    }
    {
      QPainter painter(&sideways);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate(c.offset);
      Chart::fillOnItsSide(painter, fills);
    }
    // The rasteriser rounds an edge pixel's coverage across a row and along it a step apart.
    EXPECT_LE(furthestApart(straight, sideways), 1) << c.name;
  }
}

// Rounded rectangles built from their corners fill the pixels Qt's own rounded rectangles do:
// thin bars at fractions of a pixel, corners wider than the bar allows, no rounding, no height.
TEST(ChartRoundedRect, FillsWhatQtsRoundedRectFills) {
  const struct {
    const char *name;
    QRectF rect;
    double radius;
  } cases[] = {
      {"a thin bar at fractions", QRectF(4.3, 12.7, 3, 40.2), 1.5},
      {"a wide bar", QRectF(10.5, 8.25, 22, 30), 3},
      {"corners wider than the bar", QRectF(6.6, 20.1, 2.2, 9), 3},
      {"a bar lower than its corners", QRectF(30.2, 50.4, 8, 2.5), 3},
      {"a bar the size of its corners", QRectF(12, 50, 3, 3), 1.5},
      {"drawn upside down", QRectF(40.5, 60.5, -9, -20), 2},
      {"no rounding", QRectF(3.5, 3.5, 10, 10), 0},
      {"no height", QRectF(3.5, 30, 10, 0), 2},
  };
  for (const auto &c : cases) {
    QPainterPath qt;
    qt.addRoundedRect(c.rect, c.radius, c.radius);
    QPainterPath built;
    Chart::addRoundedRect(built, c.rect, c.radius);
    QImage expected(64, 64, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QImage actual = expected;
    for (auto [image, path] : {std::pair{&expected, &qt}, std::pair{&actual, &built}}) {
      QPainter painter(image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(*path, QColor(20, 120, 230, 217));
    }
    EXPECT_EQ(furthestApart(expected, actual), 0) << c.name;
  }
}

// A polyline's outline, filled with the winding rule, covers the pixels Qt's round-capped,
// round-joined pen covers on the same polyline: no hole at a join, no missing end, no
// overlap filled twice. Edge pixels may differ by what a tenth of a pixel of coverage is.
TEST(ChartRoundStroke, CoversWhatARoundPenStrokes) {
  QPolygonF gentle;
  for (int i = 0; i <= 40; ++i) {
    gentle << QPointF(8 + i * 1.2, 30 + 18 * std::sin(i / 7.0));
  }
  const struct {
    const char *name;
    QPolygonF line;
  } cases[] = {
      {"a straight line", {QPointF(6, 10), QPointF(50, 40)}},
      {"a gently bending curve, flattened", gentle},
      {"sharp zigzag turns",
       {QPointF(6, 50), QPointF(14, 8), QPointF(22, 52), QPointF(30, 6), QPointF(40, 50),
        QPointF(58, 44)}},
      {"right-angled corners",
       {QPointF(10, 10), QPointF(40, 10), QPointF(40, 40), QPointF(20, 40)}},
      {"turning straight back", {QPointF(10, 30), QPointF(50, 30), QPointF(20, 30)}},
      {"segments shorter than the width",
       {QPointF(20, 20), QPointF(20.4, 20.3), QPointF(20.6, 21), QPointF(21.5, 21.2),
        QPointF(40, 45)}},
      {"a repeated point", {QPointF(10, 40), QPointF(30, 30), QPointF(30, 30), QPointF(50, 20)}},
      {"a single point", {QPointF(30.3, 30.6)}},
  };
  for (const auto &c : cases) {
    QImage pen(64, 64, QImage::Format_ARGB32_Premultiplied);
    pen.fill(Qt::white);
    QImage outline = pen;
    {
      QPainter painter(&pen);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      if (c.line.size() == 1) {
        painter.drawPoint(c.line[0]);
      } else {
        painter.drawPolyline(c.line);
      }
    }
    {
      QPainter painter(&outline);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::black);
      painter.drawPolygon(Chart::roundStroke(c.line, 2), Qt::WindingFill);
    }
    int furthest = 0;
    for (int y = 0; y < pen.height(); ++y) {
      for (int x = 0; x < pen.width(); ++x) {
        furthest = std::max(furthest, std::abs(qRed(pen.pixel(x, y)) - qRed(outline.pixel(x, y))));
      }
    }
    EXPECT_LE(furthest, 40) << c.name;
  }
}

// --- Geometry, selection and hover ----------------------------------------------------------

TEST(ChartGeometry, NinetyDaysInAPlotEightHundredWide) {
  const auto g = MetricsChart::Geometry::of(QSizeF(800, 260), 90, 40);
  EXPECT_DOUBLE_EQ(g.width, 800);
  EXPECT_DOUBLE_EQ(g.plotWidth, 744);
  EXPECT_DOUBLE_EQ(g.plotHeight, 216);
  EXPECT_DOUBLE_EQ(g.baseline, 232);
  EXPECT_NEAR(g.slot, 8.27, 0.01);
  EXPECT_NEAR(g.barWidth, 4.3, 0.01);
  EXPECT_EQ(g.labelStride, 7);
  EXPECT_NEAR(g.x(0), 40 + 8.27 / 2, 0.01);
  EXPECT_DOUBLE_EQ(g.y(40), 16);
  EXPECT_DOUBLE_EQ(g.y(0), 232);
}

TEST(ChartGeometry, EdgesOfTheLayout) {
  // Narrow: laid out 200 wide.
  const auto narrow = MetricsChart::Geometry::of(QSizeF(120, 260), 4, 4);
  EXPECT_DOUBLE_EQ(narrow.width, 200);
  EXPECT_DOUBLE_EQ(narrow.plotWidth, 144);
  // No days: one slot as wide as the plot.
  EXPECT_DOUBLE_EQ(MetricsChart::Geometry::of(QSizeF(600, 260), 0, 4).slot, 544);
  // Wide slots cap the bars and label every day.
  const auto wide = MetricsChart::Geometry::of(QSizeF(600, 260), 2, 4);
  EXPECT_DOUBLE_EQ(wide.barWidth, 22);
  EXPECT_EQ(wide.labelStride, 1);
  // Many days: bars never thinner than 3.
  EXPECT_DOUBLE_EQ(MetricsChart::Geometry::of(QSizeF(600, 260), 365, 4).barWidth, 3);
}

TEST(ChartSelection, TogglesButKeepsTheLastVisibleSeries) {
  const Tracking tracked{true, true};
  EXPECT_EQ(MetricsChart::toggled({Series::sent, Series::replies}, Series::sent, tracked),
            (QSet<Series>{Series::replies}));
  EXPECT_EQ(MetricsChart::toggled({Series::sent}, Series::opens, tracked),
            (QSet<Series>{Series::sent, Series::opens}));
  EXPECT_EQ(MetricsChart::toggled({Series::sent}, Series::sent, tracked), std::nullopt);
  // With opens untracked, it stays in the selection but does not count as visible.
  const Tracking opensOff{false, true};
  EXPECT_EQ(MetricsChart::toggled({Series::sent, Series::opens}, Series::sent, opensOff),
            std::nullopt);
  EXPECT_EQ(MetricsChart::visible({Series::sent, Series::opens}, opensOff),
            (QSet<Series>{Series::sent}));
}

TEST(ChartSeries, RawValuesLabelsAndCounts) {
  EXPECT_EQ(Series::fromRawValue(u"replies"), std::optional<Series>(Series::replies));
  EXPECT_EQ(Series::fromRawValue(u"Replies"), std::nullopt);
  EXPECT_EQ(Series(Series::clicks).label(), QStringLiteral("Unique clicks"));
  EXPECT_EQ(qHash(Series(Series::opens)), qHash(QStringLiteral("opens")));
  const MetricDay d = day("2026-03-01", 5, std::nullopt, 2, 1);
  EXPECT_EQ(Series(Series::opens).value(d), 0);
  EXPECT_EQ(Series(Series::clicks).value(d), 1);
}

TEST(ChartHover, PicksTheDayUnderThePointer) {
  const struct {
    double x;
    qsizetype days;
    double slot;
    std::optional<qsizetype> index;
  } cases[] = {
      {10, 5, 100, 0},    // over the value labels
      {39.9, 5, 100, 0},  // just left of the plot
      {140, 5, 100, 1},   //
      {139.9, 5, 100, 0}, //
      {1e9, 5, 100, 4},   // right of the last slot
      {300, 0, 100, std::nullopt},
      {42.5, 3, 0.2, 2}, // slots under 1 count as 1
      {std::numeric_limits<double>::infinity(), 3, 10, 2},
      {-std::numeric_limits<double>::infinity(), 3, 10, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MetricsChart::dayAt(c.x, c.days, c.slot), c.index) << c.x;
  }
}

TEST(ChartDetails, RowsCarryRatesAgainstTheSends) {
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  using Row = MetricsChart::DetailRow;
  const auto rows =
      MetricsChart::detailRows(day("2026-03-01", 200, 40, 7, std::nullopt), {true, true});
  EXPECT_EQ(rows, (QList<Row>{
                      {Series::sent, "200", "Sent"},
                      {Series::opens, "40", "Unique opens \u00B7 20%"},
                      {Series::replies, "7", "Unique replies \u00B7 3.5%"},
                      {Series::clicks, "0", "Unique clicks \u00B7 0.0%"},
                  }));
  const auto untracked = MetricsChart::detailRows(day("2026-03-01", 200, 40, 7, 3), {false, false});
  EXPECT_EQ(untracked[1], (Row{Series::opens, "-", "Unique opens"}));
  EXPECT_EQ(untracked[2].label, QStringLiteral("Unique replies \u00B7 3.5%"));
  EXPECT_EQ(untracked[3], (Row{Series::clicks, "-", "Unique clicks"}));
  const auto unsent = MetricsChart::detailRows(day("2026-03-01", 0, 4, 2, 1), {true, true});
  for (const Row &row : unsent) {
    EXPECT_FALSE(row.label.contains(u'\u00B7')) << qPrintable(row.label);
  }
  Format::resetEnvironment();
}

// --- The chart on screen ---------------------------------------------------------------------

class ChartTest : public test::WidgetsTest {
protected:
  void show(QList<MetricDay> d, QSet<Series> selection = all, Tracking tracking = {true, true}) {
    chart = std::make_unique<MetricsChart>(std::move(d), std::move(selection), tracking);
    chart->resize(800, chart->sizeHint().height());
    chart->show();
    advance(1); // entered
  }

  // The pointer at `x` across the plot, halfway down.
  void pointAt(double x) {
    const QRectF plot = chart->plotArea();
    test::movePointer(chart.get(), QPoint(int(x), int(plot.center().y())));
  }

  std::unique_ptr<MetricsChart> chart;
};

TEST_F(ChartTest, HoverPicksADayAndShowsItsBox) {
  show(days(31));
  const auto g = MetricsChart::Geometry::of(chart->plotArea().size(), 31, 1);
  pointAt(g.x(10));
  EXPECT_EQ(chart->active(), 10);
  advance(0.2);
  const QRectF box = chart->detailsBox();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_NEAR(box.center().x(), g.x(10), 1);
  EXPECT_NEAR(box.center().y(), chart->plotArea().top() + 64, 1);
  EXPECT_DOUBLE_EQ(chart->detailsOpacity(), 1);

  pointAt(5); // over the value labels
  EXPECT_EQ(chart->active(), 0);
  advance(0.2);
  EXPECT_NEAR(chart->detailsBox().center().x(), 104, 1); // kept 104 from the edge

  pointAt(chart->width() - 2); // right of the last slot
  EXPECT_EQ(chart->active(), 30);

  test::movePointer(chart.get(), QPoint(5, 5)); // over the legend: off the plot
  EXPECT_EQ(chart->active(), std::nullopt);
  advance(0.08);
  EXPECT_GT(chart->detailsOpacity(), 0); // fading out
  advance(0.1);
  EXPECT_TRUE(chart->detailsBox().isEmpty());
}

TEST_F(ChartTest, ShrunkDaysLeaveAStaleIndexUnhighlighted) {
  show(days(31));
  const auto g = MetricsChart::Geometry::of(chart->plotArea().size(), 31, 1);
  pointAt(g.x(29));
  ASSERT_EQ(chart->active(), 29);
  advance(0.2);
  const QImage hovered = test::render(chart.get());
  chart->setDays(days(10));
  EXPECT_EQ(chart->active(), 29); // kept until the pointer moves
  EXPECT_TRUE(chart->detailsBox().isEmpty());
  const QImage stale = test::render(chart.get());

  // Drawn exactly as with nothing hovered: no band, no rule, no dimmed bars, no box.
  MetricsChart fresh(days(10), all, Tracking{true, true});
  fresh.resize(chart->size());
  fresh.show();
  advance(1);
  EXPECT_EQ(test::render(&fresh), stale);
  EXPECT_NE(hovered, stale);
}

TEST_F(ChartTest, NoDaysNeverHover) {
  show({});
  pointAt(300);
  EXPECT_EQ(chart->active(), std::nullopt);
  EXPECT_TRUE(chart->detailsBox().isEmpty());
}

TEST_F(ChartTest, PillsToggleTheSelection) {
  show(days(5), {Series::sent, Series::replies}, {false, true});
  QSignalSpy changed(chart.get(), &MetricsChart::seriesChanged);
  QTest::mouseClick(chart.get(), Qt::LeftButton, {},
                    chart->pillRect(Series::replies).center().toPoint());
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(chart->series(), (QSet<Series>{Series::sent}));
  // The last visible series stays; the untracked pill does nothing.
  QTest::mouseClick(chart.get(), Qt::LeftButton, {},
                    chart->pillRect(Series::sent).center().toPoint());
  QTest::mouseClick(chart.get(), Qt::LeftButton, {},
                    chart->pillRect(Series::opens).center().toPoint());
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(chart->series(), (QSet<Series>{Series::sent}));
}

TEST_F(ChartTest, EntranceRunsEachTimeTheChartShows) {
  chart = std::make_unique<MetricsChart>(days(31), QSet<Series>{Series::sent}, Tracking{});
  chart->resize(800, chart->sizeHint().height());
  chart->show();
  EXPECT_DOUBLE_EQ(chart->entrance(), 0);
  advance(0.31);
  EXPECT_GT(chart->entrance(), 0.5);
  EXPECT_LT(chart->entrance(), 1);
  advance(0.4);
  EXPECT_DOUBLE_EQ(chart->entrance(), 1);
  chart->hide();
  chart->show(); // shown again: enters again
  EXPECT_DOUBLE_EQ(chart->entrance(), 0);
  ThemeEnvironment::shared().setReduceMotion(true);
  chart->hide();
  chart->show();
  EXPECT_DOUBLE_EQ(chart->entrance(), 1);
}

} // namespace metricscharttest
} // namespace vto
