#include "leads/filters/FacetList.h"
#include "leads/filters/FacetRows.h"
#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterGroupKey.h"
#include "leads/filters/FilterGroupView.h"
#include "leads/filters/LeadChips.h"
#include "leads/filters/LeadsFilterPanel.h"
#include "leads/filters/saved/ArchivedSearchesModal.h"
#include "leads/filters/saved/SavedSearchActions.h"
#include "leads/filters/saved/SavedSearchesMenu.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "models/leads/LeadSearch.h"

#include "design/controls/VtoTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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

FacetRows crowdedFacet(int chosen) {
  FacetRows rows;
  rows.hasLoader = true;
  rows.allowCustom = true;
  rows.initial = 8;
  for (int i = 0; i < chosen; ++i) {
    rows.values.append(QStringLiteral("chosen title %1").arg(i));
  }
  for (int i = 0; i < 60; ++i) {
    rows.items.append({QStringLiteral("loaded title %1").arg(i),
                       QStringLiteral("Loaded title %1").arg(i), 100 + i});
  }
  return rows;
}

// A facet list's rows over 60 loaded items and 10 000 chosen values. Target: under 5 ms.
void BM_FacetRowsOverTenThousandChosen(benchmark::State &state) {
  const FacetRows rows = crowdedFacet(int(state.range(0)));
  for (auto _ : state) {
    const QList<FacetPage::Item> all = rows.allRows();
    const QList<FacetPage::Item> visible = rows.visibleRows(all);
    benchmark::DoNotOptimize(visible.size());
  }
}
BENCHMARK(BM_FacetRowsOverTenThousandChosen)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The column on screen under LinkedIn with the job-title group open holding `titles`.
std::unique_ptr<LeadsFilterPanel> showTitles(LeadsStore &store, const QString &titles) {
  store.setRailed(false);
  LeadSearch search;
  search.values.insert(QStringLiteral("source"), QStringLiteral("linkedin"));
  search.values.insert(QStringLiteral("title"), titles);
  store.results().setSearch(search);
  store.setOpenGroups({QStringLiteral("title")});
  auto panel = std::make_unique<LeadsFilterPanel>(&store);
  panel->resize(280, 860);
  panel->show();
  QApplication::processEvents();
  return panel;
}

// One keystroke in an open job-title list's search box to its repaint. Target: under 16 ms.
void BM_FacetKeystrokeToRepaint(benchmark::State &state) {
  LeadsStore store;
  const auto panel = showTitles(store, QStringLiteral("founder|ceo|cto"));
  FacetList *list = panel->column()->groupSlot(FilterGroupKey::title)->facetList("title");
  QLineEdit *editor = list->searchField()->editor();
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    if (typed) {
      editor->insert(QStringLiteral("f"));
    } else {
      editor->backspace();
    }
    QApplication::processEvents();
    panel->repaint();
  }
}
BENCHMARK(BM_FacetKeystrokeToRepaint)->Unit(benchmark::kMillisecond);

// One scroll step of the column over a collapsed list showing 10 000 chosen titles: one frame.
// Target: p99 under 16 ms.
void BM_ScrollCollapsedTenThousandChosen(benchmark::State &state) {
  QStringList titles;
  for (int i = 0; i < 10'000; ++i) {
    titles << QStringLiteral("chosen title %1").arg(i);
  }
  LeadsStore store;
  const auto panel = showTitles(store, titles.join(LeadSearch::separator()));
  QScrollBar *bar = panel->column()->scrollArea()->verticalScrollBar();
  int step = 0;
  std::vector<double> frames;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bar->setValue((step += 97) % std::max(1, bar->maximum()));
    panel->repaint();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    frames.push_back(took.count() * 1000);
  }
  std::sort(frames.begin(), frames.end());
  state.counters["p99_ms"] =
      frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(BM_ScrollCollapsedTenThousandChosen)->UseManualTime()->Unit(benchmark::kMillisecond);

QList<SavedSearch> manySaved(int count, bool archived) {
  QList<SavedSearch> out;
  for (int i = 0; i < count; ++i) {
    SavedSearch entry;
    entry.id = QStringLiteral("s%1").arg(i);
    entry.name = QStringLiteral("Saved search %1").arg(i);
    entry.search = {{QStringLiteral("title"), QStringLiteral("title %1").arg(i)},
                    {QStringLiteral("country"), QStringLiteral("France")}};
    entry.updatedAt = QStringLiteral("2026-03-01");
    if (archived) {
      entry.archivedAt = QStringLiteral("2026-03-01T10:00:00Z");
    }
    out.append(entry);
  }
  return out;
}

// With 1 000 saved searches, the one on screen (the last) and the menu's entries. Target:
// under 2 ms.
void BM_SavedSearchMenuOverAThousand(benchmark::State &state) {
  LeadsStore store;
  store.setSaved(manySaved(int(state.range(0)), false));
  store.setArchivedSaved(manySaved(3, true));
  LeadSearch search;
  search.values = store.saved().constLast().search;
  store.results().setSearch(search);
  SavedSearchesMenu menu(&store);
  for (auto _ : state) {
    const std::optional<SavedSearch> current = SavedSearchActions::currentSaved(store);
    const QList<VtoMenuItem> entries = menu.entries();
    benchmark::DoNotOptimize(current.has_value());
    benchmark::DoNotOptimize(entries.size());
  }
}
BENCHMARK(BM_SavedSearchMenuOverAThousand)->Arg(1'000)->Unit(benchmark::kMillisecond);

// The archive modal with 1 000 rows built and painted once. Target: under 50 ms.
void BM_ArchiveWithAThousandRows(benchmark::State &state) {
  LeadsStore store;
  store.setArchivedSaved(manySaved(int(state.range(0)), true));
  for (auto _ : state) {
    ArchivedSearchesModal modal(&store, nullptr);
    modal.resize(472, 420);
    modal.show();
    QApplication::processEvents();
    modal.repaint();
  }
}
BENCHMARK(BM_ArchiveWithAThousandRows)->Arg(1'000)->Unit(benchmark::kMillisecond);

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
