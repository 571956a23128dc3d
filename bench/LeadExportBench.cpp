// A list's CSV export saved: a 50 MiB answer written to a local file system through the one
// temporary-file write that replaces the chosen file, synced to disk. The peak memory growth
// while saving shows that the bytes are not copied after they arrive.

#include "leads/lists/ExportModal.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace vto {
namespace {

constexpr qsizetype answerSize = 50 * 1024 * 1024;

// Rows as the service builds them: a header, quoted cells, CRLF line ends.
QByteArray exportAnswer() {
  QByteArray bytes;
  bytes.reserve(answerSize);
  bytes.append("first_name,last_name,email,company,title,city\r\n");
  for (qint64 row = 0; bytes.size() < answerSize; ++row) {
    bytes.append("Ada,Lovelace,ada");
    bytes.append(QByteArray::number(row));
    bytes.append("@example.com,\"Analytical Engines, Ltd\",Founder,London\r\n");
  }
  bytes.truncate(answerSize);
  return bytes;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_ExportSave50MiB(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Q1-Q2 owners.csv"));
  const QByteArray answer = exportAnswer();
  const double before = peakMiB();
  for (auto _ : state) {
    if (const std::optional<QString> failed = ExportModal::save(path, answer)) {
      state.SkipWithError(failed->toStdString().c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * answer.size());
  state.counters["peak_growth_MiB"] = peakMiB() - before;
}
BENCHMARK(BM_ExportSave50MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vto

BENCHMARK_MAIN();
