#include "inbox/InboxStore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

InboxThread row(int i) {
  InboxThread thread = InboxThread::placeholder(QStringLiteral("thr_%1").arg(i));
  thread.mailboxId = QStringLiteral("mbx_%1").arg(i % 40);
  thread.mailboxAddress = QStringLiteral("sales%1@north.io").arg(i % 40);
  thread.contactAddress = QStringLiteral("contact%1@example.com").arg(i);
  thread.contactName = QStringLiteral("Contact %1").arg(i);
  thread.subject = QStringLiteral("Re: Quick question about your roofing leads %1").arg(i);
  thread.snippet = QStringLiteral("Thanks for reaching out, we would love to hear more");
  thread.label = ThreadLabel(QStringLiteral("c_label_%1").arg(i % 250));
  thread.unread = i % 3 == 0;
  thread.messageCount = 3;
  thread.createdAt = QStringLiteral("2026-03-02T09:00:00Z");
  thread.lastMessageAt = QStringLiteral("2026-03-02T10:00:00Z");
  return thread;
}

ThreadPage page(int from, int count) {
  ThreadPage page;
  page.items.reserve(count);
  for (int i = from; i < from + count; ++i) {
    page.items.append(row(i));
  }
  page.nextCursor = QStringLiteral("cursor");
  return page;
}

// Appending a next page of 50 onto 10 000 held rows, as `loadMore` applies it.
void BM_AppendPage(benchmark::State &state) {
  InboxStore store;
  const ThreadPage held = page(0, 10'000);
  const ThreadPage next = page(9'990, 50); // ten repeat held rows
  for (auto _ : state) {
    state.PauseTiming();
    store.threads().set(held);
    // The store is the page's only owner in the app (the list view reads it without keeping a
    // copy): here too, so the append is timed rather than the copy that sharing would force.
    store.threads().update([](ThreadPage &page) { page.items.detach(); });
    state.ResumeTiming();
    store.threads().update([&next](ThreadPage &page) { InboxStore::mergePage(page, next); });
  }
  state.counters["rows"] = double(store.threads().value()->items.size());
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMicrosecond);

// One "j" press on a list of 10 000, the open thread near its end.
void BM_Move(benchmark::State &state) {
  InboxStore store;
  store.threads().set(page(0, 10'000));
  store.open(QStringLiteral("thr_9000"));
  int by = 1;
  for (auto _ : state) {
    store.move(by);
    by = -by;
  }
}
BENCHMARK(BM_Move)->Unit(benchmark::kMicrosecond);

// Marking one row of 10 000 read, near the end of the list.
void BM_MutateThread(benchmark::State &state) {
  InboxStore store;
  store.threads().set(page(0, 10'000));
  bool unread = false;
  for (auto _ : state) {
    store.mutateThread(QStringLiteral("thr_9999"),
                       [unread](InboxThread &thread) { thread.unread = unread; });
    unread = !unread;
  }
}
BENCHMARK(BM_MutateThread)->Unit(benchmark::kMicrosecond);

// The label badge of 10 000 rows against 200 workspace labels.
void BM_LabelTextAndTone(benchmark::State &state) {
  InboxStore store;
  QList<ReplyLabel> labels;
  for (int i = 0; i < 200; ++i) {
    ReplyLabel label;
    label.key = QStringLiteral("c_label_%1").arg(i);
    label.name = QStringLiteral("Label %1").arg(i);
    label.sentiment = i % 2 == 0 ? QStringLiteral("positive") : QStringLiteral("negative");
    labels.append(label);
  }
  store.setLabels(labels);
  const ThreadPage rows = page(0, 10'000);
  for (auto _ : state) {
    int tones = 0;
    for (const InboxThread &thread : rows.items) {
      benchmark::DoNotOptimize(store.labelText(thread.label));
      tones += int(store.labelTone(thread.label));
    }
    benchmark::DoNotOptimize(tones);
  }
}
BENCHMARK(BM_LabelTextAndTone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
