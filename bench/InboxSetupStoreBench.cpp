#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/SetupListEdits.h"
#include "inboxsetup/SetupWords.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace vto;

constexpr int inboxSetupBenchCount = 10'000;

// 10 000 projects of both kinds, every third with a last run.
SetupProjectPage bigProjectPage() {
  SetupProjectPage page;
  page.items.reserve(inboxSetupBenchCount);
  for (int i = 0; i < inboxSetupBenchCount; ++i) {
    SetupProject project;
    project.id = QStringLiteral("prj_%1").arg(i);
    project.number = i;
    project.name = QStringLiteral("Spring domains %1").arg(i);
    project.mode = i % 2 == 0 ? SetupMode::newInboxes : SetupMode::existing;
    project.admin = QStringLiteral("admin");
    project.firstName = QStringLiteral("Ada");
    project.lastName = QStringLiteral("Lovelace");
    project.domains = {QStringLiteral("a%1.com").arg(i), QStringLiteral("b%1.com").arg(i)};
    project.tags = {QStringLiteral("spring")};
    project.version = 3;
    project.updatedAt = QStringLiteral("2026-03-01T09:00:00Z");
    if (i % 3 == 0) {
      project.lastRun = SetupLastRun{QStringLiteral("run_%1").arg(i),
                                     QStringLiteral("2026-03-01T10:00:00Z"),
                                     6,
                                     4,
                                     1,
                                     1,
                                     RunControl::run};
    }
    page.items.append(project);
  }
  return page;
}

// The poller's check of an unchanged answer: the held page against a freshly decoded equal
// one (no storage shared between them), which is then dropped.
void BM_UnchangedPolledPage(benchmark::State &state) {
  const SetupProjectPage held = bigProjectPage();
  const SetupProjectPage decoded = *SetupProjectPage::fromJson(held.toJson());
  for (auto _ : state) {
    const bool changed = held != decoded;
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_UnchangedPolledPage)->Unit(benchmark::kMillisecond);

// A Shift-click from the first project to the last, selecting and clearing in turn.
void BM_RangeSelection(benchmark::State &state) {
  InboxSetupStore store;
  store.projects().set(bigProjectPage());
  const QString last = QStringLiteral("prj_%1").arg(inboxSetupBenchCount - 1);
  store.toggleSelection(QStringLiteral("prj_0"), false);
  for (auto _ : state) {
    store.toggleSelection(last, true);
  }
  state.counters["selected"] = double(store.selected().size());
}
BENCHMARK(BM_RangeSelection)->Unit(benchmark::kMillisecond);

// The summary of a run of 10 000 rows in every state.
void BM_RunSummary(benchmark::State &state) {
  SetupRun run;
  run.id = QStringLiteral("run_1");
  run.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
  run.rows.reserve(inboxSetupBenchCount);
  for (int i = 0; i < inboxSetupBenchCount; ++i) {
    SetupRow row;
    row.id = QStringLiteral("row_%1").arg(i);
    row.domain = QStringLiteral("d%1.com").arg(i / 3);
    row.address = QStringLiteral("inbox%1@d%2.com").arg(i % 3).arg(i / 3);
    row.state = RowState(RowState::Case(i % 11));
    run.rows.append(row);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(SetupLastRun::of(run));
  }
}
BENCHMARK(BM_RunSummary)->Unit(benchmark::kMicrosecond);

// Each list edit over 10 000 projects, on a page held by one owner as the store holds it. An
// edit that adds a project is undone by the edit that takes it away again, so the page keeps
// its size: the time is that of the pair. The project edited is the one in the middle.
void BM_ListEdit(benchmark::State &state) {
  SetupProjectPage page = bigProjectPage();
  const SetupProject middle = page.items.at(inboxSetupBenchCount / 2);
  SetupProject fresh = middle;
  fresh.id = QStringLiteral("prj_new");
  SetupProject renamed = middle;
  renamed.name = QStringLiteral("Renamed");
  for (auto _ : state) {
    switch (state.range(0)) {
    case 0: // put first, then drop
      SetupListEdits::putFirst(page, fresh);
      SetupListEdits::drop(page, fresh);
      break;
    case 1: // append, then drop
      SetupListEdits::append(page, fresh);
      SetupListEdits::drop(page, fresh);
      break;
    case 2: // replace
      SetupListEdits::replace(page, (state.iterations() % 2) != 0 ? renamed : middle);
      break;
    case 3: // take out, then put back
      SetupListEdits::takeOut(page, middle);
      SetupListEdits::putBack(page, middle);
      break;
    case 4: // bring back (in place)
      SetupListEdits::bringBack(page, renamed);
      break;
    }
    benchmark::DoNotOptimize(page.items.size());
  }
  state.SetLabel(std::array{"put first + drop", "append + drop", "replace", "take out + put back",
                            "bring back"}[state.range(0)]);
}
BENCHMARK(BM_ListEdit)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The progress table's rows of a 10 000-inbox run put in groups and ordered: every state, a
// few hundred messages, locks ending at different times.
void BM_RunRowGroups(benchmark::State &state) {
  static const RowState states[] = {RowState::creating, RowState::waiting, RowState::connected,
                                    RowState::error,    RowState::stopped, RowState::exists};
  QList<SetupRow> rows;
  rows.reserve(inboxSetupBenchCount);
  for (int i = 0; i < inboxSetupBenchCount; ++i) {
    SetupRow row;
    row.id = QStringLiteral("row_%1").arg(i);
    row.domain = QStringLiteral("d%1.com").arg(i / 3);
    row.address = QStringLiteral("inbox%1@d%2.com").arg(i % 3).arg(i / 3);
    row.state = states[i % 6];
    if (row.state == RowState::error) {
      row.message = QStringLiteral("Google said no (%1)").arg(i % 300);
      if (i % 4 == 0) {
        row.lockedUntil = QStringLiteral("2026-03-01T1%1:00:00Z").arg(i % 10);
      }
    }
    rows.append(row);
  }
  const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
  for (auto _ : state) {
    const QList<QList<SetupRow>> groups = setupRowGroups(rows, now);
    benchmark::DoNotOptimize(groups.size());
  }
}
BENCHMARK(BM_RunRowGroups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
