#include "BenchSession.h"

#include "inbox/drafts/DraftsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "api/Clock.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

ReviewDraft draft(int i) {
  ReviewDraft item;
  item.draft.id = QStringLiteral("drf_%1").arg(i, 5, 10, QLatin1Char('0'));
  item.draft.threadId = QStringLiteral("thr_%1").arg(i);
  item.draft.kind = QStringLiteral("reply");
  item.draft.status = QStringLiteral("pending");
  item.draft.body = QStringLiteral("Hi Ann,\n\nThanks for getting back to me. Would Tuesday at 10 "
                                   "work for a short call?\n\nBest,\nBob")
                        .repeated(4);
  item.thread = InboxThread::placeholder(item.draft.threadId);
  item.thread.contactName = QStringLiteral("Ann Example %1").arg(i);
  item.thread.subject = QStringLiteral("Re: Quick question %1").arg(i);
  return item;
}

ReviewDraftPage page(int from, int count) {
  ReviewDraftPage page;
  for (int i = from; i < from + count; ++i) {
    page.items.append(draft(i));
  }
  return page;
}

// A member's session whose requests go to a port nobody answers; the benchmarks never run the
// event loop, so no answer ever comes back into the store.
struct DraftsBenchSession {
  DraftsBenchSession() {
    session = bench::memberSession();
    store.setSession(session.get());
  }

  std::shared_ptr<WorkspaceSession> session;
  DraftsStore store;
};

// 100 drafts on screen, 1 000 reviewed ids in `gone`, the user halfway through the queue.
DraftsBenchSession &reviewedThousand() {
  static DraftsBenchSession *held = [] {
    auto *made = new DraftsBenchSession;
    made->store.queue().set(page(0, 1'000));
    for (int i = 0; i < 1'000; ++i) {
      made->store.approve();
    }
    made->store.queue().set(page(1'000, 100));
    for (int i = 0; i < 50; ++i) {
      made->store.advance();
    }
    return made;
  }();
  return *held;
}

void BM_Visible(benchmark::State &state) {
  DraftsStore &store = reviewedThousand().store;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.visible());
  }
  state.counters["gone"] = double(store.gone().size());
  state.counters["visible"] = double(store.visible().size());
}
BENCHMARK(BM_Visible)->Unit(benchmark::kMicrosecond);

void BM_Current(benchmark::State &state) {
  DraftsStore &store = reviewedThousand().store;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.current());
  }
}
BENCHMARK(BM_Current)->Unit(benchmark::kMicrosecond);

void BM_Index(benchmark::State &state) {
  DraftsStore &store = reviewedThousand().store;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.index());
  }
  state.counters["index"] = double(store.index());
}
BENCHMARK(BM_Index)->Unit(benchmark::kMicrosecond);

void BM_Text(benchmark::State &state) {
  DraftsStore &store = reviewedThousand().store;
  store.setStyle(QStringLiteral("casual"));
  store.setText(QStringLiteral("An edit of mine"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.text());
  }
}
BENCHMARK(BM_Text)->Unit(benchmark::kMicrosecond);

// The local part of one approval: the move, the undo entry, the ticker and the fetches ahead,
// the request only queued. Back (not timed) puts the draft back between rounds.
void BM_ApproveLocalPart(benchmark::State &state) {
  DraftsBenchSession bench;
  bench.store.queue().set(page(0, 100));
  for (int i = 0; i < 1'000; ++i) {
    bench.store.approve();
    bench.store.back();
  }
  for (auto _ : state) {
    bench.store.approve();
    state.PauseTiming();
    bench.store.back();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApproveLocalPart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
