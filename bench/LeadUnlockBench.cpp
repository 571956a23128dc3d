#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "api/Resource.h"
#include "models/leads/Lead.h"
#include "models/leads/UnlockUsage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

Lead lockedRow(qint64 i) {
  Lead lead;
  lead.id = QStringLiteral("lead_%1").arg(i);
  lead.locked = true;
  lead.phone = QString();
  lead.esp = QStringLiteral("google");
  lead.verification = QStringLiteral("ok");
  lead.fullName = QStringLiteral("Person %1").arg(i);
  lead.title = QStringLiteral("Head of Sales");
  lead.company = QStringLiteral("Company %1").arg(i % 977);
  lead.country = QStringLiteral("France");
  lead.source = QStringLiteral("linkedin");
  lead.createdAt = QStringLiteral("2026-03-01T09:00:00Z");
  return lead;
}

LeadSearchPage lockedPage(qint64 from, qint64 to) {
  LeadSearchPage out;
  out.items.reserve(to - from);
  for (qint64 i = from; i < to; ++i) {
    out.items.append(lockedRow(i));
  }
  out.count = LeadCount{1'000'000, true, {}};
  return out;
}

// An unlock answer of 2 000 leads written into a Search set of 100 000 rows and 20 opened
// lists of 5 000 rows each, which hold some of the same leads.
void BM_ApplyUnlock(benchmark::State &state) {
  LeadsStore store;
  store.results().page().set(lockedPage(0, 100'000));
  for (qint64 list = 0; list < 20; ++list) {
    store.listResults(QStringLiteral("list_%1").arg(list))
        ->page()
        .set(lockedPage(list * 5'000, (list + 1) * 5'000));
  }
  UnlockResult answer;
  answer.items.reserve(2'000);
  // Spread over the Search rows: every 50th lead, so that each list holds a hundred of them.
  for (qint64 i = 0; i < 100'000; i += 50) {
    answer.items.append({QStringLiteral("lead_%1").arg(i),
                         QStringLiteral("person%1@example.com").arg(i),
                         QStringLiteral("+33 1 23 45 67 89")});
  }
  answer.unlocked = answer.items.size();
  answer.usage.locked = true;
  for (auto _ : state) {
    store.applyUnlock(answer);
  }
  state.counters["items"] = double(answer.items.size());
}
BENCHMARK(BM_ApplyUnlock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
