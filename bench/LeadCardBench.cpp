// The lead card: a cached lead's card presented to its first paint, a card whose record holds
// 10 000 extra fields, 500 enrolments, 75 technologies and a 1 MiB bio built and painted and
// then scrolled, and the extra fields' rows over 10 000 entries. The records are cached the way
// the card finds them: answered by a service on the loopback and kept by the store.

#include "BenchServer.h"
#include "BenchSession.h"

#include "leads/LeadsStore.h"
#include "leads/card/LeadCard.h"
#include "leads/card/LeadCardFooter.h"

#include "core/WorkspaceSession.h"

#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/Lead.h"
#include "overlays/host/ModalScroll.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace vto;

// The window the card's modal sits in.
constexpr double leadCardBenchWindowHeight = 860;
constexpr int leadCardBenchStep = 37;

bench::LoopbackServer *leadCardBenchServer = nullptr;

Lead leadCardBenchRow(const QString &id) {
  Lead row;
  row.id = id;
  row.firstName = QStringLiteral("Ada");
  row.lastName = QStringLiteral("Lovelace");
  row.email = QStringLiteral("ada@acme.example");
  row.esp = QStringLiteral("google");
  row.verification = QStringLiteral("ok");
  row.title = QStringLiteral("Head of Engineering");
  row.company = QStringLiteral("Acme Analytics");
  row.website = QStringLiteral("https://www.acme.example/about");
  row.city = QStringLiteral("Leeds");
  row.country = QStringLiteral("United Kingdom");
  row.linkedinUrl = QStringLiteral("https://www.linkedin.com/in/ada/");
  row.phone = QStringLiteral("+44 113 496 0000");
  row.industry = QStringLiteral("computer software");
  row.employees = 120;
  row.annualRevenue = QStringLiteral("$12,500,000");
  row.icpTier = QStringLiteral("A");
  row.keywords = QStringLiteral("analytics, dashboards, data pipelines, forecasting");
  row.technologies = QStringLiteral("Hubspot, Stripe, React");
  row.dateVerified = QStringLiteral("2026-02-20T08:00:00Z");
  row.source = QStringLiteral("linkedin");
  row.createdAt = QStringLiteral("2026-01-10T00:00:00Z");
  return row;
}

LeadCampaignHistory leadCardBenchEnrolment(int i) {
  static const char *const statuses[] = {"active", "replied", "bounced", "completed", "paused"};
  LeadCampaignHistory entry;
  entry.id = QStringLiteral("c%1").arg(i);
  entry.name = QStringLiteral("Spring outreach %1 \u2013 agencies in the north").arg(i);
  entry.campaignStatus = QStringLiteral("active");
  entry.status = QString::fromLatin1(statuses[i % 5]);
  entry.currentStep = i % 7;
  entry.enrolledAt =
      QStringLiteral("2026-02-%1T00:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  if (i % 2) {
    entry.lastSentAt =
        QStringLiteral("2026-03-%1T00:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  }
  if (i % 5 == 1) {
    entry.repliedAt =
        QStringLiteral("2026-03-%1T00:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  }
  return entry;
}

QMap<QString, JSONValue> leadCardBenchExtra(int count) {
  QMap<QString, JSONValue> extra;
  for (int i = 0; i < count; ++i) {
    const QString key = QStringLiteral("field_%1-%2").arg(i % 97).arg(i);
    switch (i % 4) {
    case 0:
      extra.insert(key, JSONValue(QStringLiteral("value of field %1").arg(i)));
      break;
    case 1:
      extra.insert(key, JSONValue(double(i) * 2.5));
      break;
    case 2:
      extra.insert(key, JSONValue(i % 3 == 0));
      break;
    default:
      extra.insert(key, JSONValue(QStringLiteral("2026-02-%1").arg(1 + i % 28)));
      break;
    }
  }
  return extra;
}

// A small record: the row's fields, provenance, five extra fields, two enrolments, three lists.
LeadRecord leadCardBenchSmall(const QString &id) {
  LeadRecord record = LeadRecord::from(leadCardBenchRow(id));
  record.leadSource = QStringLiteral("conference");
  record.listCode = QStringLiteral("EU-42");
  record.batchId = QStringLiteral("b-7");
  record.dateScraped = QStringLiteral("2026-01-15T00:00:00Z");
  record.extra = leadCardBenchExtra(5);
  for (int i = 0; i < 3; ++i) {
    record.lists.append({QStringLiteral("l%1").arg(i), QStringLiteral("List %1").arg(i)});
  }
  record.campaigns = {leadCardBenchEnrolment(1), leadCardBenchEnrolment(2)};
  record.updatedAt = QStringLiteral("2026-02-25T00:00:00Z");
  return record;
}

// 10 000 extra fields, 500 enrolments, 75 technologies and a 1 MiB Instagram bio.
LeadRecord leadCardBenchLarge(const QString &id) {
  LeadRecord record = leadCardBenchSmall(id);
  record.row.source = QStringLiteral("instagram");
  record.row.instagramUsername = QStringLiteral("ada.builds");
  QString bio;
  const QString sentence =
      QStringLiteral("Building calm tools for busy teams and writing about the craft of it. ");
  bio.reserve(1 << 20);
  while (bio.size() + sentence.size() <= (1 << 20)) {
    bio += sentence;
  }
  record.row.keywords = bio;
  QStringList technologies;
  for (int i = 0; i < 75; ++i) {
    technologies << QStringLiteral("Technology %1").arg(i);
  }
  record.row.technologies = technologies.join(QStringLiteral(", "));
  record.extra = leadCardBenchExtra(10'000);
  record.campaigns.clear();
  for (int i = 0; i < 500; ++i) {
    record.campaigns.append(leadCardBenchEnrolment(i));
  }
  return record;
}

// A member's session whose store holds `record`, fetched from the loopback service once.
struct LeadCardBenchCached {
  std::shared_ptr<WorkspaceSession> session;
  LeadsStore *store = nullptr;
  Lead row;

  explicit LeadCardBenchCached(const LeadRecord &record)
      : session(bench::memberSession(leadCardBenchServer->url())), store(LeadsStore::of(*session)),
        row(record.row) {
    leadCardBenchServer->setBody(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact));
    QCoro::waitFor(store->detail(record.id()));
  }
  bool cached() const { return store->cachedDetail(row.id).has_value(); }
};

// The card and its footer as the modal stacks them, 720 wide, capped as in a window 860 tall.
struct LeadCardBenchShown {
  QWidget host;
  LeadCard *card = nullptr;

  explicit LeadCardBenchShown(const LeadCardBenchCached &cached) {
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    card = new LeadCard(cached.store, cached.row, nullptr);
    card->scroll()->setMaxHeight(LeadCard::maxHeightFor(leadCardBenchWindowHeight));
    layout->addWidget(card);
    layout->addWidget(new LeadCardFooter(cached.store, cached.row, nullptr));
    host.setFixedWidth(int(LeadCard::width));
    host.adjustSize();
    host.show();
    QCoreApplication::sendPostedEvents();
  }

  void paint(QImage &frame) {
    if (frame.size() != host.size()) {
      frame = QImage(host.size(), QImage::Format_ARGB32_Premultiplied);
    }
    host.render(&frame);
  }
};

void leadCardBenchFirstPaint(benchmark::State &state, const LeadRecord &record) {
  ThemeEnvironment::shared().setReduceMotion(true);
  LeadCardBenchCached cached(record);
  if (!cached.cached()) {
    state.SkipWithError("the record was not cached");
    return;
  }
  QImage frame;
  for (auto _ : state) {
    auto shown = std::make_unique<LeadCardBenchShown>(cached);
    shown->paint(frame);
    benchmark::DoNotOptimize(frame.constBits());
    // Closing the card is not part of presenting it.
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
}

// A cached lead's card presented: built from the kept record, laid out and painted once.
// Target: under 30 ms.
void BM_CachedCardFirstPaint(benchmark::State &state) {
  leadCardBenchFirstPaint(state, leadCardBenchSmall(QStringLiteral("lead_small")));
}
BENCHMARK(BM_CachedCardFirstPaint)->Unit(benchmark::kMillisecond);

// The large record's card built, laid out and painted once. Target: under 300 ms.
void BM_LargeCardFirstPaint(benchmark::State &state) {
  leadCardBenchFirstPaint(state, leadCardBenchLarge(QStringLiteral("lead_large")));
}
BENCHMARK(BM_LargeCardFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// The large card scrolled 37 points a frame from top to bottom, each frame's scroll and paint
// timed. Target: p99 under 16 ms.
void BM_LargeCardScroll(benchmark::State &state) {
  ThemeEnvironment::shared().setReduceMotion(true);
  LeadCardBenchCached cached(leadCardBenchLarge(QStringLiteral("lead_scroll")));
  LeadCardBenchShown shown(cached);
  QScrollBar *bar = shown.card->scroll()->scrollArea()->verticalScrollBar();
  QWidget *viewport = shown.card->scroll()->scrollArea()->viewport();
  QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  std::vector<double> frames;
  for (auto _ : state) {
    bar->setValue(0);
    viewport->render(&frame);
    for (int at = leadCardBenchStep; at <= bar->maximum() + leadCardBenchStep;
         at += leadCardBenchStep) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(std::min(at, bar->maximum()));
      QCoreApplication::sendPostedEvents();
      viewport->render(&frame);
      frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  std::ranges::sort(frames);
  if (!frames.empty()) {
    const auto index = size_t(std::ceil(0.99 * double(frames.size()))) - 1;
    state.counters["p99_ms"] = frames[std::min(index, frames.size() - 1)];
    state.counters["max_ms"] = frames.back();
  }
  state.counters["frames"] = double(frames.size());
  state.counters["height"] = double(shown.card->column()->height());
}
BENCHMARK(BM_LargeCardScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

// The rows of 10 000 extra fields: labelled, their texts read and sorted. Target: under 10 ms.
void BM_RawFields(benchmark::State &state) {
  LeadRecord record = leadCardBenchSmall(QStringLiteral("lead_raw"));
  record.extra = leadCardBenchExtra(int(state.range(0)));
  for (auto _ : state) {
    const QList<LeadCard::Field> rows = LeadCard::rawFields(record);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_RawFields)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  bench::LoopbackServer server;
  leadCardBenchServer = &server;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
