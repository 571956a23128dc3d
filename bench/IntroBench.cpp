#include "core/BootIntro.h"
#include "shell/IntroMark.h"
#include "shell/IntroOverlay.h"

#include "api/Clock.h"
#include "design/foundation/FrameClock.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace vto;

// A clock that stands where it is put.
class StillClock final : public Clock {
public:
  Duration uptime() const override { return time; }
  QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
  Duration time{std::chrono::hours(1)};

protected:
  void arm(const std::shared_ptr<Wait> &, Duration) override {}
};

constexpr QSize window{1320, 860};

std::chrono::nanoseconds at(double seconds) {
  return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}

// One whole frame of the intro overlay over the default window: the backdrop (its composition
// made again at most 30 times a second, so it comes from the overlay's cache here), the chrome
// and the mark.
void renderFrames(benchmark::State &state, IntroOverlay &overlay) {
  QImage frame(window, QImage::Format_ARGB32_Premultiplied);
  overlay.render(&frame); // the backdrop's composition, once
  for (auto _ : state) {
    overlay.render(&frame);
    benchmark::DoNotOptimize(frame.bits());
  }
}

// The spinner between two poses, its layer blurred by 2.6 points.
void BM_IntroFrameSpinnerBlur(benchmark::State &state) {
  StillClock clock;
  FrameClock::shared().setTimeSource(
      [&clock] { return std::chrono::duration<double>(clock.uptime()).count(); });
  BootIntro intro(QStringLiteral("Opening Vantoro\u2026"), true, clock);
  IntroOverlay overlay(&intro);
  overlay.resize(window);
  intro.appear();
  clock.time += at(0.214 * BootIntro::loopSeconds); // x = 21.4, the blur at its height
  renderFrames(state, overlay);
  FrameClock::shared().setTimeSource(nullptr);
}
BENCHMARK(BM_IntroFrameSpinnerBlur)->Unit(benchmark::kMillisecond);

// The mark in flight at its fastest: a smear of 16 copies.
void BM_IntroFrameSmear(benchmark::State &state) {
  StillClock clock;
  FrameClock::shared().setTimeSource(
      [&clock] { return std::chrono::duration<double>(clock.uptime()).count(); });
  BootIntro intro(QStringLiteral("Opening Vantoro\u2026"), true, clock);
  IntroOverlay overlay(&intro);
  overlay.resize(window);
  intro.appear();
  clock.time += at(1);
  intro.settle();
  clock.time += at(2);
  intro.flyLogo(QRectF(40, 30, 49.49, 49.49));
  clock.time += at(0.31);
  if (IntroMark::frame(intro, intro.elapsed(), QSizeF(window), 1).copies.size() != 16) {
    state.SkipWithError("not a 16-copy smear");
    return;
  }
  renderFrames(state, overlay);
  FrameClock::shared().setTimeSource(nullptr);
}
BENCHMARK(BM_IntroFrameSmear)->Unit(benchmark::kMillisecond);

} // namespace
