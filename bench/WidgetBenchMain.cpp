#include <QApplication>

#include <benchmark/benchmark.h>

// The main of the benchmarks that draw widgets and images: a QApplication on the offscreen
// platform (unless QT_QPA_PLATFORM names another), then the benchmarks the arguments select.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
