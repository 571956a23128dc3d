/*
 * Times the ramp-up store's reads and selection, and the painting of its page, charts and roadmap
 * detail. The store and page benchmarks build a RampupBenchStore before the timing loop, so
 * filling it is not counted. Where an iteration makes or repaints widgets under its own timer, it
 * reads a QElapsedTimer and hands the seconds to SetIterationTime. The roadmap detail benchmark
 * instead fills its caches through a session and a local server before it measures.
 */
#include "BenchSession.h"

#include "rampup/RampupCaches.h"
#include "rampup/RampupPage.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupStore.h"
#include "rampup/RampupTable.h"
#include "rampup/roadmaps/RoadmapDetail.h"
#include "rampup/roadmaps/RoadmapPreview.h"
#include "rampup/roadmaps/WarmupChart.h"
#include "rampup/templates/AddAccountsModal.h"

#include "models/rampup/RampupItem.h"
#include "support/TestServer.h"
#include "tables/table/TileList.h"

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int rampupBenchRows = 10'000;

// 10 000 rows spread over every phase, a tenth of them "pool" mailboxes, a fifth without a plan;
// the store needs no session for its reads and its selection.
struct RampupBenchStore {
  // Derives every value from the row index, so each run measures the same rows and the cycles
  // below decide which features fall together.
  RampupBenchStore() {
    RampupList list;
    list.items.reserve(rampupBenchRows);
    const QList<RoadmapStage> stages = Roadmap::defaultStages(QStringLiteral("google"));
    for (int i = 0; i < rampupBenchRows; ++i) {
      RampupItem item;
      // Padded to five digits, row 42 is mb_00042, and ids sorted as text keep the order of the
      // rows.
      item.mailboxId = QStringLiteral("mb_%1").arg(i, 5, 10, QLatin1Char('0'));
      item.address = item.mailboxId + QStringLiteral("@bench.example");
      item.provider = QStringLiteral("google");
      item.role = i % 10 == 0 ? QStringLiteral("pool") : QStringLiteral("sender");
      item.status = QStringLiteral("active");
      item.sent.warmup = i % 17;
      // Rows whose index is no multiple of three keep the field's default, so the totals meet both
      // kinds.
      if (i % 3 == 0) {
        item.sent.warmupPlanned = i % 23;
      }
      item.sent.campaign = i % 11;
      // Every seventh row has no score; the others run from 60 to 99, so row 45 gets 60 + 5 = 65.
      item.health.score = i % 7 == 0 ? std::nullopt : std::optional<qint64>(60 + i % 40);
      // The same test as for a missing plan below: the rows marked low are exactly those without a
      // plan.
      item.health.low = i % 5 == 0;
      item.health.checked = 30 + i % 9;
      item.health.saved = i % 4;
      // A "pool" row's index is a multiple of ten and so of five, which means no "pool" row gets a
      // plan; 8 000 senders do.
      if (i % 5 != 0) {
        RoadmapPlan plan;
        plan.state = i % 13 == 0 ? QStringLiteral("live") : QStringLiteral("running");
        // Of each 20 rows, four with a plan land on each template: t1 gets 1, 9, 13 and 17, as 5
        // has no plan. That makes 2 000 rows for each of t0 to t3.
        plan.templateId = QStringLiteral("t%1").arg(i % 4);
        plan.stages = stages;
        plan.length = 28;
        // Stays within 0 to 27, inside the 28-day length.
        plan.dayIndex = i % 28;
        // The stage follows the parity of the index, not dayIndex, so the planned rows split
        // evenly, 4 000 to a stage.
        plan.stage = RoadmapPlan::StageNow{i % 2 == 0 ? QStringLiteral("warmup")
                                                      : QStringLiteral("slow_ramp"),
                                           QStringLiteral("Stage"), 1, 7};
        plan.warmupToday = 5 + i % 9;
        plan.campaignCapToday = i % 30;
        item.plan = plan;
      }
      list.items.append(item);
    }
    store.list().set(list);
  }

  RampupStore store;
};

// What the page reads on every redraw: the filtered rows, the five chip counts and every total
// of the strip.
void BM_RampupReadsAndTotals(benchmark::State &state) {
  RampupBenchStore bench;
  // Set once before the loop, so the filter change itself is not timed, only the reads made under
  // it.
  bench.store.setFilter(RampupFilter::of(RampupWords::Phase::warmup));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store.filteredItems());
    // The count for all rows and one count per phase are separate calls, as each chip has its own
    // number.
    benchmark::DoNotOptimize(bench.store.count(RampupFilter::all()));
    for (const RampupWords::Phase &phase : RampupWords::Phase::allCases()) {
      benchmark::DoNotOptimize(bench.store.count(RampupFilter::of(phase)));
    }
    benchmark::DoNotOptimize(bench.store.totals());
    benchmark::DoNotOptimize(bench.store.receivedToday());
  }
  state.counters["rows"] = rampupBenchRows;
}
BENCHMARK(BM_RampupReadsAndTotals)->Unit(benchmark::kMicrosecond);

// A Shift click from the first row to the last under "all": the whole list in one range.
void BM_RampupShiftRange(benchmark::State &state) {
  RampupBenchStore bench;
  // first() and last() need a list that is not empty, which the filled store guarantees.
  const QString first = bench.store.list().value()->items.first().mailboxId;
  const QString last = bench.store.list().value()->items.last().mailboxId;
  for (auto _ : state) {
    // With the clock stopped, the selection is emptied and the first row ticked as the start of
    // the range. Without this, every iteration after the first would begin from the range already
    // selected.
    state.PauseTiming();
    bench.store.selection()->setSelected({});
    bench.store.selection()->toggle(first, false);
    state.ResumeTiming();
    bench.store.selection()->toggle(last, true);
  }
  // Reads what the last iteration left selected, so a range that fell short shows up in the
  // results.
  state.counters["selected"] = double(bench.store.selection()->selected().size());
}
BENCHMARK(BM_RampupShiftRange)->Unit(benchmark::kMicrosecond);

// Select all under a phase filter, from an empty selection.
void BM_RampupSelectAllFiltered(benchmark::State &state) {
  RampupBenchStore bench;
  bench.store.setFilter(RampupFilter::of(RampupWords::Phase::rampup));
  for (auto _ : state) {
    // Emptied off the clock; otherwise only the first iteration would select anything new.
    state.PauseTiming();
    bench.store.selection()->setSelected({});
    state.ResumeTiming();
    bench.store.selection()->selectAllFiltered();
  }
  state.counters["selected"] = double(bench.store.selection()->selected().size());
}
BENCHMARK(BM_RampupSelectAllFiltered)->Unit(benchmark::kMicrosecond);

// The page's first frame once the list is held: made, laid out at 1320 × 860 and painted.
void BM_RampupPageFirstFrame(benchmark::State &state) {
  RampupBenchStore bench;
  for (auto _ : state) {
    // The time is read before the page goes out of scope, so making the page counts and destroying
    // it does not. Hence the manual time: the loop's own clock would include the destructor.
    QElapsedTimer timer;
    timer.start();
    RampupPage page(&bench.store, nullptr);
    page.resize(1320, 860);
    page.show();
    // Nothing in this loop runs the event loop, so the table and its tiles are brought up to date
    // by direct calls before the page is painted.
    page.table()->table()->sync();
    // The tile list may be null; the page is then rendered without this step.
    if (TileList *tiles = page.table()->table()->tileList()) {
      tiles->frame();
    }
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    // QWidget::render paints the page and its children at once, which puts the painting inside the
    // measured span.
    page.render(&image);
    // SetIterationTime takes seconds: 2 500 000 ns becomes 0.0025.
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["rows"] = rampupBenchRows;
}
BENCHMARK(BM_RampupPageFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A tick on a row of the shown page: the selection, the columns made again and the row painted.
void BM_RampupTickRepaint(benchmark::State &state) {
  RampupBenchStore bench;
  // The page is built on a pointer to bench.store, so bench is declared first and outlives it.
  RampupPage page(&bench.store, nullptr);
  page.resize(1320, 860);
  page.show();
  VtoTable<RampupItem> *table = page.table()->table();
  table->sync();
  TileList *tiles = table->tileList();
  if (tiles != nullptr) {
    // The loop below calls frame() itself, so the tiles' work falls within the measured time.
    tiles->setManualFrames(true);
    tiles->frame();
  }
  const QString id = bench.store.list().value()->items.at(2).mailboxId;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // The same row is toggled each time, so iterations alternate between ticking and unticking it;
    // both are in the reported mean.
    bench.store.selection()->toggle(id, false);
    table->sync();
    if (tiles != nullptr) {
      tiles->frame();
    }
    // The strip begins at 88 = 2 × 44, the place of the third row at 44 pixels a row, to match
    // items.at(2) above. repaint() paints at once, where update() would only queue the work past
    // the timer.
    table->rowsViewport()->repaint(QRect(0, 88, table->rowsViewport()->width(), 44));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_RampupTickRepaint)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

// The roadmap preview of 180 days painted at 720 × 96.
void BM_RoadmapPreviewPaint(benchmark::State &state) {
  QList<RoadmapStage> stages = Roadmap::defaultStages(QStringLiteral("google"));
  // The three lengths add up to 90 + 60 + 30 = 180 days. Indexing them needs defaultStages to
  // return at least three stages.
  stages[0].days = 90;
  stages[1].days = 60;
  stages[2].days = 30;
  RoadmapPreview preview(stages, 40, true, 96);
  preview.resize(720, 96);
  // Made once, so the loop times painting and not the allocation of the image.
  QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    preview.render(&image);
  }
}
BENCHMARK(BM_RoadmapPreviewPaint)->Unit(benchmark::kMillisecond);

// `count` days of warm-up statistics from `first` on, with their totals.
WarmupStats warmupStatsOf(int count, const QString &first) {
  WarmupStats stats;
  for (int i = 0; i < count; ++i) {
    WarmupStatsDay day;
    day.day = Roadmap::addDays(first, i);
    day.sent = 10 + i % 7;
    day.inbox = 8 + i % 5;
    day.spam = 1;
    day.saved = i % 2;
    day.received = 9 + i % 4;
    day.replies = i % 3;
    stats.days << day;
    // Summed from the very values appended, so the totals agree with the days; a count of zero
    // leaves both as they were made.
    stats.totals.sent += day.sent;
    stats.totals.inbox += day.inbox;
    stats.totals.spam += day.spam;
    stats.totals.saved += day.saved;
    stats.totals.received += day.received;
    stats.totals.replies += day.replies;
  }
  return stats;
}

// The warm-up chart of 90 days painted at 880 wide, a day under the pointer.
void BM_WarmupChartPaint(benchmark::State &state) {
  WarmupChart chart(warmupStatsOf(90, QStringLiteral("2026-09-20")));
  // The height comes from the chart's own size hint, and the image is sized after this so that it
  // fits the whole chart.
  chart.resize(880, chart.sizeHint().height());
  QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    chart.render(&image);
  }
}
BENCHMARK(BM_WarmupChartPaint)->Unit(benchmark::kMillisecond);

// One mailbox's detail opened with its detail and statistics cached: 180 planned days and 30
// days of warm-up statistics, the modal's content made, laid out at 880 wide and painted.
void BM_RoadmapDetailFirstFrame(benchmark::State &state) {
  RampupItem item;
  item.mailboxId = QStringLiteral("mb_detail");
  item.address = QStringLiteral("ada@bench.example");
  item.provider = QStringLiteral("google");
  item.role = QStringLiteral("sender");
  item.status = QStringLiteral("active");
  item.today = QStringLiteral("2026-12-18");
  RoadmapPlan plan;
  plan.id = QStringLiteral("p1");
  plan.state = QStringLiteral("running");
  plan.templateId = QStringLiteral("t1");
  plan.templateName = QStringLiteral("Google Workspace");
  plan.stages = Roadmap::defaultStages(QStringLiteral("google"));
  // These dates agree with one another: 30 days after 18 November is 18 December, the item's today
  // and dayIndex 30, and day 179, the last of 180, is 16 May.
  plan.startedOn = QStringLiteral("2026-11-18");
  plan.length = 180;
  plan.dayIndex = 30;
  plan.stage =
      RoadmapPlan::StageNow{QStringLiteral("slow_ramp"), QStringLiteral("Slow ramp"), 9, 60};
  plan.warmupToday = 12;
  plan.campaignCapToday = 8;
  plan.endsOn = QStringLiteral("2027-05-16");
  plan.version = 1;
  item.plan = plan;

  QJsonObject detail = item.toJson();
  QJsonArray days;
  for (qint64 i = 0; i < 180; ++i) {
    RoadmapDay day;
    day.day = Roadmap::addDays(QStringLiteral("2026-11-18"), i);
    day.dayIndex = i;
    day.stageKey = i < 30 ? QStringLiteral("warmup") : QStringLiteral("slow_ramp");
    day.stageName = i < 30 ? QStringLiteral("Warm-up only") : QStringLiteral("Slow ramp");
    // Stage days count from one: i = 29 gives day 30 of 30, i = 30 gives day 1 of 150 and i = 179
    // gives day 150.
    day.stageDay = i < 30 ? i + 1 : i - 29;
    day.stageDays = i < 30 ? 30 : 150;
    day.warmup = 2 + i % 40;
    day.campaign = i < 30 ? 0 : i / 4;
    // The day marked today is the one at plan.dayIndex; change both together.
    day.when = i < 30    ? QStringLiteral("past")
               : i == 30 ? QStringLiteral("today")
                         : QStringLiteral("future");
    days.append(day.toJson());
  }
  // The detail answer is the list item's own JSON with the days added to it.
  detail.insert(QStringLiteral("days"), days);
  const WarmupStats stats = warmupStatsOf(30, QStringLiteral("2026-11-18"));

  // The caches are filled as the page fills them: through the session, from a local server.
  test::TestServer server;
  // Both answers are registered before the loads below ask for them, under the mailbox id set
  // above.
  server.on("GET", "/api/v1/w/north/rampup/mb_detail").json(200, detail);
  server.on("GET", "/api/v1/w/north/rampup/mb_detail/stats").json(200, stats.toJson());
  std::shared_ptr<WorkspaceSession> session = bench::memberSession(server.url());
  // Declared after the session, so it is destroyed first: setSession gets a raw pointer, and the
  // shared pointer here keeps the session alive for as long as the store.
  RampupStore store;
  store.setSession(session.get());
  RampupList list;
  list.items << item;
  store.list().set(list);
  // waitFor runs an event loop until each load ends, so both are finished before any timing. If
  // the first fails, the second is not started, and the benchmark returns without entering its
  // loop.
  if (!QCoro::waitFor(store.caches()->loadDetail(item.mailboxId)) ||
      !QCoro::waitFor(store.caches()->loadStats(item.mailboxId))) {
    state.SkipWithError("the detail did not load");
    return;
  }

  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // Made anew in each iteration and destroyed after the time is read, so teardown is not
    // counted.
    RoadmapDetail content(&store, item.mailboxId, nullptr);
    content.resize(int(RoadmapDetail::width), content.sizeHint().height());
    content.show();
    QImage image(content.size(), QImage::Format_ARGB32_Premultiplied);
    content.render(&image);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_RoadmapDetailFirstFrame)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// What a template's card and page read on every redraw: the rows on the template.
void BM_RampupItemsOnTemplate(benchmark::State &state) {
  RampupBenchStore bench;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store.items(QStringLiteral("t1")));
  }
  // Asked for once more after the loop, so the counter costs no measured time.
  state.counters["on"] = double(bench.store.items(QStringLiteral("t1")).size());
}
BENCHMARK(BM_RampupItemsOnTemplate)->Unit(benchmark::kMicrosecond);

// The add-accounts modal's candidates for a template: neither "pool" rows nor its own.
void BM_RampupAddCandidates(benchmark::State &state) {
  RampupBenchStore bench;
  RoadmapTemplate onto;
  onto.id = QStringLiteral("t1");
  // A reference into the store's list, not a copy, so the list must not be set again while rows is
  // in use.
  const QList<RampupItem> &rows = bench.store.list().value()->items;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AddAccountsModal::candidates(rows, onto));
  }
  // The two exclusions do not overlap here: 1 000 "pool" rows have no plan and 2 000 senders are
  // on t1, so these two rules alone leave 7 000.
  state.counters["candidates"] = double(AddAccountsModal::candidates(rows, onto).size());
}
BENCHMARK(BM_RampupAddCandidates)->Unit(benchmark::kMicrosecond);

} // namespace
