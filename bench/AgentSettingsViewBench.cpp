#include "BenchSession.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignsPageStore.h"
#include "inbox/InboxPageStores.h"
#include "inbox/agent/AgentCampaignColumn.h"
#include "inbox/agent/AgentCampaignsCard.h"
#include "inbox/agent/AgentLearned.h"
#include "inbox/agent/AgentSettingsStore.h"
#include "inbox/agent/LessonList.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "api/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vto;

constexpr int agentViewBenchCampaigns = 2'000;
constexpr int agentViewBenchLessons = 1'000;

QString agentViewBenchId(int i) {
  return QStringLiteral("cmp_%1").arg(i, 5, 10, QLatin1Char('0'));
}

// A member's session whose requests go to a port nobody answers, with the agent's record, 2 000
// campaigns each with a mode entry of its own (a third off, a tenth without a mode, under a
// default of "off") and 1 000 lessons held. Only posted events run, so no answer comes back.
struct AgentViewBench {
  AgentViewBench() {
    session = bench::memberSession();
    store = InboxPageStores::of(*session)->agent();
    SetterSettings record;
    record.defaultMode = QStringLiteral("off");
    record.hasOpenAiKey = true;
    store->settings().set(record);
    store->setForm(record);
    CampaignList list;
    SetterCampaignModes modes;
    for (int i = 0; i < agentViewBenchCampaigns; ++i) {
      CampaignSummary campaign;
      campaign.id = agentViewBenchId(i);
      campaign.name = QStringLiteral("Spring outreach to finance leads, wave %1").arg(i);
      campaign.status = i % 4 == 0 ? CampaignStatus::paused : CampaignStatus::running;
      list.items.append(campaign);
      std::optional<QString> mode;
      if (i % 10 != 0) {
        mode = i % 3 == 0 ? QStringLiteral("off") : QStringLiteral("auto");
      }
      modes.items.append(SetterCampaignMode{campaign.id, mode});
    }
    // Named here, so that a static build links the campaigns page's store into the session.
    CampaignsPageStore::of(*session)->list()->list().set(list);
    store->modes().set(modes);
    SetterLessons lessons;
    for (int i = 0; i < agentViewBenchLessons; ++i) {
      SetterLesson lesson;
      lesson.id = QStringLiteral("les_%1").arg(i);
      lesson.text = QStringLiteral("Never open with a question about their week (%1).").arg(i);
      lesson.source = i % 2 == 0 ? QStringLiteral("typed") : QStringLiteral("review");
      lesson.status = i % 5 == 0 ? QStringLiteral("off") : QStringLiteral("active");
      lesson.times = i % 7;
      lesson.createdAt = QStringLiteral("2026-03-01T09:00:00Z");
      lessons.items.append(lesson);
    }
    store->lessons().set(lessons);
  }

  static void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
  }

  std::shared_ptr<WorkspaceSession> session;
  AgentSettingsStore *store = nullptr;
};

// A frame of the widget's top 1100 x 860, as the page's first paint shows it.
void agentViewBenchPaint(QWidget &widget, QImage &frame) {
  QPainter painter(&frame);
  widget.render(&painter, QPoint(), QRegion(0, 0, frame.width(), frame.height()));
}

// The campaigns card built from the store, laid out at the page's width and first painted.
void BM_CampaignsCardBuilt(benchmark::State &state) {
  AgentViewBench bench;
  QImage frame(1100, 860, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    AgentCampaignsCard card(bench.store, [] { return false; });
    card.resize(1100, card.heightForWidth(1100) > 0 ? card.heightForWidth(1100)
                                                    : card.sizeHint().height());
    agentViewBenchPaint(card, frame);
    benchmark::DoNotOptimize(card.activeColumn()->rows().size());
  }
  state.counters["campaigns"] = agentViewBenchCampaigns;
}
BENCHMARK(BM_CampaignsCardBuilt)->Unit(benchmark::kMillisecond);

// One click on a campaign: the move in the store, both columns redrawn and the visible part
// painted again.
void BM_CampaignMoveRedrawn(benchmark::State &state) {
  AgentViewBench bench;
  AgentCampaignsCard card(bench.store, [] { return false; });
  card.resize(1100, card.sizeHint().height());
  QImage frame(1100, 860, QImage::Format_ARGB32_Premultiplied);
  agentViewBenchPaint(card, frame);
  const CampaignSummary campaign = bench.store->campaigns()->value()->items[1];
  bool active = bench.store->isActive(campaign.id);
  for (auto _ : state) {
    active = !active;
    bench.store->setCampaign(campaign, active);
    agentViewBenchPaint(card, frame);
  }
  AgentViewBench::settle();
}
BENCHMARK(BM_CampaignMoveRedrawn)->Unit(benchmark::kMillisecond);

// The Learned tab with 1 000 lessons: the rows built, laid out and first painted.
void BM_LessonsShown(benchmark::State &state) {
  AgentViewBench bench;
  QImage frame(1100, 860, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    AgentLearned learned(bench.store, [] {});
    learned.resize(1100, learned.sizeHint().height());
    agentViewBenchPaint(learned, frame);
    benchmark::DoNotOptimize(learned.lessonList()->lessons().size());
  }
  state.counters["lessons"] = agentViewBenchLessons;
}
BENCHMARK(BM_LessonsShown)->Unit(benchmark::kMillisecond);

// One lesson's answer applied to the held list: only the rows whose lesson changed are asked to
// repaint, so the frame after it paints that row alone.
void BM_LessonAnswerRedraw(benchmark::State &state) {
  AgentViewBench bench;
  AgentLearned learned(bench.store, [] {});
  learned.resize(1100, learned.sizeHint().height());
  QImage frame(1100, 860, QImage::Format_ARGB32_Premultiplied);
  agentViewBenchPaint(learned, frame);
  LessonList *list = learned.lessonList();
  const QRect row = list->rowRect(3).toAlignedRect();
  QImage rowFrame(row.size(), QImage::Format_ARGB32_Premultiplied);
  bool off = false;
  for (auto _ : state) {
    off = !off;
    bench.store->lessons().update([off](SetterLessons &lessons) {
      lessons.items[3].status = off ? QStringLiteral("off") : QStringLiteral("active");
    });
    QPainter painter(&rowFrame);
    list->render(&painter, QPoint(), QRegion(row));
  }
}
BENCHMARK(BM_LessonAnswerRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
