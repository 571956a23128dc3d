/*
 * Times two pieces of the campaign statistics screen on made-up data: turning steps into table
 * rows, and redrawing a whole StatsTab in a shown window. The data builders use plain arithmetic
 * on their loop counters, so runs are comparable. For the redraw, data goes into the holders of a
 * CampaignStore and reaches the tab through the store's signals. The widgets need a QApplication
 * before the benchmarks run.
 */
#include "campaigns/CampaignAnalytics.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/stats/StatsTab.h"

#include "design/foundation/ThemeEnvironment.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/FeedItem.h"

#include <QApplication>
#include <QDate>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// 20 steps of 26 variants each (A to Z), with figures.
QList<CampaignStep> statsTabBenchSteps() {
  QList<CampaignStep> steps;
  // Counts down, so the list runs against the positions: index 0 holds step 20 and index 19 holds
  // step 1.
  for (int s = 20; s >= 1; --s) {
    CampaignStep step;
    step.id = QStringLiteral("step-%1").arg(s);
    step.position = s;
    step.stats = Stats4{1000, 40, 12, 3};
    for (int v = 0; v < 26; ++v) {
      CampaignVariant variant;
      variant.id = QStringLiteral("variant-%1-%2").arg(s).arg(v);
      variant.label = QString(QChar('A' + v));
      // Variants 0, 5, 10, 15, 20 and 25 get a null subject, so rows without a subject are built
      // too.
      variant.subject = v % 5 == 0 ? QString() : QStringLiteral("Quick question %1").arg(v);
      variant.stats = Stats4{40, 2, 1, 0};
      step.variants << variant;
    }
    steps << step;
  }
  return steps;
}

// The salt changes only the sent figures: the total, each day and each account. Salts 0 and 1 thus
// give summaries of equal size that still differ.
AnalyticsSummary statsTabBenchSummary(qint64 salt) {
  AnalyticsSummary s;
  const QDate first(2025, 1, 1);
  s.from = first.toString(Qt::ISODate);
  // Both ends count: 365 days after 2025-01-01 is 2026-01-01, which matches the 366 entries of the
  // loop below.
  s.to = first.addDays(365).toString(Qt::ISODate);
  s.timeZone = QStringLiteral("Europe/Paris");
  s.tracking.opens = true;
  s.totals.sent = 36600 + salt;
  s.totals.contacted = 20000;
  s.totals.opens = 9000;
  s.totals.replies = 800;
  for (int d = 0; d < 366; ++d) {
    MetricDay day;
    day.day = first.addDays(d).toString(Qt::ISODate);
    // Stays within 100 to 139. Day 17 gives 119 % 40 = 39, so 139 with salt 0, and wraps to 100
    // with salt 1.
    day.sent = 100 + (d * 7 + salt) % 40;
    day.opens = 30 + d % 11;
    day.replies = d % 9;
    s.days << day;
  }
  for (int i = 0; i < 200; ++i) {
    AnalyticsSummary::AccountRow row;
    row.id = QStringLiteral("m%1").arg(i);
    row.address = QStringLiteral("sender%1@north.example").arg(i);
    row.health = QStringLiteral("good");
    row.inboxPct7d = 90 + i % 10;
    row.sent = 180 + i + salt;
    row.contacted = 100;
    row.replies = i % 7;
    row.interested = i % 3;
    row.bounces = i % 4;
    s.accounts << row;
  }
  return s;
}

MessagePage statsTabBenchMessages(qint64 salt) {
  MessagePage page;
  for (int i = 0; i < 100; ++i) {
    SentMessage m;
    // The salt is part of the id, so pages made with different salts share no message id.
    m.id = QStringLiteral("msg-%1-%2").arg(salt).arg(i);
    m.to = QStringLiteral("person%1@company.example").arg(i);
    m.step = 1 + i % 4;
    m.variant = QStringLiteral("B");
    m.subject = QStringLiteral("Following up");
    m.state = i % 3 == 0 ? QStringLiteral("queued") : QStringLiteral("sent");
    m.sentAt = QStringLiteral("2025-12-30T10:00:00Z");
    page.items << m;
  }
  return page;
}

FeedPage statsTabBenchFeed() {
  FeedPage page;
  for (int i = 0; i < 50; ++i) {
    FeedItem item;
    item.kind = QStringLiteral("sent");
    item.at = QStringLiteral("2025-12-30T10:00:00Z");
    item.step = 1;
    item.subject = QStringLiteral("Hello");
    page.items << item;
  }
  return page;
}

// The "By step" rows of a 20-step sequence with 26 variants a step.
void BM_StatsStepRows(benchmark::State &state) {
  // Built before the loop, so only stepRows is timed.
  const QList<CampaignStep> steps = statsTabBenchSteps();
  for (auto _ : state) {
    benchmark::DoNotOptimize(StatsTab::stepRows(steps));
  }
}
BENCHMARK(BM_StatsStepRows)->Unit(benchmark::kMicrosecond);

// The shown tab redrawn for a new loaded summary of 366 days and 200 inboxes with a full sent
// log of 100: the tiles, the chart, the three tables set and laid out.
void BM_StatsTabRedraw(benchmark::State &state) {
  auto store = std::make_shared<CampaignStore>(QStringLiteral("c1"));
  Campaign campaign;
  campaign.id = QStringLiteral("c1");
  campaign.steps = statsTabBenchSteps().mid(0, 4);
  store->analytics()->feed()->set(statsTabBenchFeed());
  // Both data sets are made up front. The loop switches between them, so two iterations in a row
  // never set the same summary.
  const AnalyticsSummary summaries[2] = {statsTabBenchSummary(0), statsTabBenchSummary(1)};
  const MessagePage pages[2] = {statsTabBenchMessages(0), statsTabBenchMessages(1)};
  store->analytics()->summary()->set(summaries[1]);
  store->analytics()->messages()->set(pages[1]);
  // Declared after the store, so it is destroyed first, taking the layout and the tab, its
  // children, with it.
  QWidget window;
  window.resize(1320, 900);
  auto *layout = new QVBoxLayout(&window);
  auto *tab = new StatsTab(store, campaign, nullptr, &window);
  layout->addWidget(tab);
  window.show();
  // Handles the events of the first show here, which keeps them out of the timings.
  QApplication::processEvents();
  int flip = 0;
  for (auto _ : state) {
    flip ^= 1;
    // Setting the holders redraws the tab through its store signals.
    store->analytics()->summary()->set(summaries[flip]);
    store->analytics()->messages()->set(pages[flip]);
    // The loop runs no event processing, so each table, however deeply nested, is synced by hand
    // to get its update done within the timed iteration.
    for (VtoTableBase *table : tab->findChildren<VtoTableBase *>()) {
      table->sync();
    }
  }
}
BENCHMARK(BM_StatsTabRedraw)->Unit(benchmark::kMillisecond);

} // namespace
