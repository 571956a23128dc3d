#include "accounts/connect/GoogleWorkspaceFlow.h"

#include "models/mailboxes/MailboxConnectionIn.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int directorySize = 20000;
constexpr int existingEvery = 4; // 5 000 of the 20 000 are already connected
constexpr int flowWidth = 472;
constexpr int flowHeight = 560;

GoogleDirectory benchDirectory() {
  GoogleDirectory directory;
  directory.domain = QStringLiteral("northwind.example");
  directory.addresses.reserve(directorySize);
  for (int i = 0; i < directorySize; ++i) {
    const QString address = QStringLiteral("person.%1@northwind.example").arg(i);
    directory.addresses.append(address);
    if (i % existingEvery == 0) {
      directory.existing.append(address);
    }
  }
  return directory;
}

// The flow on its own (no store, no modal), laid out at the modal's width.
std::unique_ptr<GoogleWorkspaceFlow> benchFlow() {
  auto flow = std::make_unique<GoogleWorkspaceFlow>(nullptr, nullptr, nullptr);
  flow->resize(flowWidth, flowHeight);
  flow->show();
  QCoreApplication::processEvents();
  return flow;
}

// The directory answer shown as the pick list, and its first picture.
void BM_ShowDirectoryAndFirstPaint(benchmark::State &state) {
  const GoogleDirectory directory = benchDirectory();
  QImage image(flowWidth, flowHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    auto flow = benchFlow();
    state.ResumeTiming();
    flow->showDirectory(directory);
    QCoreApplication::processEvents();
    QPainter painter(&image);
    flow->render(&painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();
    flow.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowDirectoryAndFirstPaint)->Unit(benchmark::kMillisecond);

// Select all then Clear all over the 15 000 new addresses, each with the list's repaint.
void BM_SelectAllAndClearAll(benchmark::State &state) {
  auto flow = benchFlow();
  flow->showDirectory(benchDirectory());
  QCoreApplication::processEvents();
  QImage image(flowWidth, flowHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    flow->togglePickAll(); // all picked: clear
    QPainter clearing(&image);
    flow->render(&clearing);
    clearing.end();
    flow->togglePickAll(); // none picked: select all
    QPainter selecting(&image);
    flow->render(&selecting);
    selecting.end();
    benchmark::DoNotOptimize(flow->picked().size());
  }
  state.SetLabel("two toggles per iteration");
}
BENCHMARK(BM_SelectAllAndClearAll)->Unit(benchmark::kMillisecond);

} // namespace
