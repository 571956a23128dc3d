#include "settings/migration/MigrationRunView.h"

#include "tables/table/VtoTable.h"

#include <QImage>
#include <QLayout>
#include <QPainter>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int itemCount = 10'000;
constexpr QSize runSize(1100, 1200);

// A running move of 10 000 inboxes: a fifth live with their checks spread over the three
// outcomes, a few failed, some copying and the rest queued. `moved` tells two answers apart.
MigrationRunDetail benchRun(qint64 moved) {
  static const QString checks[] = {QStringLiteral("ok"), QStringLiteral("pending"),
                                   QStringLiteral("failed")};
  MigrationRunDetail run;
  run.id = QStringLiteral("r1");
  run.direction = QStringLiteral("out");
  run.otherName = QStringLiteral("South");
  run.otherPublicId = QStringLiteral("ws_test_south0000001");
  run.total = itemCount;
  run.moved = moved;
  run.failed = 40;
  run.status = QStringLiteral("running");
  run.createdAt = QStringLiteral("2026-03-02T09:00:00Z");
  run.items.reserve(itemCount);
  for (int i = 0; i < itemCount; ++i) {
    MigrationRunItem item;
    item.mailboxId = QStringLiteral("mb-%1").arg(i);
    item.address = QStringLiteral("sender%1@northwind%2.example").arg(i).arg(i % 37);
    if (i < moved) {
      item.status = QStringLiteral("live");
      item.check = checks[i % 3];
    } else if (i % 250 == 0) {
      item.status = QStringLiteral("failed");
      item.error = QStringLiteral("Sign-in expired, reconnect the inbox");
    } else {
      item.status = i % 9 == 0 ? QStringLiteral("copying") : QStringLiteral("queued");
    }
    run.items.append(item);
  }
  return run;
}

// One poll's answer taken by a view that holds the move: the held value replaced, and the
// summary, figures and table brought up to date (the rows set, drawn on the next frame).
void BM_RunApply(benchmark::State &state) {
  const MigrationRunDetail first = benchRun(2000);
  const MigrationRunDetail second = benchRun(2001);
  MigrationRunView view(nullptr, std::nullopt, QStringLiteral("r1"), false, {});
  view.apply(first);
  bool flip = false;
  for (auto _ : state) {
    view.apply(flip ? first : second);
    flip = !flip;
  }
  state.counters["moved"] = double(view.run().value()->moved);
}
BENCHMARK(BM_RunApply)->Unit(benchmark::kMillisecond);

// The figures' counts over every inbox of the move.
void BM_RunCounts(benchmark::State &state) {
  const MigrationRunDetail run = benchRun(2000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MigrationRunView::countsOf(run));
  }
}
BENCHMARK(BM_RunCounts)->Unit(benchmark::kMillisecond);

// The view made over the move and drawn once: the items table's first frame.
void BM_RunFirstFrame(benchmark::State &state) {
  const MigrationRunDetail run = benchRun(2000);
  QImage image(runSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    auto view = std::make_unique<MigrationRunView>(nullptr, std::nullopt, QStringLiteral("r1"),
                                                   false, MigrationRunView::Back{});
    view->apply(run);
    view->resize(runSize);
    view->layout()->activate();
    view->items()->sync();
    QPainter painter(&image);
    view->render(&painter);
  }
}
BENCHMARK(BM_RunFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
