#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/analytics/Metrics.h"
#include "overlays/widgets/CommandPalette.h"
#include "overlays/widgets/MetricsChart.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// A thousand commands shaped like the app's: pages, actions, workspaces and leads, with
// keywords, spread over several groups.
QList<CommandItem> thousandCommands() {
  static const char *const groups[] = {"Pages",   "Actions", "Workspaces", "Appearance",
                                       "General", "Leads",   "Campaigns"};
  static const char *const words[] = {"campaign", "inbox",   "report",   "settings", "lead",
                                      "mailbox",  "warm-up", "template", "domain",   "export"};
  QList<CommandItem> items;
  for (int i = 0; i < 1000; ++i) {
    CommandItem item;
    item.id = QStringLiteral("cmd-%1").arg(i);
    item.label = QStringLiteral("%1 %2 %3")
                     .arg(QLatin1StringView(i % 3 == 0   ? "Open"
                                            : i % 3 == 1 ? "New"
                                                         : "Find"),
                          QLatin1StringView(words[i % 10]), QString::number(i));
    item.group = QString::fromLatin1(groups[i % 7]);
    item.keywords = {QString::fromLatin1(words[(i + 3) % 10]), QStringLiteral("k%1").arg(i % 50)};
    items.append(item);
  }
  return items;
}

// The sections the palette works out for each keystroke of "open report".
void BM_PaletteSectionsPerKeystroke(benchmark::State &state) {
  const QList<CommandItem> items = thousandCommands();
  const QStringList recent{"cmd-1", "cmd-20", "cmd-300"};
  const QString typed = QStringLiteral("open report");
  qsizetype keystroke = 0;
  for (auto _ : state) {
    keystroke = keystroke % typed.size() + 1;
    auto sections = CommandPalette::sections(items, recent, typed.left(keystroke));
    benchmark::DoNotOptimize(sections);
  }
}
BENCHMARK(BM_PaletteSectionsPerKeystroke)->Unit(benchmark::kMicrosecond);

QList<MetricDay> yearOfDays() {
  QList<MetricDay> days;
  const QDate first(2025, 3, 1);
  for (int i = 0; i < 365; ++i) {
    const qint64 sent = 200 + (i * 53) % 300;
    days.append(MetricDay{first.addDays(i).toString(Qt::ISODate), sent, std::nullopt,
                          sent / 3 + i % 17, (i * 3) % 11, 4 + (i * 11) % 9, std::nullopt});
  }
  return days;
}

// One paint of the chart over a year of days, every series on, its plot 1200 x 260.
void BM_ChartPaintYear(benchmark::State &state) {
  ThemeEnvironment::shared().setReduceMotion(true); // drawn as it rests after the entrance
  MetricsChart chart(yearOfDays(), {Series::sent, Series::opens, Series::replies, Series::clicks},
                     {true, true});
  chart.resize(1200, chart.sizeHint().height());
  chart.show();
  QApplication::processEvents();
  QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    chart.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ChartPaintYear)->Unit(benchmark::kMillisecond);

// The modal shadow under the command palette drawn for the first time: its corner and edge
// pieces blurred (45 points) and cached, then laid out. Each iteration draws it in a colour
// not drawn before, so each makes its pieces anew. The argument is the pixel ratio.
void BM_ModalShadowFirstDraw(benchmark::State &state) {
  const double ratio = double(state.range(0));
  QImage image(QSize(800, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  int shade = 0;
  for (auto _ : state) {
    ShadowSpec shadow = Tokens::Shadow::modal;
    shade = (shade + 1) % 200;
    const double alpha = (50 + shade) / 255.0; // a byte of alpha of its own
    shadow.color = {hex(0x000000, alpha), hex(0x000000, alpha)};
    QPainter painter(&image);
    vtoShadow(painter, QRectF(80, 60, 640, 420), Tokens::Radius::rxl, shadow, ColorScheme::dark);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ModalShadowFirstDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
