#include "leads/LeadPageEdits.h"
#include "leads/LeadResults.h"

#include "api/Resource.h"
#include "models/leads/Lead.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vto;

Lead row(qint64 i) {
  Lead lead;
  lead.id = QStringLiteral("lead_%1").arg(i);
  lead.email = QStringLiteral("person%1@example.com").arg(i);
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

LeadSearchPage page(qint64 from, qint64 to) {
  LeadSearchPage out;
  out.items.reserve(to - from);
  for (qint64 i = from; i < to; ++i) {
    out.items.append(row(i));
  }
  out.nextCursor = QStringLiteral("next");
  out.count = LeadCount{1'000'000, true, {}};
  return out;
}

// A next page of 20 new rows onto 100 000 held rows, as a result set appends it; 1 000 held
// rows beside it show that the held rows are not what it costs.
void BM_AppendTwenty(benchmark::State &state) {
  const qint64 rows = state.range(0);
  Resource<LeadSearchPage> held([](const LeadSearchPage &) { return false; });
  LeadSearchPage start = page(0, rows);
  // Room for every row the run appends, as a list that has grown to this size has: the
  // list's occasional doubling is not what is measured here.
  start.items.reserve(rows + 40'000);
  held.set(std::move(start));
  LeadRowIndex index;
  index.rebuild(held.value()->items);
  // Made ahead: pausing the timer around each costs more than the append itself.
  std::vector<LeadSearchPage> pages;
  pages.reserve(2000);
  for (qint64 next = rows; next < rows + 40'000; next += 20) {
    pages.push_back(page(next, next + 20));
  }
  std::size_t at = 0;
  for (auto _ : state) {
    const LeadSearchPage &more = pages[at++];
    held.update([&](LeadSearchPage &value) { appendPage(value, more, index); });
  }
  state.counters["rows"] = double(held.value()->items.size());
}
BENCHMARK(BM_AppendTwenty)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

// A first-N selection asked for the last of 100 000 rows, as a row is drawn.
void BM_FirstNIsSelected(benchmark::State &state) {
  LeadResults set{LeadSearch{}};
  set.page().set(page(0, 100'000));
  set.selectFirst(100'000);
  const QString last = QStringLiteral("lead_99999");
  benchmark::DoNotOptimize(set.isSelected(last)); // the index is built once, first
  for (auto _ : state) {
    benchmark::DoNotOptimize(set.isSelected(last));
  }
}
BENCHMARK(BM_FirstNIsSelected)->Unit(benchmark::kNanosecond);

// The target of 50 000 ticked among 100 000 rows, as an add-to-list reads it.
void BM_TargetHalfTicked(benchmark::State &state) {
  LeadResults set{LeadSearch{}};
  set.page().set(page(0, 100'000));
  QSet<QString> ticked;
  for (qint64 i = 0; i < 100'000; i += 2) {
    ticked.insert(QStringLiteral("lead_%1").arg(i));
  }
  set.replaceSelection(ticked);
  for (auto _ : state) {
    benchmark::DoNotOptimize(set.target());
  }
}
BENCHMARK(BM_TargetHalfTicked)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
