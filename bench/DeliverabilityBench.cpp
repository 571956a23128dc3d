// The deliverability page's reads over a large workspace: the rows of a stage filter, the
// eight stage counts and the agent's summary, over 10 000 inboxes and 2 000 decisions, read
// together as the page does on every redraw.

#include "insights/DeliverabilityStore.h"

#include "models/deliverability/DeliverabilityReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

DeliverabilityReport deliverabilityBenchReport() {
  DeliverabilityReport report;
  report.automatic = true;
  report.lastScanAt = QStringLiteral("2026-12-18T07:30:00Z");
  report.pool.inboxRate = 91.26;
  report.pool.n = 120000;
  const QStringList &stages = DeliverabilityStore::stages();
  for (int i = 0; i < 10000; ++i) {
    DeliverabilityInbox inbox;
    inbox.id = QStringLiteral("m-%1").arg(i);
    inbox.address = QStringLiteral("sender%1@north.example").arg(i);
    inbox.provider = QStringLiteral("google");
    // One in eleven not scanned yet; the rest spread over the lifecycle.
    if (i % 11 != 0) {
      inbox.stage = stages.at(i % stages.size());
      inbox.inboxRate = 60 + (i % 40);
      inbox.n = i % 3 == 0 ? 0 : 12;
    }
    report.inboxes << inbox;
  }
  for (int i = 0; i < 2000; ++i) {
    DeliverabilityDecision decision;
    decision.id = QStringLiteral("d-%1").arg(i);
    decision.mailboxId = QStringLiteral("m-%1").arg(i * 5);
    decision.address = QStringLiteral("sender%1@north.example").arg(i * 5);
    decision.at = QStringLiteral("2026-12-18T07:30:00Z");
    decision.why = QStringLiteral("Placement held for a week.");
    report.decisions << decision;
  }
  return report;
}

void BM_DeliverabilityReads(benchmark::State &state) {
  DeliverabilityStore store;
  store.report().set(deliverabilityBenchReport());
  store.setStage(state.range(0) == 0 ? QStringLiteral("all") : QStringLiteral("repair"));
  const QDateTime now(QDate(2026, 12, 19), QTime(8, 0), QTimeZone::utc());
  qsizetype total = 0;
  for (auto _ : state) {
    const QList<DeliverabilityInbox> rows = store.rows();
    total += rows.size();
    for (const QString &stage : DeliverabilityStore::stages()) {
      total += store.count(stage);
    }
    const QString summary = store.summary(now);
    total += summary.size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_DeliverabilityReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
