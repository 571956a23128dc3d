#include "signin/AuthBackdrop.h"
#include "signin/AuthLight.h"
#include "signin/DustField.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// The light image for a window area: three glows drawn and blurred with a standard deviation
// of 32 pixels. Made once per window size.
void BM_LightImage(benchmark::State &state) {
  const double width = double(state.range(0));
  const double height = double(state.range(1));
  for (auto _ : state) {
    auto image = AuthLight::makeLightImage(width, height);
    benchmark::DoNotOptimize(image->bits());
  }
}
BENCHMARK(BM_LightImage)
    ->Args({1320, 860})
    ->Args({2560, 1440})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// One frame of the breathing backdrop of the default window, drawn into the frame the view
// keeps: the base, the light image transformed to its pose, and the grain; the light image
// itself comes from its cache. Qt may spread the drawing over threads: the time counted is
// the whole process's.
void BM_BackdropFrame(benchmark::State &state) {
  const QSize size(1320, 860);
  benchmark::DoNotOptimize(AuthLight::lightImage(QSizeF(size)));
  benchmark::DoNotOptimize(AuthLight::grainImage());
  QImage frame = AuthBackdrop::composeFrame(size, 1, false, 0);
  double b = 0;
  for (auto _ : state) {
    AuthBackdrop::paintFrame(frame, false, b);
    benchmark::DoNotOptimize(frame.bits());
    b = b >= 1 ? 0 : b + 0.01;
  }
}
BENCHMARK(BM_BackdropFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// One step of the dust field on the default window (126 motes), drawn into a frame.
void BM_DustStep(benchmark::State &state) {
  const QSizeF size(1320, 860);
  DustField field;
  QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  double now = 1000;
  {
    QPainter painter(&image);
    field.step(&painter, false, size, now);
  }
  state.counters["motes"] = double(field.motes().size());
  QPainter painter(&image);
  for (auto _ : state) {
    now += 1.0 / 60;
    field.step(&painter, false, size, now);
  }
}
BENCHMARK(BM_DustStep)->Unit(benchmark::kMicrosecond);

} // namespace
