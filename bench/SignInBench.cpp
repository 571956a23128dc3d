#include "core/AppModel.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/AuthLight.h"
#include "overlays/widgets/DustField.h"
#include "signin/SignInView.h"

#include "api/APIEnvironment.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cmath>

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

// One second of the sign-in screen at 1320 x 860 as the app shows it: the light breathing, the
// dust drifting and every widget over them repainted where they change, on the frame clock's own
// rate. Each iteration is the next second of the light's 32-second cycle,
// so 32 iterations are one whole cycle; the CPU time of an iteration is the screen's share of
// a core (50 ms a second is 5 %). Painting happens on the offscreen platform: what the display
// server does with the frames is not counted, as it is not in the app's own CPU time either.
void BM_SignInScreenSecond(benchmark::State &state) {
  ThemeEnvironment::shared().setReduceMotion(false);
  double now = 1000;
  FrameClock::shared().setTimeSource([&now] { return now; });
  AppModel::Setup setup;
  setup.environment = APIEnvironment(QUrl(QStringLiteral("http://127.0.0.1:9")));
  setup.keychainService = QStringLiteral("vantoro-bench-signin");
  setup.reduceMotion = [] { return false; };
  AppModel model(setup);
  SignInView view(&model);
  double wall = 1'700'000'000.0 - std::fmod(1'700'000'000.0, 32);
  view.backdrop()->setWallClock([&wall] { return wall; });
  view.resize(1320, 860);
  view.show();
  // Frames come as often as the clock ticks: at the display rate while something on the
  // screen needs it, slower once only the light and the dust move.
  const auto second = [&] {
    for (double elapsed = 0; elapsed < 1;) {
      const double step = FrameClock::shared().interval() / 1000.0;
      now += step;
      wall += step;
      elapsed += step;
      FrameClock::shared().tick();
      QApplication::processEvents();
    }
  };
  second(); // the entrance
  for (auto _ : state) {
    second();
  }
  FrameClock::shared().setTimeSource(nullptr);
}
BENCHMARK(BM_SignInScreenSecond)
    ->Iterations(32)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
