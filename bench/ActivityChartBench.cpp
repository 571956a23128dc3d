#include "accounts/detail/ActivityChart.h"

#include "design/foundation/ThemeEnvironment.h"

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

QList<MailboxHistory::Day> ninetyDays() {
  QList<MailboxHistory::Day> days;
  for (int i = 0; i < 90; ++i) {
    MailboxHistory::Day day;
    day.day = QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate);
    day.sent = 10 + (i * 7) % 31;
    day.repliesSent = i % 4;
    day.campaignSent = (i * 5) % 37;
    day.planned = day.campaignSent + 3;
    day.placed = 10;
    day.inbox = 9;
    day.inboxPct = 90;
    days << day;
  }
  return days;
}

// One full paint of the account page's chart at its size on the page: 90 days of bars, the
// scale and the date labels; then the same right after new days arrived, and with the card of
// the hovered day.
void paintChart(benchmark::State &state, bool hovered, bool fresh = false) {
  ThemeEnvironment::shared().setReduceMotion(true);
  ActivityChart chart;
  chart.resize(880, 300);
  const QList<MailboxHistory::Day> days = ninetyDays();
  chart.setDays(days);
  chart.show();
  if (hovered) {
    QMouseEvent move(QEvent::MouseMove, QPointF(440, 150), QPointF(440, 150), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &move);
  }
  QImage canvas(chart.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (fresh) {
      chart.setDays(days); // new days: the bars are drawn anew, not taken from the last paint
    }
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    chart.render(&painter);
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

void BM_ActivityChartNinetyDays(benchmark::State &state) {
  paintChart(state, false);
}
BENCHMARK(BM_ActivityChartNinetyDays)->Unit(benchmark::kMicrosecond);

void BM_ActivityChartNinetyDaysFresh(benchmark::State &state) {
  paintChart(state, false, true);
}
BENCHMARK(BM_ActivityChartNinetyDaysFresh)->Unit(benchmark::kMicrosecond);

void BM_ActivityChartNinetyDaysHovered(benchmark::State &state) {
  paintChart(state, true);
}
BENCHMARK(BM_ActivityChartNinetyDaysHovered)->Unit(benchmark::kMicrosecond);

} // namespace
