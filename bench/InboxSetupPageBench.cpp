#include "inboxsetup/InboxSetupPage.h"
#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/progress/ProgressTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

// A run of 10 000 inboxes on 2 000 domains in every state, failures with their reasons and
// some held by a Google lock, so that the rows fall into many groups.
SetupRun progressBenchRun() {
  constexpr int rows = 10'000;
  constexpr RowState::Case states[] = {RowState::waiting,   RowState::creating,  RowState::gmail,
                                       RowState::connected, RowState::connected, RowState::exists,
                                       RowState::error,     RowState::stopped};
  SetupRun run;
  run.id = QStringLiteral("run_1");
  run.mode = SetupMode::newInboxes;
  run.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
  run.control = RunControl::run;
  for (int d = 0; d < rows / 5; ++d) {
    SetupRunDomain domain;
    domain.domain = QStringLiteral("spring%1.com").arg(d);
    domain.admin = QStringLiteral("admin@") + domain.domain;
    run.domains.append(domain);
  }
  for (int i = 0; i < rows; ++i) {
    SetupRow row;
    row.id = QStringLiteral("row_%1").arg(i);
    row.domain = run.domains.at(i / 5).domain;
    row.role = i % 5 == 0 ? InboxRole::admin : InboxRole::other;
    row.address = QStringLiteral("sender%1@").arg(i) + row.domain;
    row.state = states[(i / 7) % std::size(states)];
    if (row.state == RowState::error) {
      row.message = i % 3 == 0 ? QStringLiteral("Google asked to sign in again.")
                               : QStringLiteral("The domain's admin is not verified.");
      if (i % 4 == 0) {
        row.lockedUntil = QStringLiteral("2099-03-01T13:05:09Z");
      }
    }
    row.updatedAt = QStringLiteral("2026-03-01T10:00:00Z");
    run.rows.append(row);
  }
  return run;
}

// Adds up the height of what the rows are asked to paint.
class ProgressBenchPaints final : public QObject {
public:
  double height = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      height += static_cast<QPaintEvent *>(event)->rect().height();
    }
    return QObject::eventFilter(watched, event);
  }
};

double progressBenchPercentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0;
  }
  std::ranges::sort(values);
  const auto index = size_t(std::ceil(share * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// The progress card of a 10 000-inbox run in a scrolled column, moved 37 points a frame: each
// frame is the scroll, the rows made for what comes into view and the paint of what it
// uncovers. From the bottom it starts again at the top.
void BM_ProgressScrollFrame(benchmark::State &state) {
  constexpr int step = 37;
  InboxSetupStore store;
  SetupProject project;
  project.id = QStringLiteral("prj_1");
  project.name = QStringLiteral("Spring domains");
  project.mode = SetupMode::newInboxes;
  project.version = 1;
  QScrollArea window;
  window.setWidgetResizable(true);
  window.resize(1060, 780);
  auto *table = new ProgressTable(&store, project, progressBenchRun(), nullptr);
  window.setWidget(table);
  window.show();
  QApplication::processEvents();
  QScrollBar *bar = window.verticalScrollBar();
  QWidget *viewport = window.viewport();
  const QRect probe(0, viewport->height() - 1, 1, 1);
  ProgressBenchPaints paints;
  table->rows()->installEventFilter(&paints);
  std::vector<double> frames;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
    viewport->repaint(probe);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
  }
  state.counters["painted_height_per_frame"] = paints.height / double(frames.size());
  state.counters["frame_p50_ms"] = progressBenchPercentile(frames, 0.5);
  state.counters["frame_p99_ms"] = progressBenchPercentile(frames, 0.99);
  state.counters["frame_max_ms"] = progressBenchPercentile(frames, 1.0);
}
BENCHMARK(BM_ProgressScrollFrame)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMillisecond);

} // namespace
