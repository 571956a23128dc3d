// The selection tools over 100 000 loaded leads: Ctrl+A through the page's key filter, a
// first-50 000 selection and one row's tick, each timed until the header box and the bar
// above the table show it; then one repaint of the header and the bar.

#include "BenchSession.h"

#include "core/AppModel.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/results/SelectHeader.h"
#include "leads/results/SelectionBar.h"
#include "leads/results/SelectionKeys.h"

#include "api/Format.h"
#include "models/leads/Lead.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace vto {
namespace {

constexpr qint64 loadedRows = 100'000;

LeadSearchPage loadedPage() {
  LeadSearchPage page;
  page.items.reserve(loadedRows);
  for (qint64 i = 0; i < loadedRows; ++i) {
    Lead lead;
    lead.id = QStringLiteral("lead_%1").arg(i);
    lead.email = QStringLiteral("person%1@example.com").arg(i);
    lead.fullName = QStringLiteral("Person %1").arg(i);
    lead.company = QStringLiteral("Company %1").arg(i % 977);
    page.items.append(std::move(lead));
  }
  page.nextCursor = QStringLiteral("next");
  page.count = LeadCount{1'000'000, true, {}};
  return page;
}

// The Search tab's selection tools as a member sees them: the header of the tick column and
// the bar, shown in one window whose key filter is the page's.
class SelectionScene {
public:
  SelectionScene() : session_(bench::memberSession()) {
    AppModel::Setup setup;
    setup.environment = APIEnvironment(QUrl(QStringLiteral("http://127.0.0.1:9")));
    setup.keychainService =
        QStringLiteral("com.vantoro.bench.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    setup.releaseNotes = false;
    model_ = std::make_unique<AppModel>(setup);
    store_ = LeadsStore::of(*session_);
    results().page().set(loadedPage());
    window_.resize(1100, 120);
    auto *column = new QVBoxLayout(&window_);
    header = new SelectHeader(&results(), model_.get());
    column->addWidget(header, 0, Qt::AlignLeft);
    bar = new SelectionBar(store_, &results(), std::nullopt, model_.get());
    column->addWidget(bar);
    keys_ = new SelectionKeys(&window_, &results(), model_.get());
    window_.show();
    QApplication::processEvents();
  }

  LeadResults &results() const { return store_->results(); }
  QWidget &window() { return window_; }

  // What the two views show, read as a test would: the box's state and the bar's count.
  void readBack() const {
    benchmark::DoNotOptimize(header->isOn());
    benchmark::DoNotOptimize(header->isPartial());
    QString count = bar->countText();
    benchmark::DoNotOptimize(count);
  }

  SelectHeader *header = nullptr;
  SelectionBar *bar = nullptr;

private:
  std::shared_ptr<WorkspaceSession> session_;
  std::unique_ptr<AppModel> model_;
  LeadsStore *store_ = nullptr;
  QWidget window_;
  SelectionKeys *keys_ = nullptr;
};

void BM_CtrlAOverLoaded(benchmark::State &state) {
  SelectionScene scene;
  for (auto _ : state) {
    state.PauseTiming();
    scene.results().clearSelection();
    state.ResumeTiming();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    // Where the window system delivers it: the focused widget, else the window.
    QWidget *receiver = QApplication::focusWidget();
    QApplication::sendEvent(receiver != nullptr ? receiver : &scene.window(), &press);
    scene.readBack();
  }
  if (!scene.header->isOn() || scene.header->isPartial() ||
      scene.results().selectedCount() != loadedRows) {
    state.SkipWithError("Ctrl+A did not tick every loaded row");
  }
}
BENCHMARK(BM_CtrlAOverLoaded)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SelectFirst50000(benchmark::State &state) {
  SelectionScene scene;
  for (auto _ : state) {
    state.PauseTiming();
    scene.results().clearSelection();
    state.ResumeTiming();
    scene.results().selectFirst(50'000);
    scene.readBack();
  }
  if (!scene.header->isOn() || !scene.header->isPartial() ||
      scene.bar->countText() != Format::num(50'000) + QStringLiteral(" selected")) {
    state.SkipWithError("the first 50 000 are not shown");
  }
}
BENCHMARK(BM_SelectFirst50000)->Unit(benchmark::kMillisecond)->Iterations(50);

// One row ticked and unticked in turn beside 1 000 ticked ones, as clicks on its box do.
void BM_OneTick(benchmark::State &state) {
  SelectionScene scene;
  QSet<QString> ticked;
  for (qint64 i = 0; i < 1000; ++i) {
    ticked.insert(QStringLiteral("lead_%1").arg(i * 7));
  }
  scene.results().replaceSelection(ticked);
  const QString row = QStringLiteral("lead_50001");
  for (auto _ : state) {
    scene.results().toggle(row, false);
    scene.readBack();
  }
  if (!scene.header->isOn() || !scene.header->isPartial()) {
    state.SkipWithError("the header does not show part of the rows ticked");
  }
}
BENCHMARK(BM_OneTick)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The header and the bar drawn again over every loaded row ticked.
void BM_RepaintHeaderAndBar(benchmark::State &state) {
  SelectionScene scene;
  scene.results().selectLoaded(true);
  QApplication::processEvents();
  for (auto _ : state) {
    scene.header->repaint();
    scene.bar->repaint();
  }
}
BENCHMARK(BM_RepaintHeaderAndBar)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace
} // namespace vto
