// The insight pages drawn for a year of figures: the answer served by a keep-alive server on
// loopback in this process, loaded through the store, the real client and the session's one
// request path, the page built at the window's default size and its first frame rendered. The
// reference is the bare parse of the same bytes in the same run.

#include "insights/AnalyticsPage.h"
#include "insights/AnalyticsStore.h"
#include "insights/DashboardPage.h"
#include "insights/DashboardStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/Clock.h"
#include "api/Format.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/analytics/AnalyticsSummary.h"

#include "AnalyticsYear.h"
#include "BenchServer.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

using namespace vto;

constexpr QSize insightsBenchWindow(1320, 860);

using InsightsBenchServer = bench::LoopbackServer;

InsightsBenchServer *insightsBenchServer = nullptr;

std::shared_ptr<WorkspaceSession> insightsBenchSession() {
  auto client = std::make_shared<APIClient>(
      APIEnvironment(insightsBenchServer->url()),
      ClientIdentity{QStringLiteral("1.0.0"), QStringLiteral("1"), QStringLiteral("12.0")});
  WorkspaceSummary workspace;
  workspace.id = QStringLiteral("w1");
  workspace.slug = QStringLiteral("north");
  workspace.name = QStringLiteral("North");
  return std::make_shared<WorkspaceSession>(workspace, QStringLiteral("token"), client, nullptr,
                                            Clock::system());
}

// The dashboard's year: 365 metric days, the combined totals and today's figures.
QByteArray insightsBenchOverview() {
  const QDate today = QDate::currentDate();
  QJsonArray days;
  for (int i = 364; i >= 0; --i) {
    days.append(QJsonObject{{"day", today.addDays(-i).toString(Qt::ISODate)},
                            {"sent", 300 + (i * 53) % 200},
                            {"contacted", 200 + (i * 31) % 100},
                            {"opens", 100 + i % 60},
                            {"clicks", i % 17},
                            {"replies", 4 + (i * 11) % 9},
                            {"bounces", i % 5}});
  }
  const QJsonObject metrics{{"sent", 146000},
                            {"contacted", 91000},
                            {"newContacted", 40000},
                            {"opens", 47000},
                            {"clicks", 3100},
                            {"replies", 2900},
                            {"autoReplies", 210},
                            {"bounces", 730},
                            {"unsubscribes", 120},
                            {"opportunities", 180},
                            {"opportunityValue", 270000},
                            {"interested", 640},
                            {"meetingsBooked", 95},
                            {"meetingsCompleted", 71},
                            {"won", 22}};
  const QJsonObject todayFigures{
      {"sendsWarmup", 120}, {"sendsCampaigns", 940}, {"replies", 31},   {"mailboxes", 500},
      {"active", 488},      {"ready", 470},          {"leads", 125000}, {"lists", 40}};
  const QJsonObject overview{
      {"scope", "this"},
      {"from", today.addDays(-364).toString(Qt::ISODate)},
      {"to", today.toString(Qt::ISODate)},
      {"day", today.toString(Qt::ISODate)},
      {"timeZone", "UTC"},
      {"workspaces", QJsonArray{}},
      {"combined",
       QJsonObject{{"today", todayFigures}, {"metrics", metrics}, {"metricDays", days}}}};
  return QJsonDocument(overview).toJson(QJsonDocument::Compact);
}

// Runs the store's own first load, as the page's showing would, and waits for its answer: the
// page then finds the store loaded and starts no second load of its own when shown.
template <typename Store> void insightsBenchFirstLoad(Store &store) {
  store.loadOnce();
  while (!store.hasData()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// Shows `page` in a scrolling frame of the window's size, lays it out as on screen and renders
// its first frame into `image`: one paint. Only the layout requests are handled before the
// render; the window's own repaint, which would paint the page a second time, is left pending
// and goes with the frame.
void insightsBenchFirstFrame(QWidget *page, QImage &image) {
  QScrollArea frame;
  frame.setWidgetResizable(true);
  frame.setFrameShape(QFrame::NoFrame);
  frame.resize(insightsBenchWindow);
  frame.setWidget(page);
  frame.show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  frame.render(&image);
}

// The reference measured beside each frame: the bare parse of the analytics year, timed on its
// own with the case's clock paused, so the frame's figures are those of the frame alone. The
// machine's pace moves from case to case; the frame against the parse of the same iterations
// moves far less with it.
class InsightsBenchReference {
public:
  InsightsBenchReference() : bytes_(bench::largeSummary()) {}

  void parse(benchmark::State &state) {
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    QJsonDocument document = QJsonDocument::fromJson(bytes_);
    benchmark::DoNotOptimize(document);
    parse_ += std::chrono::steady_clock::now() - start;
    state.ResumeTiming();
  }
  void frameStarted() { frameStart_ = std::chrono::steady_clock::now(); }
  void frameEnded() { frame_ += std::chrono::steady_clock::now() - frameStart_; }

  // `P_ms`, the parse's mean, and `ratio`, the frames' wall time over the parses'.
  void report(benchmark::State &state) const {
    if (state.iterations() == 0 || parse_.count() <= 0) {
      return;
    }
    const double parseMs = std::chrono::duration<double, std::milli>(parse_).count();
    const double frameMs = std::chrono::duration<double, std::milli>(frame_).count();
    state.counters["P_ms"] = parseMs / double(state.iterations());
    state.counters["ratio"] = frameMs / parseMs;
  }

private:
  QByteArray bytes_;
  std::chrono::steady_clock::duration parse_{};
  std::chrono::steady_clock::duration frame_{};
  std::chrono::steady_clock::time_point frameStart_;
};

// The reference: the bare parse of the analytics year.
void BM_InsightsParseOnly(benchmark::State &state) {
  const QByteArray bytes = bench::largeSummary();
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(bytes);
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_InsightsParseOnly)->Unit(benchmark::kMillisecond);

// Serves `answer`, then in each iteration loads it through a new store (set up by `prepare`
// before its session is given) and renders a new page's first frame; the page and the store go
// with the frame. `loaded` tells whether the store holds the answer.
template <typename Store, typename Page>
void insightsBenchFrames(benchmark::State &state, const QByteArray &answer,
                         const std::function<void(Store &)> &prepare,
                         const std::function<bool(const Store &)> &loaded, const char *failure) {
  ThemeEnvironment::shared().setReduceMotion(true); // every bar and curve drawn at rest
  insightsBenchServer->setBody(answer);
  const std::shared_ptr<WorkspaceSession> session = insightsBenchSession();
  QImage image(insightsBenchWindow, QImage::Format_ARGB32_Premultiplied);
  InsightsBenchReference reference;
  for (auto _ : state) {
    reference.parse(state);
    reference.frameStarted();
    {
      Store store(Clock::system());
      prepare(store);
      store.setSession(session.get());
      insightsBenchFirstLoad(store);
      if (!loaded(store)) {
        state.SkipWithError(failure);
        break;
      }
      auto *page = new Page(&store, nullptr);
      insightsBenchFirstFrame(page, image);
      benchmark::DoNotOptimize(image.bits());
    }
    reference.frameEnded();
  }
  reference.report(state);
}

// The analytics year from the answer to the first frame: loaded through the store, the page
// on the campaigns table and the chart.
void BM_AnalyticsFirstFrame(benchmark::State &state) {
  insightsBenchFrames<AnalyticsStore, AnalyticsPage>(
      state, bench::largeSummary(), [](AnalyticsStore &) {},
      [](const AnalyticsStore &store) { return store.summary().value() != nullptr; },
      "the summary did not load");
}
BENCHMARK(BM_AnalyticsFirstFrame)->Unit(benchmark::kMillisecond);

// The dashboard's year from the answer to the first frame: loaded through the store on "Last
// 12 months", the figure cards, the chart and today's tiles.
void BM_DashboardFirstFrame(benchmark::State &state) {
  insightsBenchFrames<DashboardStore, DashboardPage>(
      state, insightsBenchOverview(),
      // Before the session: no reload of its own.
      [](DashboardStore &store) { store.setPreset(RangePreset::last12m); },
      [](const DashboardStore &store) { return store.overview().value() != nullptr; },
      "the overview did not load");
}
BENCHMARK(BM_DashboardFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  InsightsBenchServer server;
  insightsBenchServer = &server;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
