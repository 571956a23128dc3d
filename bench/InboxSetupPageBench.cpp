#include "inboxsetup/InboxSetupPage.h"
#include "inboxsetup/InboxSetupStore.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vto;

constexpr int inboxSetupPageBenchCount = 10'000;

SetupProjectPage inboxSetupPageBenchProjects() {
  SetupProjectPage page;
  for (int i = 0; i < inboxSetupPageBenchCount; ++i) {
    SetupProject project;
    project.id = QStringLiteral("prj_%1").arg(i);
    project.name = QStringLiteral("Spring domains %1").arg(i);
    project.mode = i % 2 == 0 ? SetupMode::newInboxes : SetupMode::existing;
    project.domains = {QStringLiteral("a%1.com").arg(i), QStringLiteral("b%1.com").arg(i)};
    project.version = 1;
    if (i % 3 == 0) {
      project.lastRun = SetupLastRun{QStringLiteral("run_%1").arg(i),
                                     QStringLiteral("2026-03-01T10:00:00Z"),
                                     6,
                                     4,
                                     i % 2,
                                     1,
                                     RunControl::run};
    }
    page.items.append(project);
  }
  return page;
}

// The page at the default window size, its first screen painted.
struct InboxSetupPageBenchShown {
  InboxSetupStore store;
  std::unique_ptr<InboxSetupPage> page;

  InboxSetupPageBenchShown() { store.projects().set(inboxSetupPageBenchProjects()); }
  void build() {
    page = std::make_unique<InboxSetupPage>(&store, nullptr);
    page->resize(1060, 780);
    page->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(page->grab());
  }
};

// From a held list of 10 000 projects to the page's first painted screen.
void BM_FirstPaint(benchmark::State &state) {
  InboxSetupPageBenchShown shown;
  for (auto _ : state) {
    shown.build();
    state.PauseTiming();
    shown.page.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

// A poll whose answer changes one project on the first screen, until the screen is painted.
void BM_PollChangingOneProject(benchmark::State &state) {
  InboxSetupPageBenchShown shown;
  shown.build();
  SetupProjectPage page = *shown.store.projects().value();
  int turn = 0;
  for (auto _ : state) {
    page.items[1].name = QStringLiteral("Renamed %1").arg(++turn);
    shown.store.projects().set(page);
    QApplication::processEvents();
    benchmark::DoNotOptimize(shown.page->grab());
  }
}
BENCHMARK(BM_PollChangingOneProject)->Unit(benchmark::kMillisecond);

// Ctrl+A's selection of all 10 000 projects, then the first screen painted; cleared between.
void BM_SelectAll(benchmark::State &state) {
  InboxSetupPageBenchShown shown;
  shown.build();
  for (auto _ : state) {
    shown.store.selectAll();
    QApplication::processEvents();
    benchmark::DoNotOptimize(shown.page->grab());
    state.PauseTiming();
    shown.store.clearSelection();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// The same without the grab: the store's change and what the event loop does with it.
void BM_SelectAllHandled(benchmark::State &state) {
  InboxSetupPageBenchShown shown;
  shown.build();
  for (auto _ : state) {
    shown.store.selectAll();
    QApplication::processEvents();
    state.PauseTiming();
    shown.store.clearSelection();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectAllHandled)->Unit(benchmark::kMillisecond);

} // namespace
