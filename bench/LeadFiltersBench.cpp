#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupKey.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/LeadChips.h"
#include "leads/filters/LeadsFilterPanel.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "models/leads/LeadSearch.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// The 32 keys of the results header holding `total` values between them; the single keys
// hold one each and the list keys share the rest.
LeadSearch crowdedSearch(int total) {
  LeadSearch search;
  const QList<QString> &keys = LeadChips::resultsOrder();
  QList<QString> lists;
  for (const QString &key : keys) {
    if (LeadSearch::singleValued().contains(key)) {
      search.values.insert(key, QStringLiteral("500"));
      --total;
    } else {
      lists.append(key);
    }
  }
  for (int i = 0; i < total; ++i) {
    const QString &key = lists[i % lists.size()];
    QString &stored = search.values[key];
    if (!stored.isEmpty()) {
      stored += LeadSearch::separator();
    }
    stored += QStringLiteral("value %1").arg(i);
  }
  return search;
}

// The chips of the results header over every key, 10 000 values in all. Target: under 5 ms.
void BM_ChipsOverAllKeys(benchmark::State &state) {
  const LeadSearch search = crowdedSearch(int(state.range(0)));
  for (auto _ : state) {
    const QList<LeadChips::Chip> chips = LeadChips::chips(search, LeadChips::resultsOrder());
    benchmark::DoNotOptimize(chips.size());
  }
}
BENCHMARK(BM_ChipsOverAllKeys)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One search edit (a job title ticked or unticked) through to the open column painted again.
// Target: under 16 ms.
void BM_EditToColumnRepaint(benchmark::State &state) {
  LeadsStore store;
  store.setRailed(false);
  LeadsFilterPanel panel(&store);
  panel.resize(280, 860);
  panel.show();
  QApplication::processEvents();
  bool on = false;
  for (auto _ : state) {
    on = !on;
    store.editSearch(std::nullopt, [on](LeadSearch &search) {
      search.setValue(QStringLiteral("title"),
                      on ? std::optional(QStringLiteral("cto|head of sales")) : std::nullopt);
    });
    QApplication::processEvents();
    panel.repaint();
  }
}
BENCHMARK(BM_EditToColumnRepaint)->Unit(benchmark::kMillisecond);

// One tick (a provider on or off) through to the repaint of the column with all nine groups
// open and 500 values stored. Target: under 16 ms.
void BM_TickToColumnRepaintAllGroupsOpen(benchmark::State &state) {
  LeadsStore store;
  store.setRailed(false);
  LeadSearch search = crowdedSearch(500);
  search.values.remove(QStringLiteral("esp"));
  search.values.remove(QStringLiteral("source"));
  store.results().setSearch(search);
  QSet<QString> open;
  for (FilterGroupKey group : FilterGroups::all()) {
    open.insert(FilterGroups::raw(group));
  }
  store.setOpenGroups(open);
  LeadsFilterPanel panel(&store);
  panel.resize(280, 860);
  panel.show();
  QApplication::processEvents();
  QList<QString> ticked;
  for (auto _ : state) {
    ticked = ticked.isEmpty() ? QList<QString>{QStringLiteral("google")} : QList<QString>{};
    FilterGroupView::setList(&store, QStringLiteral("esp"), ticked);
    QApplication::processEvents();
    panel.repaint();
  }
}
BENCHMARK(BM_TickToColumnRepaintAllGroupsOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
