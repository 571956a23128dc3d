/*
 * Measures how the CSV import screens hold up with very large input: reading a big file, scrolling
 * a very wide column list and opening a long import history. The read is watched by a timer on the
 * same thread, which shows how long the event loop was held up, while the two screen benchmarks
 * time themselves by hand so that setup and teardown stay out of the figure. Results beyond the
 * plain time are reported as counters, and those for frames go through a shared percentile helper.
 */
#include "BenchTiming.h"

#include "leads/LeadsStore.h"
#include "leads/import/CsvColumnList.h"
#include "leads/import/CsvFile.h"
#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvImportModal.h"
#include "leads/import/ImportHistoryModal.h"

#include "overlays/host/ModalScroll.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <time.h>

namespace {

using namespace vto;

constexpr int columnCount = 10'000;
constexpr int importCount = 1'000;
constexpr int scrollStep = 37;
constexpr qint64 fileBytes = 50LL * 1024 * 1024;

using vto::bench::threadCpuMs;

// Takes a copy, so sorting leaves the caller's samples in order. The index is p times the count,
// cut to a whole number and held to the last element: with 2,000 frames, 0.5 reads index 1000,
// 0.99 reads 1980, and 1.0 would give 2000 and so reads 1999, the maximum.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[size_t(std::min<double>(double(values.size() - 1), p * double(values.size())))];
}

// The process's peak resident size so far, in bytes (VmHWM).
qint64 peakResident() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) {
      // The value follows the label as a number in kB, so the first word after trimming is taken
      // and multiplied up to bytes.
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
  }
  return 0;
}

// The whole-file read of Start import on a 50 MiB file: how long until the body is ready, the
// longest gap of a 1 ms timer on the UI thread meanwhile, and the peak memory it added.
void BM_StartRead(benchmark::State &state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("big.csv"));
  {
    // The inner scope closes the file, so all rows are written out before the read starts.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      state.SkipWithError("no file");
      return;
    }
    const QByteArray row = "someone.with.a.long.name@example.com,Someone,Example Ltd,Founder\n";
    file.write("email,name,company,title\n");
    // Stops before a row could pass the target, so the file ends on a whole row, at most one row
    // short of 50 MiB.
    while (file.size() < fileBytes - row.size()) {
      file.write(row);
    }
  }
  const QUrl url = QUrl::fromLocalFile(path);
  double longestGap = 0;
  double ready = 0;
  qint64 added = 0;
  for (auto _ : state) {
    // The peak mark does not fall when memory is freed, so a pass adds only what rises above all
    // earlier use. The largest rise over the passes is kept for that reason.
    const qint64 before = peakResident();
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      // Ticks arrive only while this thread's event loop turns, so a long step on it shows up as a
      // late tick. The maximum carries over all passes, whereas the ready time is that of the last
      // one.
      longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    tick.start(1);
    // Waiting spins an event loop here, which is what lets the timer fire during the read.
    const CsvFile::Read read = QCoro::waitFor(readCsvText(url));
    ready = double(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    benchmark::DoNotOptimize(read.body);
    added = std::max(added, peakResident() - before);
  }
  state.counters["body_ready_s"] = ready;
  state.counters["ui_gap_max_ms"] = longestGap;
  // A value of 1.5 would mean 75 MiB of extra peak for the 50 MiB file.
  state.counters["peak_added_x_file"] = double(added) / double(fileBytes);
}
BENCHMARK(BM_StartRead)->Iterations(3)->Unit(benchmark::kMillisecond);

// Scrolling the column list of a 10,000-column file 37 points a frame: the scroll step, the rows
// built for what comes into view and the paint.
void BM_ColumnScrollFrame(benchmark::State &state) {
  CsvImportModal modal(nullptr, nullptr);
  QStringList headers{QStringLiteral("email")};
  QStringList sample{QStringLiteral("a@x.example")};
  for (int i = 1; i < columnCount; ++i) {
    headers << QStringLiteral("Column heading %1").arg(i);
    sample << QStringLiteral("value %1").arg(i);
  }
  // Headers and sample row are given directly and have the same length, 10,000 cells with the
  // email column first.
  modal.form()->apply(QUrl::fromLocalFile(QStringLiteral("/tmp/wide.csv")), 1024, headers,
                      {sample});
  modal.resize(472, 900);
  // The modal must be visible, since repaint() does nothing on a hidden widget.
  modal.show();
  QApplication::processEvents();
  QScrollBar *bar = modal.columnScroll()->scrollArea()->verticalScrollBar();
  QWidget *viewport = modal.columnScroll()->scrollArea()->viewport();
  std::vector<double> frames;
  std::vector<double> cpuFrames;
  QElapsedTimer timer;
  for (auto _ : state) {
    // Jumps back to the top when a full step no longer fits, before the clocks start, so the jump
    // is in no frame and every timed step moves the full 37 points.
    if (bar->value() + scrollStep > bar->maximum()) {
      bar->setValue(0);
      QApplication::processEvents();
    }
    const double cpuStart = threadCpuMs();
    timer.start();
    bar->setValue(bar->value() + scrollStep);
    // Runs the work the scroll step posted, so that it counts towards this frame; the repaint then
    // draws at once instead of waiting for a later paint event.
    QApplication::processEvents();
    viewport->repaint();
    const double frame = double(timer.nsecsElapsed()) / 1e6;
    cpuFrames.push_back(threadCpuMs() - cpuStart);
    // The frame is in milliseconds, but the benchmark library takes seconds.
    state.SetIterationTime(frame / 1000);
    frames.push_back(frame);
  }
  state.counters["frame_p50_ms"] = percentile(frames, 0.5);
  state.counters["frame_p99_ms"] = percentile(frames, 0.99);
  state.counters["frame_max_ms"] = percentile(frames, 1.0);
  // The UI thread's own time in a frame: on a shared machine the wall figure also holds the
  // waits for a core.
  state.counters["frame_cpu_p99_ms"] = percentile(cpuFrames, 0.99);
  state.counters["frame_cpu_max_ms"] = percentile(cpuFrames, 1.0);
}
BENCHMARK(BM_ColumnScrollFrame)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

// The history over 1,000 imports of every status, from nothing to its first paint.
void BM_HistoryShown(benchmark::State &state) {
  LeadsStore store;
  LeadImportPage page;
  const QStringList statuses{QStringLiteral("queued"), QStringLiteral("running"),
                             QStringLiteral("done"), QStringLiteral("failed"),
                             QStringLiteral("cancelled")};
  for (int i = 0; i < importCount; ++i) {
    LeadImport item;
    item.id = QStringLiteral("imp-%1").arg(i);
    item.kind = QStringLiteral("csv");
    // The five statuses take turns, 200 imports each.
    item.status = statuses[i % statuses.size()];
    item.fileName = QStringLiteral("leads-batch-%1.csv").arg(i);
    item.totalRows = 1000;
    item.readRows = 250;
    item.inserted = 200;
    item.skipped = i % 3;
    item.lastError = QStringLiteral("Some rows had no email");
    item.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
    page.items.append(item);
  }
  store.imports().set(page);
  qsizetype built = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    ImportHistoryModal history(&store);
    history.resize(472, 600);
    history.show();
    QApplication::processEvents();
    history.repaint();
    // The time is taken before the modal goes out of scope, so destroying it is not counted.
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    built = history.rows().size();
  }
  state.counters["rows_built"] = double(built);
}
BENCHMARK(BM_HistoryShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
