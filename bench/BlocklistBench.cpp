#include "BenchSession.h"

#include "settings/outreach/BlocklistTab.h"

#include "models/settings/BlockEntry.h"
#include "tables/table/VtoTable.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vto;

constexpr int exportEntries = 100'000;
constexpr int blocklistPage = 100;
constexpr int blocklistPages = 100;

// Entries `from` to `from + count` as the service sends them: every fourth a domain, some with
// a note that needs quoting, some whose value starts with a character a spreadsheet would run.
QList<BlockEntry> blocklistBenchEntries(int from, int count) {
  static const char *const reasons[] = {"manual", "unsubscribe", "bounce", "complaint"};
  QList<BlockEntry> entries;
  entries.reserve(count);
  for (int i = from; i < from + count; ++i) {
    BlockEntry entry;
    entry.id = QStringLiteral("b%1").arg(i);
    entry.kind = i % 4 == 0 ? QStringLiteral("domain") : QStringLiteral("email");
    entry.value = i % 4 == 0 ? QStringLiteral("rival%1.example").arg(i)
                             : QStringLiteral("person%1@mail.example").arg(i);
    if (i % 97 == 0) {
      entry.value.prepend(QLatin1Char('='));
    }
    entry.reason = QString::fromLatin1(reasons[i % 4]);
    if (i % 10 == 0) {
      entry.note = QStringLiteral("Asked us, \"never again\",\nby phone");
    }
    entry.createdAt = QStringLiteral("2026-03-05T10:00:00Z");
    entries.append(entry);
  }
  return entries;
}

void BM_BlocklistExportText(benchmark::State &state) {
  const QList<BlockEntry> entries = blocklistBenchEntries(0, exportEntries);
  qsizetype bytes = 0;
  for (auto _ : state) {
    const QString text = BlocklistTab::exportText(entries);
    bytes = text.toUtf8().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["entries"] = exportEntries;
  state.counters["MiB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BlocklistExportText)->Unit(benchmark::kMillisecond);

// A member's tab in a 1000 x 800 window whose requests go to a port nobody answers; only posted
// events run, so the first load it sends on showing never comes back.
struct BlocklistBenchTab {
  BlocklistBenchTab() : session(bench::memberSession()) {
    tab = std::make_unique<BlocklistTab>(session.get(), nullptr, nullptr);
    tab->resize(1000, 800);
    tab->show();
    settle();
  }

  void settle() const {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    tab->table()->sync();
  }

  std::shared_ptr<WorkspaceSession> session;
  std::unique_ptr<BlocklistTab> tab;
};

// The hundredth page of 100 entries appended to 9 900 shown ones, two of them ticked: the tab's
// rows, the table's rows and cells, and the table painted again, as one frame.
void BM_BlocklistAppendPage(benchmark::State &state) {
  BlocklistBenchTab w;
  const int held = blocklistPage * (blocklistPages - 1);
  BlockPage first;
  first.items = blocklistBenchEntries(0, held);
  first.nextCursor = QStringLiteral("page-100");
  first.total = blocklistPage * blocklistPages;
  first.archivedCount = 3;
  BlockPage last;
  last.items = blocklistBenchEntries(held, blocklistPage);
  last.total = first.total;
  last.archivedCount = first.archivedCount;
  w.tab->showFirstPage(first);
  w.tab->togglePick(first.items.at(1));
  w.tab->togglePick(first.items.at(40));
  for (auto _ : state) {
    state.PauseTiming();
    w.tab->showFirstPage(first);
    w.settle();
    state.ResumeTiming();
    w.tab->appendPage(last);
    w.tab->table()->sync();
    w.tab->table()->repaint();
  }
  state.counters["rows"] = double(w.tab->rows() ? w.tab->rows()->size() : 0);
}
BENCHMARK(BM_BlocklistAppendPage)->Unit(benchmark::kMillisecond);

} // namespace
