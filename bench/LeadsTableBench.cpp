/*
 * Times the leads table while it grows and scrolls, the making of one logo tile, and the heap held
 * by the store's logo and detail caches. The data is synthetic: each lead follows from its index,
 * and the logo is a drawn PNG. The frame benchmark puts a real table in a window, feeds pages to
 * the shared results object, moves the scroll bar and forces a paint, while a simulated clock
 * drives the tile list and the shared frame clock. `main` has to settle the platform and scale
 * before the application object exists.
 */
#include "BenchTiming.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"
#include "leads/results/LeadsTable.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/Lead.h"
#include "tables/table/TileList.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>

namespace {

using namespace vto;

// The first page is set up before the loop, so 4,999 further pages of 20 bring the table to
// 100,000 rows. The row count is a multiple of the page size, which keeps the last page from
// running past it.
constexpr int leadsBenchRows = 100'000;
constexpr int leadsBenchPage = 20;
constexpr QSize leadsBenchWindow(1320, 860);
constexpr int leadsBenchStep = 37;

// Builds the same lead for the same index on each call, so runs can be compared. The id `L<i>` is
// also the key the selection is made of, so both must keep one format.
Lead leadsBenchLead(int i) {
  static const char *const first[] = {"Ava", "Liam", "Mia", "Noah", "Zoë", "Élodie", "Jonas"};
  static const char *const companies[] = {"Acme", "Globex", "Initech", "Umbrella", "Hooli"};
  Lead row;
  row.id = QStringLiteral("L%1").arg(i);
  // The names hold non-ASCII letters, hence UTF-8. With 7 first names and 5 companies, a pair
  // comes round again after 35 rows.
  row.firstName = QString::fromUtf8(first[i % 7]);
  row.lastName = QStringLiteral("Row%1").arg(i);
  row.email = QStringLiteral("lead%1@northwind.example").arg(i);
  row.esp = QStringLiteral("google");
  row.verification = QStringLiteral("ok");
  row.title = QStringLiteral("Head of Engineering and Platform Reliability");
  row.company = QString::fromUtf8(companies[i % 5]);
  row.website = QStringLiteral("https://www.host%1.example").arg(i % 997);
  row.city = QStringLiteral("London");
  row.country = QStringLiteral("United Kingdom");
  row.linkedinUrl = QStringLiteral("https://www.linkedin.com/in/lead-%1/").arg(i);
  row.instagramUsername = QStringLiteral("lead%1").arg(i);
  row.phone = QStringLiteral("+44 20 7946 %1").arg(i % 10000);
  row.locked = i % 3 == 2;
  row.industry = QStringLiteral("computer software");
  row.niche = QStringLiteral("B2B SaaS");
  row.employees = 120 + i % 5000;
  // Multiplication and remainder run left to right. The highest index, 99,999, gives 699,993, so
  // the remainder changes nothing at this row count and the product fits an int.
  row.followers = 900 + i * 7 % 2'000'000;
  row.annualRevenue = QStringLiteral("$2,500,000");
  row.icpTier = QStringLiteral("Tier 1");
  row.keywords = QStringLiteral("platform, reliability, cloud, developer tools, observability");
  row.technologies = QStringLiteral("Kubernetes, Terraform, Go, PostgreSQL, Kafka");
  // The day stays within 01 to 28, which exists in February too, and is padded to two digits:
  // index 0 gives 01, 27 gives 28, and 28 gives 01 again.
  row.dateVerified = QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  row.source = i % 2 ? QStringLiteral("linkedin") : QStringLiteral("csv");
  row.createdAt = QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  return row;
}

// Draws 40 overlapping ellipses, 8 across and 5 down, and returns the picture as PNG bytes. The
// shapes scale with `side`, so the small and the large logo show the same pattern.
QByteArray leadsBenchPng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 40; ++i) {
    // The hue peaks at 39 × 9 = 351, inside the 0 to 359 that HSV takes.
    painter.setBrush(QColor::fromHsv(i * 9, 180, 220));
    // `i / 8` is a whole-number division that picks the row: i = 13 lands in column 5, row 1,
    // centred at 5/8 of the width and 1/5 of the height.
    painter.drawEllipse(QPointF(side * (i % 8) / 8.0, side * (i / 8) / 5.0), side / 9.0,
                        side / 9.0);
  }
  // The painter lets go of the image before it is encoded.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Pages of 20 rows come in while the table scrolls 37 points a frame; the first 50 000 rows
// are selected. Each frame is timed: the page appended (every frame until 100 000 rows), the
// scroll step, and the paint of what it uncovers. Argument: 0 the default columns, 1 all 22.
void BM_LeadsTableFrame(benchmark::State &state) {
  const bool all = state.range(0) != 0;
  LeadsStore store;
  if (all) {
    store.setColumnChoice({{QStringLiteral("all"), LeadsTable::columnIds(QStringLiteral("all"))}});
  } else {
    store.setColumnChoice({});
  }
  LeadResults &results = store.results();
  LeadSearchPage first;
  for (int i = 0; i < leadsBenchPage; ++i) {
    first.items.append(leadsBenchLead(i));
  }
  first.nextCursor = QStringLiteral("more");
  results.page().set(first);
  // The first 50 000 leads ticked by id. Pages come in as a finished load of more rows adds
  // them.
  QSet<QString> ticked;
  // The ticks are set while just 20 of these leads have rows. Pages up to `L49999` therefore
  // arrive already ticked, and the 2,500th loop pass brings the first unticked ones.
  for (int i = 0; i < 50'000; ++i) {
    ticked.insert(QStringLiteral("L%1").arg(i));
  }
  results.replaceSelection(ticked);

  QWidget window;
  window.resize(leadsBenchWindow);
  // The window owns the table. It is declared after the store, so both are destroyed while the
  // store and results they point to still exist.
  auto *table = new LeadsTable(&store, &results, nullptr, &window);
  table->setGeometry(QRect(QPoint(0, 0), leadsBenchWindow));
  window.show();
  // Showing and first layout happen here, before the loop, so that the first timed frame doesn't
  // carry them.
  QApplication::processEvents();
  table->table()->sync();
  TileList *tiles = table->table()->tileList();
  // The loop calls `frame()` itself, once per pass.
  tiles->setManualFrames(true);
  double frameStart = 0;
  QElapsedTimer real;
  real.start();
  qint64 frameStartReal = 0;
  // Simulated time in seconds: the frame's nominal start plus the real time spent since
  // `nextFrame`. Two milliseconds into the third frame it reads 3/60 + 0.002 = 0.052. Making the
  // next page's rows thus doesn't push the following frame's start back.
  const auto frameTime = [&] {
    return frameStart + double(real.nsecsElapsed() - frameStartReal) / 1e9;
  };
  tiles->setTimeSource(frameTime);
  FrameClock::shared().setTimeSource(frameTime);
  const auto nextFrame = [&] {
    frameStart += 1.0 / 60;
    frameStartReal = real.nsecsElapsed();
  };
  QScrollBar *bar = tiles->verticalScrollBar();
  QWidget *viewport = tiles->viewport();
  // One pixel in the bottom row, the edge that scrolling down uncovers. Asking for it with
  // `repaint` makes painting happen at once, inside the timed span, instead of in a later event.
  const QRect probe(0, viewport->height() - 1, 1, 1);
  int loaded = leadsBenchPage;
  std::vector<double> frames;
  std::vector<double> cpu;
  QElapsedTimer timer;
  for (auto _ : state) {
    // The page as it arrives decoded; making its rows is no part of the frame.
    LeadSearchPage next;
    if (loaded < leadsBenchRows) {
      for (int i = 0; i < leadsBenchPage; ++i) {
        next.items.append(leadsBenchLead(loaded + i));
      }
      next.nextCursor = QStringLiteral("more");
    }
    nextFrame();
    const double cpuStart = vto::bench::threadCpuMs();
    timer.start();
    // False in the last of the 5,000 passes, when all rows are in; that frame only scrolls and
    // paints.
    if (loaded < leadsBenchRows) {
      results.appendNext(next);
      loaded += leadsBenchPage;
      table->table()->sync();
    }
    // Back to the top when a full step no longer fits. With a maximum of 100, a value of 63 moves
    // to 100, and the pass after that returns to 0.
    if (bar->value() + leadsBenchStep > bar->maximum()) {
      bar->setValue(0);
    } else {
      bar->setValue(bar->value() + leadsBenchStep);
    }
    viewport->repaint(probe);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    cpu.push_back(vto::bench::threadCpuMs() - cpuStart);
    // The library takes manual time in seconds, while the list of frames keeps milliseconds.
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
    // Runs after both readings, so its work is in neither the wall time nor the CPU figure.
    tiles->frame();
  }
  state.counters["dpr"] = tiles->devicePixelRatioF();
  state.counters["columns"] = double(table->table()->shownColumnIds().size());
  state.counters["rows"] = loaded;
  state.counters["frame_p50_ms"] = vto::bench::percentile(frames, 0.5);
  state.counters["frame_p99_ms"] = vto::bench::percentile(frames, 0.99);
  state.counters["frame_cpu_p99_ms"] = vto::bench::percentile(cpu, 0.99);
  // The shared clock outlives this function, and the time source refers to its locals, so it must
  // be taken out before they go.
  FrameClock::shared().setTimeSource(nullptr);
}
// Manual time leaves the row making out of the result. The fixed count matters: 4,999 passes fill
// the table, and fewer would end with a smaller one.
BENCHMARK(BM_LeadsTableFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5000)
    ->Unit(benchmark::kMillisecond);

// A 1000 × 1000 PNG made into its 48-pixel tile.
void BM_LogoThumbnail(benchmark::State &state) {
  // Encoded once ahead of the loop, so the time covers turning the bytes into a tile and not
  // drawing the source.
  const QByteArray png = leadsBenchPng(1000);
  for (auto _ : state) {
    QImage tile = LeadsStore::renderLogoThumbnail(png);
    benchmark::DoNotOptimize(tile);
  }
  state.counters["png_kib"] = double(png.size()) / 1024;
}
BENCHMARK(BM_LogoThumbnail)->Unit(benchmark::kMillisecond);

// The heap taken by 500 logo tiles and by 300 full lead records, as the store keeps them.
void BM_LeadsCachesMemory(benchmark::State &state) {
  const QByteArray png = leadsBenchPng(256);
  QJsonObject record;
  {
    const Lead row = leadsBenchLead(7);
    QJsonDocument doc(LeadRecord::from(row).toJson());
    record = doc.object();
    // Adds a nested object with a 400-character note to what a plain lead gives, so the record
    // weighs more.
    record.insert("extra", QJsonObject{{"note", QString(400, QLatin1Char('x'))}});
  }
  for (auto _ : state) {
    // Three readings of the bytes in use are subtracted in turn. Both containers must stay alive
    // until the last one; freeing the logos earlier would lower the records' figure.
    const size_t before = mallinfo2().uordblks;
    QList<QImage> logos;
    for (int i = 0; i < LeadsStore::logoCacheSize; ++i) {
      logos.append(LeadsStore::renderLogoThumbnail(png));
    }
    const size_t withLogos = mallinfo2().uordblks;
    QHash<QString, LeadRecord> details;
    for (int i = 0; i < LeadsStore::detailsAtMost; ++i) {
      // Each pass changes its own copy of the template, so the 300 records get distinct ids and
      // `record` stays as it was.
      QJsonObject one = record;
      one.insert("id", QStringLiteral("L%1").arg(i));
      details.insert(one["id"].toString(), *LeadRecord::fromJson(one));
    }
    const size_t withRecords = mallinfo2().uordblks;
    state.counters["logos_kib"] = double(withLogos - before) / 1024;
    state.counters["records_kib"] = double(withRecords - withLogos) / 1024;
  }
}
BENCHMARK(BM_LeadsCachesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// `--dpr=2` runs at a device pixel ratio of 2.
int main(int argc, char **argv) {
  // Qt reads the platform and the scale factor when the application is constructed, so both
  // variables are set first. A platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dpr=", 6) == 0) {
      // Skips the six characters of the flag: `--dpr=2` sets the factor to `2`.
      qputenv("QT_SCALE_FACTOR", argv[i] + 6);
    }
  }
  QApplication app(argc, argv);
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
