/*
 * Times decoding the largest analytics summary into an AnalyticsSummary beside a bare
 * QJsonDocument parse of the same bytes, so that the two costs can be compared.
 */
#include "api/JSONCoding.h"
#include "models/analytics/AnalyticsSummary.h"

#include "AnalyticsYear.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

const QByteArray &answer() {
  // Built on the first call and then shared, so both benchmarks read identical bytes.
  static const QByteArray bytes = bench::largeSummary();
  return bytes;
}

void BM_SummaryParseOnly(benchmark::State &state) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(answer());
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * answer().size());
}
BENCHMARK(BM_SummaryParseOnly)->Unit(benchmark::kMicrosecond);

void BM_SummaryDecode(benchmark::State &state) {
  for (auto _ : state) {
    auto summary = JSONCoding::decode<AnalyticsSummary>(answer());
    // A failed decode is reported as an error instead of passing for a fast run.
    if (!summary)
      state.SkipWithError("summary did not decode");
    benchmark::DoNotOptimize(summary);
  }
  state.SetBytesProcessed(state.iterations() * answer().size());
}
BENCHMARK(BM_SummaryDecode)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
