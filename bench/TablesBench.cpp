#include "BenchTiming.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>

namespace {

using vto::bench::percentile;
using vto::bench::threadCpuMs;

using namespace vto;

// A lead row with six columns' worth of values.
struct BenchLead {
  QString id;
  QString name;
  QString email;
  QString status;
  qint64 sent = 0;
  qint64 opens = 0;
  double replyRate = 0;
};

constexpr int rowCount = 100'000;
constexpr double rowHeight = 44;
constexpr QSize windowSize(1320, 860);
constexpr int step = 37;

QList<BenchLead> benchRows(const QString &prefix) {
  static const char *const first[] = {"Ava",    "Liam",  "Mia",   "Noah",   "Zoë",
                                      "Élodie", "Jonas", "Ngozi", "Saanvi", "Mateo"};
  static const char *const last[] = {"Okafor", "Lindqvist", "García",   "Nakamura", "Müller",
                                     "Smith",  "Rossi",     "Kowalski", "Dubois",   "Haddad"};
  QList<BenchLead> rows;
  rows.reserve(rowCount);
  for (qint64 i = 0; i < rowCount; ++i) {
    const QString name =
        QStringLiteral("%1 %2 %3")
            .arg(QString::fromUtf8(first[(i * 7) % 10]), QString::fromUtf8(last[(i * 13) % 10]))
            .arg((i * 7919) % 100'000);
    rows.append(BenchLead{prefix + QString::number(i), name,
                          QStringLiteral("lead%1@northwind.example").arg(i),
                          i % 4 == 0 ? QStringLiteral("Replied") : QStringLiteral("Contacted"),
                          (i * 104729) % 50'000, (i * 1299709) % 20'000, (i % 1000) / 10.0});
  }
  return rows;
}

// What each row's cells carry besides their paint.
enum class Pieces {
  none,
  // Every row's status has a pulsing dot, and its e-mail a tooltip and a pointer shape.
  dotAndTooltip,
};

// A 6-point dot before the status, pulsing while the lead is live.
CellCustom statusDot() {
  return CellCustom{QStringLiteral("dot"), QSizeF(6, 6),
                    [](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      painter.setRenderHint(QPainter::Antialiasing);
                      painter.setPen(Qt::NoPen);
                      painter.setBrush(Palette::info.resolved(scheme));
                      painter.drawEllipse(rect);
                    }};
}

QList<VtoColumn<BenchLead>> benchColumns(Pieces pieces = Pieces::none,
                                         std::function<bool(const BenchLead &)> live = nullptr) {
  using C = VtoColumn<BenchLead>;
  if (!live) {
    live = [](const BenchLead &) { return true; };
  }
  return {
      C("name", "Name", ColumnWidth::flex(240), ColumnAlign::start, 0.5,
        [](CellBuilder &cell, const BenchLead &row) {
          cell.rowName(row.name);
        }).sortedBy([](const BenchLead &row) { return VtoSortValue::text(row.name); }),
      C("email", "E-mail", ColumnWidth::fixed(260), ColumnAlign::start, 0.7,
        [pieces](CellBuilder &cell, const BenchLead &row) {
          cell.text(row.email, Palette::textSecondary);
          if (pieces == Pieces::dotAndTooltip) {
            cell.tooltip(QStringLiteral("Write to ") + row.name);
            cell.cursor(VtoCursor::link);
          }
        }),
      C("status", "Status", ColumnWidth::fixed(140), ColumnAlign::start, 0.5,
        [pieces, live](CellBuilder &cell, const BenchLead &row) {
          if (pieces == Pieces::dotAndTooltip) {
            cell.add(statusDot());
            if (live(row)) {
              cell.animate(PieceMotion::pulse(QPointF(3, 3), 6, Palette::info));
            }
          }
          cell.text(row.status);
        }),
      C("sent", "Sent", ColumnWidth::fixed(120), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const BenchLead &row) {
          cell.num(row.sent);
        }).sortedBy([](const BenchLead &row) { return VtoSortValue::number(double(row.sent)); }),
      C("opens", "Opens", ColumnWidth::fixed(120), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const BenchLead &row) { cell.num(row.opens); }),
      C("reply", "Reply rate", ColumnWidth::fixed(120), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const BenchLead &row) {
          cell.num(QString::number(row.replyRate, 'f', 1) + QLatin1Char('%'));
        }),
  };
}

// A table filling a 1320 × 860 window.
struct Window {
  QWidget window;
  VtoTable<BenchLead> *table;

  explicit Window(const QList<BenchLead> &rows,
                  QList<VtoColumn<BenchLead>> columns = benchColumns()) {
    window.resize(windowSize);
    table = new VtoTable<BenchLead>(std::move(columns), &window);
    table->setGeometry(QRect(QPoint(0, 0), windowSize));
    table->setRowHeight(rowHeight);
    table->setSort(std::nullopt);
    table->setRows(rows);
    window.show();
    QApplication::processEvents();
    table->sync();
  }
};

// Adds up the area of every paint a widget gets.
class PaintArea final : public QObject {
public:
  explicit PaintArea(QWidget *widget) { widget->installEventFilter(this); }
  qint64 pixels = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect &rect : static_cast<QPaintEvent *>(event)->region()) {
        pixels += qint64(rect.width()) * rect.height();
      }
    }
    return false;
  }
};

// setRows with a sort by text (the names: normalised once per row, compared by code point).
void BM_SetRowsTextSort(benchmark::State &state) {
  const QList<BenchLead> rows = benchRows(QStringLiteral("a"));
  Window w(rows);
  w.table->setSort(VtoSort{"name", true});
  for (auto _ : state) {
    w.table->setRows(rows);
  }
  state.counters["rows"] = rowCount;
}
BENCHMARK(BM_SetRowsTextSort)->Unit(benchmark::kMillisecond);

// setRows with a sort by number.
void BM_SetRowsNumberSort(benchmark::State &state) {
  const QList<BenchLead> rows = benchRows(QStringLiteral("a"));
  Window w(rows);
  w.table->setSort(VtoSort{"sent", false});
  for (auto _ : state) {
    w.table->setRows(rows);
  }
  state.counters["rows"] = rowCount;
}
BENCHMARK(BM_SetRowsNumberSort)->Unit(benchmark::kMillisecond);

// One update in which every key changed: the rows replaced by others, applied at once (the
// keys, the tile list's index, its tiles retired and the rows in view made again).
void BM_UpdateEveryKeyChanged(benchmark::State &state) {
  const QList<BenchLead> a = benchRows(QStringLiteral("a"));
  const QList<BenchLead> b = benchRows(QStringLiteral("b"));
  Window w(a);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    w.table->setRows(flip ? b : a);
    w.table->sync();
  }
  state.counters["rows"] = rowCount;
}
BENCHMARK(BM_UpdateEveryKeyChanged)->Unit(benchmark::kMillisecond);

// Scrolling 37 points a frame at 60 frames a second: each painted frame is the scroll step
// and the paint of what it uncovers, timed on its own; the frame's building work (the display
// link's step) runs after it and is reported apart. Argument 1: every row has a pulsing dot and
// a tooltip target, and each frame also repaints the dots in view, as the frame clock does.
void BM_ScrollFrame(benchmark::State &state) {
  const auto pieces = Pieces(state.range(0));
  Window w(benchRows(QStringLiteral("a")), benchColumns(pieces));
  TileList *tiles = w.table->tileList();
  tiles->setManualFrames(true);
  // Sixty frames a second, plus the real time spent within a frame.
  double frameStart = 0;
  QElapsedTimer real;
  real.start();
  qint64 frameStartReal = 0;
  const auto frameTime = [&] {
    return frameStart + double(real.nsecsElapsed() - frameStartReal) / 1e9;
  };
  tiles->setTimeSource(frameTime);
  // The dots move on the same time line: a new phase of their pulse each frame.
  FrameClock::shared().setTimeSource(frameTime);
  const auto nextFrame = [&] {
    frameStart += 1.0 / 60;
    frameStartReal = real.nsecsElapsed();
  };
  for (int i = 0; i < 30; ++i) { // settle at the top
    nextFrame();
    tiles->frame();
  }
  QScrollBar *bar = tiles->verticalScrollBar();
  QWidget *viewport = tiles->viewport();
  const QRect probe(0, viewport->height() - 1, 1, 1); // uncovered by every step down
  std::vector<double> painted;
  std::vector<double> steps;
  std::vector<double> paints;
  std::vector<double> cpu;
  std::vector<double> ticks;
  PaintArea area(viewport);
  QElapsedTimer timer;
  for (auto _ : state) {
    nextFrame();
    if (bar->value() + step > bar->maximum()) {
      bar->setValue(0);
      tiles->frame();
      nextFrame();
    }
    const double cpuStart = threadCpuMs();
    timer.start();
    bar->setValue(bar->value() + step); // the scroll step: the pixels move in the window
    if (pieces == Pieces::dotAndTooltip) {
      FrameClock::shared().tick(); // the dots in view ask for their areas
    }
    const qint64 stepped = timer.nsecsElapsed();
    viewport->repaint(probe); // paints what is uncovered now, as the window's next frame
    const double frame = double(timer.nsecsElapsed()) / 1e6;
    cpu.push_back(threadCpuMs() - cpuStart);
    state.SetIterationTime(frame / 1000);
    painted.push_back(frame);
    steps.push_back(double(stepped) / 1e6);
    paints.push_back(frame - double(stepped) / 1e6);
    timer.start();
    tiles->frame();
    ticks.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["dpr"] = tiles->devicePixelRatioF();
  state.counters["frame_p50_ms"] = percentile(painted, 0.5);
  state.counters["frame_p99_ms"] = percentile(painted, 0.99);
  state.counters["frame_max_ms"] = percentile(painted, 1.0);
  state.counters["frame_cpu_p50_ms"] = percentile(cpu, 0.5);
  state.counters["frame_cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["step_p99_ms"] = percentile(steps, 0.99);
  state.counters["paint_p50_ms"] = percentile(paints, 0.5);
  state.counters["paint_p99_ms"] = percentile(paints, 0.99);
  state.counters["link_p50_ms"] = percentile(ticks, 0.5);
  state.counters["link_p99_ms"] = percentile(ticks, 0.99);
  state.counters["painted_px_per_frame"] = double(area.pixels) / double(painted.size());
  state.counters["live_tiles"] = tiles->liveTileCount();
  state.counters["tile_cap"] = tiles->tileCap();
  state.counters["animating"] = tiles->isAnimating();
  FrameClock::shared().setTimeSource(nullptr);
}
BENCHMARK(BM_ScrollFrame)
    ->Arg(int(Pieces::none))
    ->Arg(int(Pieces::dotAndTooltip))
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);

// The idle check: a still table left alone for a second, its event loop running, counting the
// timer events the main thread gets and the times its event loop wakes. Argument 0: the pulsing
// dots are in rows scrolled out of view (nothing should wake); 1: dots are in view (the frame
// clock ticks at the display rate), for comparison.
void BM_IdleWakeUps(benchmark::State &state) {
  const bool dotsInView = state.range(0) != 0;
  // Only the first 20 leads are live; the view is scrolled far below them.
  Window w(benchRows(QStringLiteral("a")),
           benchColumns(Pieces::dotAndTooltip,
                        [](const BenchLead &row) { return row.id.mid(1).toInt() < 20; }));
  TileList *tiles = w.table->tileList();
  tiles->verticalScrollBar()->setValue(dotsInView ? 0 : 44 * 5000);
  // Let the list build what it shows and settle.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  struct Counter final : QObject {
    QObject *own = nullptr;
    int timers = 0;
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Timer && watched != own) {
        ++timers;
      }
      return false;
    }
  };
  int timerEvents = 0;
  int wakes = 0;
  for (auto _ : state) {
    Counter counter;
    QTimer end;
    end.setSingleShot(true);
    counter.own = &end;
    int woke = 0;
    const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                             &QAbstractEventDispatcher::awake, [&] { ++woke; });
    QApplication::instance()->installEventFilter(&counter);
    QEventLoop loop;
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(1000);
    loop.exec();
    QApplication::instance()->removeEventFilter(&counter);
    QObject::disconnect(connection);
    timerEvents = counter.timers;
    wakes = woke - 1; // the end of the second wakes it once
  }
  state.counters["timer_events_per_s"] = timerEvents;
  state.counters["wakes_per_s"] = wakes;
  state.counters["animating"] = tiles->isAnimating();
  state.counters["frame_clock_running"] = FrameClock::shared().isRunning();
}
BENCHMARK(BM_IdleWakeUps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor under every scroll frame of a raster window: moving the rows' pixels up by one
// step inside the window's image (what the window does for a scroll step, at this device
// pixel ratio), without painting anything.
void BM_PixelMoveFloor(benchmark::State &state) {
  QWidget probe;
  probe.resize(windowSize);
  probe.show();
  QApplication::processEvents();
  const double dpr = probe.devicePixelRatioF();
  QImage image(QSize(windowSize.width(), windowSize.height() - 33) * dpr,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  const qsizetype line = image.bytesPerLine();
  const int shift = int(step * dpr);
  std::vector<double> moves;
  QElapsedTimer timer;
  std::vector<double> cpu;
  for (auto _ : state) {
    const double cpuStart = threadCpuMs();
    timer.start();
    uchar *bits = image.bits();
    for (int y = 0; y + shift < image.height(); ++y) {
      std::memmove(bits + y * line, bits + (y + shift) * line, size_t(line));
    }
    benchmark::DoNotOptimize(bits);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    cpu.push_back(threadCpuMs() - cpuStart);
    state.SetIterationTime(ms / 1000);
    moves.push_back(ms);
  }
  state.counters["dpr"] = dpr;
  state.counters["move_p50_ms"] = percentile(moves, 0.5);
  state.counters["move_p99_ms"] = percentile(moves, 0.99);
  state.counters["move_cpu_p99_ms"] = percentile(cpu, 0.99);
}
BENCHMARK(BM_PixelMoveFloor)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

// The memory a full tile cache holds: as many rows made ready as the cap allows at 860
// points, measured on the heap.
void BM_TileCacheMemory(benchmark::State &state) {
  const QList<BenchLead> rows = benchRows(QStringLiteral("a"));
  Window w(rows);
  TileList *tiles = w.table->tileList();
  const int cap = tiles->tileCap();
  const auto cell = tiles->inputs().cell;
  for (auto _ : state) {
    std::vector<std::unique_ptr<TilePaint>> kept;
    kept.reserve(size_t(cap));
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < cap; ++i) {
      kept.push_back(cell(i)->prepare(schemeFor(tiles)));
    }
    const size_t after = mallinfo2().uordblks;
    state.counters["tiles"] = cap;
    state.counters["cache_kib"] = double(after - before) / 1024;
    state.counters["per_tile_bytes"] = double(after - before) / cap;
    const double dpr = tiles->devicePixelRatioF();
    state.counters["placeholder_kib"] =
        std::ceil(w.table->contentWidth() * dpr) * std::ceil(rowHeight * dpr) * 4 / 1024;
  }
}
BENCHMARK(BM_TileCacheMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// `--dpr=2` runs at a device pixel ratio of 2.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dpr=", 6) == 0) {
      qputenv("QT_SCALE_FACTOR", argv[i] + 6);
    }
  }
  QApplication app(argc, argv);
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
