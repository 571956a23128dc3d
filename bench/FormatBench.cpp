#include "api/Format.h"

#include <benchmark/benchmark.h>

namespace vto {
namespace {

// A fixed environment, so that every run formats the same texts; the zone has daylight
// saving, as most users' zones do.
void fixEnvironment() {
  Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone("America/New_York"), [] {
                            return QDateTime::fromString("2025-03-05T23:00:00Z", Qt::ISODate);
                          }});
}

// One column of a long table: a day per row, each row a different date.
void BM_DayColumn(benchmark::State &state) {
  fixEnvironment();
  QList<QString> dates;
  for (int i = 0; i < 100; ++i) {
    dates.append(QDateTime::fromString("2025-01-01T12:00:00Z", Qt::ISODate)
                     .addSecs(qint64(i) * 86'400 + i * 617)
                     .toString(Qt::ISODate));
  }
  for (auto _ : state) {
    for (const QString &date : dates) {
      benchmark::DoNotOptimize(Format::day(date));
    }
  }
  state.SetItemsProcessed(state.iterations() * dates.size());
  Format::resetEnvironment();
}
BENCHMARK(BM_DayColumn);

// Rows of day keys, as the charts' axes and tooltips label them.
void BM_DayLabel(benchmark::State &state) {
  fixEnvironment();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Format::dayLabel(QStringLiteral("2025-03-05")));
  }
  Format::resetEnvironment();
}
BENCHMARK(BM_DayLabel);

// Day and time: a second pattern beside the first.
void BM_When(benchmark::State &state) {
  fixEnvironment();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Format::when(QStringLiteral("2025-03-05T15:07:00-05:00")));
  }
  Format::resetEnvironment();
}
BENCHMARK(BM_When);

} // namespace
} // namespace vto

BENCHMARK_MAIN();
