/*
 * Times two pieces of the credits settings tab over one generated ledger: the sum of the month's
 * use, and the building and first drawing of the history table. Both benchmarks make the ledger
 * from the same fixed moment before their loops, so its size and dates do not change from run to
 * run.
 */
#include "settings/credits/CreditsTab.h"

#include "api/Clock.h"
#include "models/credits/Credits.h"
#include "tables/table/VtoTable.h"

#include <QDateTime>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTimeZone>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int entryCount = 10'000;
constexpr QSize historySize(980, 640);

// A ledger of 10 000 entries over the last 100 days, mostly spending, newest first.
QList<CreditEntry> benchHistory(const QDateTime &now) {
  static const QString kinds[] = {QStringLiteral("spend"),    QStringLiteral("spend"),
                                  QStringLiteral("spend"),    QStringLiteral("refund"),
                                  QStringLiteral("purchase"), QStringLiteral("adjust")};
  QList<CreditEntry> history;
  history.reserve(entryCount);
  qint64 balance = 50'000;
  for (int i = 0; i < entryCount; ++i) {
    CreditEntry entry;
    entry.id = QStringLiteral("ce-%1").arg(i);
    entry.kind = kinds[i % 6];
    // Spending is negative, from -1 to -40, and the other kinds are positive, from 1 to 500.
    entry.amount = entry.kind == QLatin1String("spend") ? -(i % 40 + 1) : i % 500 + 1;
    entry.balanceAfter = balance;
    // The list runs from new to old, so the balance is undone step by step. Entry 0 spends 1 and
    // leaves 50,000, so the older entry 1 must have left 50,001.
    balance -= entry.amount;
    if (i % 9 == 0) {
      entry.note = QStringLiteral("Lead %1 unlocked").arg(i);
    }
    entry.createdAt = now.addSecs(-qint64(i) * 864).toString(Qt::ISODate);
    history.append(entry);
  }
  return history;
}

// "Used this month" over the whole ledger, as each rebuild of the Usage segment works it out.
void BM_UsedThisMonth(benchmark::State &state) {
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-19T10:00:00Z"), Qt::ISODate);
  const QList<CreditEntry> history = benchHistory(now);
  // December starts in Berlin at 23:00 UTC on 30 November, so entries 0 to 1845 fall in the month
  // of now and the rest before it.
  const QTimeZone zone("Europe/Berlin");
  for (auto _ : state) {
    benchmark::DoNotOptimize(CreditsTab::usedThisMonth(history, now, zone));
  }
}
BENCHMARK(BM_UsedThisMonth)->Unit(benchmark::kMillisecond);

// The History table made over the whole ledger and drawn once, as the segment's first frame.
void BM_HistoryFirstFrame(benchmark::State &state) {
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-19T10:00:00Z"), Qt::ISODate);
  const QList<CreditEntry> history = benchHistory(now);
  QImage image(historySize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    VtoTable<CreditEntry> *table = nullptr;
    // The call also hands back the table inside the view, which is needed below for sync().
    std::unique_ptr<QWidget> view(CreditsTab::historyView(history, Clock::system(), &table));
    view->resize(historySize.width(), view->height());
    // No event loop runs here, so the layout has to be applied by hand before the table syncs and
    // the view is drawn.
    view->layout()->activate();
    table->sync();
    QPainter painter(&image);
    view->render(&painter);
  }
}
BENCHMARK(BM_HistoryFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
