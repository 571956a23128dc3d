/*
 * Times the joining of two QString literals into one string and supplies the program's main.
 */
#include <QString>

#include <benchmark/benchmark.h>

static void BM_StringBuild(benchmark::State &state) {
  for (auto _ : state) {
    QString s = QStringLiteral("api/v1/w/") + QStringLiteral("north");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_StringBuild);

BENCHMARK_MAIN();
