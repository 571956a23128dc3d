/*
 * Times the campaign leads table and the row counter of the add-leads text under heavy load.
 * Generated leads go into a real table in a shown window, which is then either scrolled step by
 * step or given one more page. Set-up and resets stay outside the measured time. The scroll
 * benchmark takes its own time per frame and also reports percentiles, because a mean would hide
 * single slow frames.
 */
#include "campaigns/leads/AddLeadsText.h"
#include "campaigns/leads/LeadColumns.h"

#include "design/foundation/ThemeEnvironment.h"
#include "models/campaigns/CampaignLead.h"
#include "tables/table/TileList.h"
#include "tables/table/VtoTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace vto;

constexpr int campaignLeadsPage = 100;
constexpr int campaignLeadsPages = 100;
constexpr int campaignLeadsStep = 37;

// Every field follows from the index, so ranges that do not overlap give distinct ids and the same
// range gives the same rows again.
QList<CampaignLead> campaignLeadsRows(int from, int count) {
  QList<CampaignLead> rows;
  rows.reserve(count);
  const QList<LeadStatus> &statuses = LeadStatus::all();
  for (int i = from; i < from + count; ++i) {
    CampaignLead l;
    l.id = QStringLiteral("lead-%1").arg(i);
    l.email = QStringLiteral("person.number%1@company%2.example").arg(i).arg(i % 97);
    l.firstName = QStringLiteral("First%1").arg(i);
    l.lastName = QStringLiteral("Last%1").arg(i);
    l.company = QStringLiteral("Company %1").arg(i % 97);
    l.title = QStringLiteral("Head of sales");
    l.verification = i % 5 == 0 ? QStringLiteral("risky") : QStringLiteral("valid");
    l.esp = QStringLiteral("google");
    l.status = statuses[i % statuses.size()];
    l.currentStep = i % 4;
    l.nextSendAt = QStringLiteral("2025-03-%1T09:30:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    l.senderAddress = QStringLiteral("sender%1@north.example").arg(i % 12);
    // The remainder keeps the day between 01 and 28, which February 2025 has too, and the padding
    // keeps it two digits: index 0 gives 01, index 27 gives 28.
    l.enrolledAt = QStringLiteral("2025-02-%1T09:30:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    if (i % 7 == 0) {
      l.interest = QStringLiteral("interested");
      l.sentiment = QStringLiteral("positive");
    }
    rows.append(l);
  }
  return rows;
}

// Nearest rank: of 4 sorted values, a share of 0.5 gives rank 2, so index 1. The share must be
// above 0, as the index is unsigned. The values are taken by copy, so sorting leaves the caller's
// order alone.
double campaignLeadsPercentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0;
  }
  std::ranges::sort(values);
  const auto index = size_t(std::ceil(share * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// The tab's table in a 1320 × 760 window at a device pixel ratio of 1.
struct CampaignLeadsWindow {
  QWidget window;
  VtoTable<CampaignLead> *table;

  explicit CampaignLeadsWindow(const QList<CampaignLead> &rows) {
    window.resize(1320, 760);
    auto state = std::make_shared<LeadColumns::State>();
    state->steps = 4;
    state->selected = {QStringLiteral("lead-3"), QStringLiteral("lead-40")};
    // The window is the table's parent and deletes it, so the raw pointer must not be deleted or
    // outlive this struct.
    table = new VtoTable<CampaignLead>(LeadColumns::columns(state), &window);
    table->setGeometry(window.rect());
    table->setFill(true);
    table->setRowHeight(44);
    table->setRows(rows);
    window.show();
    QApplication::processEvents();
    table->sync();
  }
};

// The row counter of the add-leads modal over a 50 MiB text of short lines.
void BM_RowCounter50MiB(benchmark::State &state) {
  const QString line = QStringLiteral("person@company.example,First,Last,Company Ltd\n");
  QString text;
  text.reserve(qsizetype(AddLeadsText::maxFileBytes));
  // Stops before the line that would pass the limit. The line is 46 ASCII characters, so
  // characters and UTF-8 bytes count the same here.
  while (text.size() + line.size() <= AddLeadsText::maxFileBytes) {
    text += line;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(AddLeadsText::rowCounter(text));
  }
  state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_RowCounter50MiB)->Unit(benchmark::kMillisecond);

// 10 000 held leads (100 pages) scrolled 37 points a frame: the scroll step and the paint of
// what it uncovers, timed together as one frame.
void BM_LeadsScrollFrame(benchmark::State &state) {
  CampaignLeadsWindow w(campaignLeadsRows(0, campaignLeadsPage * campaignLeadsPages));
  TileList *tiles = w.table->tileList();
  tiles->setManualFrames(true);
  // Runs frames ahead of the timed loop, so that start-up work does not land in the first samples.
  for (int i = 0; i < 30; ++i) {
    tiles->frame();
  }
  QScrollBar *bar = tiles->verticalScrollBar();
  QWidget *viewport = tiles->viewport();
  // One pixel at the bottom, where scrolling down uncovers new rows. repaint() paints before it
  // returns, which brings the painting inside the timed span.
  const QRect probe(0, viewport->height() - 1, 1, 1);
  std::vector<double> frames;
  QElapsedTimer timer;
  for (auto _ : state) {
    // Jumps back to the top before a step would be cut short at the end; the timer has not
    // started, so the jump is not counted.
    if (bar->value() + campaignLeadsStep > bar->maximum()) {
      bar->setValue(0);
      tiles->frame();
    }
    timer.start();
    bar->setValue(bar->value() + campaignLeadsStep);
    viewport->repaint(probe);
    const double frame = double(timer.nsecsElapsed()) / 1e6;
    // The library expects seconds, while the samples are kept in milliseconds.
    state.SetIterationTime(frame / 1000);
    frames.push_back(frame);
    tiles->frame();
  }
  state.counters["dpr"] = tiles->devicePixelRatioF();
  state.counters["frame_p50_ms"] = campaignLeadsPercentile(frames, 0.5);
  state.counters["frame_p99_ms"] = campaignLeadsPercentile(frames, 0.99);
  state.counters["frame_max_ms"] = campaignLeadsPercentile(frames, 1.0);
}
// The fixed count gives the percentiles enough samples: the 99th is the 2970th of 3000 sorted
// frames, with 30 above it.
BENCHMARK(BM_LeadsScrollFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

// The hundredth page of 100 leads appended to 9 900 held ones and applied.
void BM_LeadsAppendPage(benchmark::State &state) {
  const QList<CampaignLead> held =
      campaignLeadsRows(0, campaignLeadsPage * (campaignLeadsPages - 1));
  // Starts at index 9 900, right after the held rows, so no id repeats.
  const QList<CampaignLead> page =
      campaignLeadsRows(campaignLeadsPage * (campaignLeadsPages - 1), campaignLeadsPage);
  CampaignLeadsWindow w(held);
  for (auto _ : state) {
    // Puts the 9 900 rows back untimed; otherwise the table would grow by 100 with each iteration.
    state.PauseTiming();
    w.table->setRows(held);
    w.table->sync();
    state.ResumeTiming();
    w.table->appendRows(page);
    w.table->sync();
  }
}
BENCHMARK(BM_LeadsAppendPage)->Unit(benchmark::kMillisecond);

} // namespace
