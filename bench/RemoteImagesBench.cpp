/*
 * Times an image answered from memory, one read back from disk, and a large JPEG scaled down.
 * Fixture writes a thumbnail of the generated JPEG to the path the cache gives for its address, so
 * the lookups find a file there.
 */
#include "api/Clock.h"
#include "overlays/images/RemoteImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vto;

namespace {

// A photo-like 4000 × 3000 JPEG: gradients and shapes, so that it compresses as photos do.
const QByteArray &largeJpeg() {
  // Drawn and encoded on the first call only; callers reach it before their loops, so that cost is
  // not timed.
  static const QByteArray bytes = [] {
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(30, 90, 160));
    sky.setColorAt(1, QColor(240, 180, 90));
    painter.fillRect(photo.rect(), sky);
    for (int i = 0; i < 200; ++i) {
      painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 200));
      painter.drawEllipse(QPoint((i * 7919) % 4000, (i * 104729) % 3000), 60 + i % 90, 40 + i % 70);
    }
    // Painting must end before the image is saved.
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", 85);
    return out;
  }();
  return bytes;
}

// A cache in a temporary folder holding one 256 × 192 thumbnail.
struct Fixture {
  Fixture() : images(dir.path() + QStringLiteral("/images"), Clock::system()) {
    QFile file(images.filePath(address));
    file.open(QIODevice::WriteOnly);
    // The dereference needs downsample to succeed. The file is closed when the constructor ends,
    // so its bytes are written before any lookup.
    file.write(*RemoteImages::downsample(largeJpeg()));
  }
  // Declared before images, whose initialiser uses its path, and so removed after images is
  // destroyed.
  QTemporaryDir dir;
  RemoteImages images;
  const QString address = QStringLiteral("https://img.vantoro.com/logos/north.png");
};

void BM_ImageFromMemory(benchmark::State &state) {
  Fixture f;
  // The first lookup brings the image into memory, so the loop times only repeated ones.
  f.images.image(f.address);
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.images.image(f.address));
  }
}
BENCHMARK(BM_ImageFromMemory);

void BM_ImageFromDisk(benchmark::State &state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    // Dropped off the clock, so that each timed lookup goes back to the file.
    f.images.trimMemory();
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.images.image(f.address));
  }
}
BENCHMARK(BM_ImageFromDisk)->Unit(benchmark::kMicrosecond);

void BM_DownsampleLargeJpeg(benchmark::State &state) {
  const QByteArray &jpeg = largeJpeg();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RemoteImages::downsample(jpeg));
  }
  // Counts compressed bytes, so the reported rate is JPEG input per second, not pixels.
  state.SetBytesProcessed(state.iterations() * jpeg.size());
}
BENCHMARK(BM_DownsampleLargeJpeg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
