#include "settings/BlocklistTab.h"

#include "models/settings/BlockEntry.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int exportEntries = 100'000;

// 100 000 entries as the export writes them: every fourth a domain, some with a note that
// needs quoting, some whose value starts with a character a spreadsheet would run.
QList<BlockEntry> blocklistBenchEntries() {
  static const char *const reasons[] = {"manual", "unsubscribe", "bounce", "complaint"};
  QList<BlockEntry> entries;
  entries.reserve(exportEntries);
  for (int i = 0; i < exportEntries; ++i) {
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
  const QList<BlockEntry> entries = blocklistBenchEntries();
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

} // namespace
