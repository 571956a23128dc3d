/*
 * Times the Lists tab over a page of 10 000 made-up lists, once for producing its rows and once
 * for scrolling them. Both benchmarks put the page into a fresh store before the tab is built. The
 * scroll also runs against a plain table of text columns, so that the tab's own cost can be read
 * as the difference. Scroll frames are timed by hand and kept, and their percentiles are reported
 * as counters.
 */
#include "leads/LeadsStore.h"
#include "leads/lists/LeadListsTab.h"

#include "design/foundation/Palette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace vto;

constexpr int listCount = 10'000;
constexpr QSize windowSize(1320, 860);
constexpr int scrollStep = 37;

// 10 000 lists: every fifth with a description, every seventh never changed, every thirteenth
// archived by a stray answer (the live view leaves those out).
LeadListPage bigPage() {
  LeadListPage page;
  page.items.reserve(listCount);
  for (int i = 0; i < listCount; ++i) {
    LeadList list;
    list.id = QStringLiteral("list_%1").arg(i);
    list.name = QStringLiteral("Owners in region %1 \u2013 batch %2").arg(i % 97).arg(i);
    if (i % 5 == 0) {
      list.description = QStringLiteral("Founders and owners of agencies, 5 to 50 people");
    }
    // 7919 shares no factor with 250 000, so the 10 000 counts all differ and stay below 250 000:
    // list 100 gets 791 900 % 250 000 = 41 900.
    list.leadCount = (qint64(i) * 7919) % 250'000;
    list.createdBy = i % 3 == 0 ? QStringLiteral("Grace Hopper") : QStringLiteral("Ada Lovelace");
    // The day stays within 01 to 28, which every month has, and is padded to two digits: list 30
    // gives 1 + 2, written 03.
    list.createdAt =
        QStringLiteral("2026-01-%1T09:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    if (i % 7 != 0) {
      list.updatedAt =
          QStringLiteral("2026-03-%1T09:00:00.250Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    }
    if (i % 13 == 0) {
      list.archivedAt = QStringLiteral("2026-03-01T10:00:00Z");
    }
    page.items.append(list);
  }
  return page;
}

// Sorts its own copy, so the caller's order is kept. The index is p times the size, held to the
// last one: of 2 000 frames, 0.5 reads index 1000, 0.99 reads 1980, and 1.0 would give 2000 and so
// reads 1999, the slowest. The empty case returns first because size() - 1 would wrap round.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[size_t(std::min<double>(double(values.size() - 1), p * double(values.size())))];
}

void BM_TabRows(benchmark::State &state) {
  LeadsStore store;
  store.lists().set(bigPage());
  LeadListsTab tab(&store, nullptr);
  qsizetype kept = 0;
  for (auto _ : state) {
    const auto rows = tab.rows();
    kept = rows ? rows->size() : 0;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(kept);
}
BENCHMARK(BM_TabRows)->Unit(benchmark::kMillisecond);

// Plain text columns over the same rows, at the table's default row height: the figure the
// tab's table is measured against.
QList<VtoColumn<LeadList>> plainColumns() {
  using Column = VtoColumn<LeadList>;
  return {
      Column("name", "List", ColumnWidth::flex(260), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const LeadList &l) { cell.text(l.name); }),
      Column("count", "Leads", ColumnWidth::fixed(110), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const LeadList &l) { cell.text(QString::number(l.leadCount)); }),
      Column("by", "Created by", ColumnWidth::flex(160), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const LeadList &l) { cell.text(l.createdBy.value_or("-")); }),
      Column("updated", "Updated", ColumnWidth::fixed(150), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const LeadList &l) { cell.text(l.updatedAt.value_or("-")); }),
  };
}

// Scrolling 37 points a frame: each frame is the scroll step and the paint of what it
// uncovers. Argument 0: a plain table; 1: the Lists tab over the store's lists.
void BM_ScrollFrame(benchmark::State &state) {
  QWidget window;
  window.resize(windowSize);
  LeadsStore store;
  store.lists().set(bigPage());
  VtoTableBase *table = nullptr;
  if (state.range(0) == 0) {
    auto *plain = new VtoTable<LeadList>(plainColumns(), &window);
    plain->setFill(true);
    plain->setRows(LeadListsTab::rowsOf(*store.lists().value(), false));
    table = plain;
    table->setGeometry(QRect(QPoint(0, 0), windowSize));
  } else {
    auto *tab = new LeadListsTab(&store, nullptr, &window);
    tab->setGeometry(QRect(QPoint(0, 0), windowSize));
    table = tab->table();
  }
  // Showing, syncing and the events they post are all worked off here, so that none of it lands in
  // the first timed frame.
  window.show();
  QApplication::processEvents();
  table->sync();
  QApplication::processEvents();
  auto *area = table->findChild<QAbstractScrollArea *>();
  if (area == nullptr) {
    state.SkipWithError("no scrolling rows");
    return;
  }
  QScrollBar *bar = area->verticalScrollBar();
  QWidget *viewport = area->viewport();
  // One pixel in the bottom left corner. Repainting it makes the paint happen at once, inside the
  // timed span, without asking for the whole viewport to be drawn again.
  const QRect probe(0, viewport->height() - 1, 1, 1);
  std::vector<double> frames;
  QElapsedTimer timer;
  for (auto _ : state) {
    // Starts again from the top when a full step no longer fits, since the bar would clamp the
    // value and the frame would scroll less. The jump is painted before the timer starts.
    if (bar->value() + scrollStep > bar->maximum()) {
      bar->setValue(0);
      QApplication::processEvents();
    }
    timer.start();
    bar->setValue(bar->value() + scrollStep);
    viewport->repaint(probe);
    // The frame is in milliseconds for the counters, while SetIterationTime takes seconds.
    const double frame = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(frame / 1000);
    frames.push_back(frame);
  }
  state.counters["frame_p50_ms"] = percentile(frames, 0.5);
  state.counters["frame_p99_ms"] = percentile(frames, 0.99);
  state.counters["frame_max_ms"] = percentile(frames, 1.0);
  state.counters["tiles"] = table->usesTiles();
}
// The fixed iteration count gives both tables the same number of frames behind their percentiles.
BENCHMARK(BM_ScrollFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);

} // namespace
