/*
 * Measures the inbox list at three sizes of work: preparing one card, scrolling through 10 000
 * rows, and refreshing after one row changed. Made-up rows go into an InboxStore, a list is built
 * over that store, and sync() followed by frame() calls brings its tiles up to date. Frames are
 * switched to manual, so the list benchmarks call frame() themselves and decide which work falls
 * inside the timing.
 */
#include "inbox/InboxStore.h"
#include "inbox/InboxThreadList.h"
#include "inbox/ThreadCard.h"

#include "design/foundation/FrameClock.h"
#include "tables/table/TileList.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace vto;

// Scrolling 37 points a frame, as the tables' own scroll figure does.
constexpr int inboxBenchStep = 37;

// The divisors differ so that labels, kinds, drafts and unread flags meet in many mixes, repeating
// after 420 rows. Row 4, used for the single card, is a read reply labelled interested with four
// pending drafts.
InboxThread inboxBenchRow(int i) {
  InboxThread thread = InboxThread::placeholder(QStringLiteral("thr_%1").arg(i));
  thread.mailboxAddress = QStringLiteral("sales%1@north.io").arg(i % 40);
  thread.contactAddress = QStringLiteral("contact%1@example.com").arg(i);
  thread.subject = QStringLiteral("Re: Quick question about your roofing leads %1").arg(i);
  thread.snippet = QStringLiteral("Thanks for reaching out, we would love to hear more");
  thread.label = i % 4 == 0 ? std::optional(ThreadLabel::interested) : std::nullopt;
  thread.kind = i % 7 == 0 ? QStringLiteral("bounce") : QStringLiteral("reply");
  thread.pendingDrafts = i % 5;
  thread.unread = i % 3 == 0;
  thread.lastMessageAt = QStringLiteral("2026-03-02T10:00:00Z");
  return thread;
}

ThreadPage inboxBenchPage(int count) {
  ThreadPage page;
  page.items.reserve(count);
  for (int i = 0; i < count; ++i) {
    page.items.append(inboxBenchRow(i));
  }
  return page;
}

// Nearest-rank percentile, for a share above 0 and up to 1: half of 3000 values gives rank 1500,
// index 1499. The values are taken by copy, so sorting leaves the caller's order alone.
double inboxBenchPercentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0;
  }
  std::ranges::sort(values);
  const auto index = size_t(std::ceil(share * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// One row's tile made ready: texts laid out, colours resolved.
void BM_PrepareThreadCard(benchmark::State &state) {
  const ThreadCard card(inboxBenchRow(4), true, QStringLiteral("Interested"), BadgeTone::success,
                        320);
  for (auto _ : state) {
    auto paint = card.prepare(ColorScheme::light);
    benchmark::DoNotOptimize(paint);
  }
}
BENCHMARK(BM_PrepareThreadCard)->Unit(benchmark::kMicrosecond);

// The thread list of 10 000 rows in a 320 × 700 column, at ratio 1: each frame is the scroll
// step and the paint of what it uncovers; the building of rows runs after it, apart.
void BM_ScrollInboxList(benchmark::State &state) {
  InboxStore store;
  store.threads().set(inboxBenchPage(10'000));
  InboxThreadList list(&store);
  list.resize(320, 700);
  list.show();
  list.sync();
  TileList *tiles = list.tileList();
  tiles->setManualFrames(true);
  double frameStart = 0;
  QElapsedTimer real;
  real.start();
  qint64 frameStartReal = 0;
  // Frames start exactly 1/60 s apart on this clock, however long the last one took, while inside
  // a frame real time passes. Two milliseconds into the third frame it reads 0.050 + 0.002 = 0.052
  // s.
  const auto frameTime = [&] {
    return frameStart + double(real.nsecsElapsed() - frameStartReal) / 1e9;
  };
  tiles->setTimeSource(frameTime);
  FrameClock::shared().setTimeSource(frameTime);
  const auto nextFrame = [&] {
    frameStart += 1.0 / 60;
    frameStartReal = real.nsecsElapsed();
  };
  for (int i = 0; i < 30; ++i) {
    nextFrame();
    tiles->frame();
  }
  QScrollBar *bar = tiles->verticalScrollBar();
  QWidget *viewport = tiles->viewport();
  // repaint() paints at once instead of waiting for the event loop, which puts the paint inside
  // the timed span. A single pixel adds almost nothing of its own.
  const QRect probe(0, viewport->height() - 1, 1, 1);
  std::vector<double> painted;
  std::vector<double> ticks;
  QElapsedTimer timer;
  for (auto _ : state) {
    nextFrame();
    // The jump back to the top gets a frame of its own before the timer starts, so it does not
    // count as a scroll step.
    if (bar->value() + inboxBenchStep > bar->maximum()) {
      bar->setValue(0);
      tiles->frame();
      nextFrame();
    }
    timer.start();
    bar->setValue(bar->value() + inboxBenchStep);
    viewport->repaint(probe);
    const double frame = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(frame / 1000);
    painted.push_back(frame);
    // The timer is restarted here, so this work goes into link_p99_ms and stays out of the frame
    // figures.
    timer.start();
    tiles->frame();
    ticks.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["dpr"] = tiles->devicePixelRatioF();
  state.counters["frame_p50_ms"] = inboxBenchPercentile(painted, 0.5);
  state.counters["frame_p99_ms"] = inboxBenchPercentile(painted, 0.99);
  state.counters["link_p99_ms"] = inboxBenchPercentile(ticks, 0.99);
  // The shared clock outlives this function, but the time source refers to its locals, so it must
  // be taken away before they go.
  FrameClock::shared().setTimeSource(nullptr);
}
BENCHMARK(BM_ScrollInboxList)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

// A refresh of 10 000 rows in which one row in view changed its unread flag: the tiles made
// again are counted, and the refresh with its frame is timed.
void BM_RefreshOneUnread(benchmark::State &state) {
  InboxStore store;
  ThreadPage page = inboxBenchPage(10'000);
  store.threads().set(page);
  InboxThreadList list(&store);
  list.resize(320, 700);
  list.show();
  list.sync();
  TileList *tiles = list.tileList();
  tiles->setManualFrames(true);
  for (int i = 0; i < 30; ++i) {
    tiles->frame();
  }
  double prepared = 0;
  int rounds = 0;
  for (auto _ : state) {
    const auto [first, end] = tiles->visibleRows();
    std::vector<const TilePaint *> before;
    for (int row = first; row < end; ++row) {
      // Paints are compared by address: a row whose pointer differs after the refresh counts as
      // prepared again.
      before.push_back(tiles->rowPaint(row));
    }
    // The flag flips each round, so every refresh brings a real change. The list is never
    // scrolled, which keeps row 2 in view.
    page.items[2].unread = !page.items[2].unread;
    store.threads().set(page);
    list.sync();
    tiles->frame();
    state.PauseTiming();
    for (int row = first; row < end; ++row) {
      prepared += tiles->rowPaint(row) != before[size_t(row - first)] ? 1 : 0;
    }
    ++rounds;
    state.ResumeTiming();
  }
  state.counters["prepared_per_refresh"] = prepared / std::max(1, rounds);
}
BENCHMARK(BM_RefreshOneUnread)->Unit(benchmark::kMillisecond);

} // namespace
