/*
 * Times how a campaign list store turns its held list into visible rows and into tag counts. Each
 * benchmark fills a fresh store with the same generated list and sets its filters before the loop,
 * so only the call to rows() or tagCounts() is timed. The program has its own main, which creates
 * the Qt application object before the benchmarks run.
 */
#include "campaigns/CampaignListStore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// 10 000 campaigns in five states, each with two or three of 40 tags.
CampaignList bigList() {
  static const QList<CampaignStatus> statuses{CampaignStatus::running, CampaignStatus::paused,
                                              CampaignStatus::draft, CampaignStatus::completed,
                                              CampaignStatus(QStringLiteral("waiting_review"))};
  CampaignList list;
  list.items.reserve(10'000);
  for (int i = 0; i < 10'000; ++i) {
    CampaignSummary row;
    row.id = QStringLiteral("cmp_%1").arg(i);
    row.name = QStringLiteral("Campaign %1 \u2013 Dentists in region %2").arg(i).arg(i % 97);
    // The remainders make the list the same on every run: rows 0, 5, 10 and so on are running,
    // 2,000 in each state.
    row.status = statuses[i % statuses.size()];
    row.leads = 100 + i;
    row.createdAt = QStringLiteral("2026-03-02T09:00:00Z");
    // Row 42 gets tag-2, tag-0 and, being divisible by three, tag-3. Row 3 gets tag-3 three times,
    // so a row's tag list can hold duplicates.
    QList<QString> tags{QStringLiteral("tag-%1").arg(i % 40), QStringLiteral("tag-%1").arg(i % 7)};
    if (i % 3 == 0) {
      tags.append(QStringLiteral("tag-%1").arg(i % 13));
    }
    row.tags = tags;
    list.items.append(row);
  }
  return list;
}

struct Filters {
  const char *filter;
  const char *query;
  QSet<QString> tags;
};

void BM_Rows(benchmark::State &state, Filters filters) {
  CampaignListStore store;
  store.list().set(bigList());
  store.setFilter(QString::fromUtf8(filters.filter));
  store.setQuery(QString::fromUtf8(filters.query));
  store.setTags(filters.tags);
  qsizetype kept = 0;
  for (auto _ : state) {
    const QList<CampaignSummary> rows = store.rows();
    kept = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(kept);
}

BENCHMARK_CAPTURE(BM_Rows, everything, Filters{"all", "", {}})->Unit(benchmark::kMillisecond);
// Names end with the region number, so none contains this query with its trailing space as
// written.
BENCHMARK_CAPTURE(BM_Rows, status_and_search, Filters{"running", " region 4 ", {}})
    ->Unit(benchmark::kMillisecond);
// Row 171 carries both tags, row 11 only tag-11.
BENCHMARK_CAPTURE(BM_Rows, two_tags, Filters{"all", "", {"tag-3", "tag-11"}})
    ->Unit(benchmark::kMillisecond);

void BM_TagCounts(benchmark::State &state) {
  CampaignListStore store;
  store.list().set(bigList());
  // No generated row carries the second tag, so the selection includes one with nothing behind it.
  store.setTags({QStringLiteral("tag-3"), QStringLiteral("nobody")});
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.tagCounts());
  }
}
BENCHMARK(BM_TagCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
