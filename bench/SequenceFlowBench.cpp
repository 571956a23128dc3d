#include "campaigns/DraftStep.h"
#include "campaigns/sequence/GlassPane.h"
#include "campaigns/sequence/flow/FlowNode.h"
#include "campaigns/sequence/flow/SequenceFlow.h"

#include "design/foundation/ThemeEnvironment.h"
#include "models/campaigns/CampaignStep.h"

#include <QImage>
#include <QLayout>
#include <QPainter>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// Twenty steps of 26 variants each, every body 20 KiB of e-mail text with variables and
// spintax, the first line of each body past a few blank ones.
QList<DraftStep> heavySequence() {
  QString paragraph = QStringLiteral(
      "{Hi|Hello|Hey} {{firstName|there}}, a short note about outbound at {{company}}. ");
  QString body = QStringLiteral("\n  \n");
  while (body.size() < 20 * 1024) {
    body += paragraph;
    if (body.size() % 7 == 0) {
      body += u'\n';
    }
  }
  QList<DraftStep> steps;
  for (int i = 0; i < 20; ++i) {
    DraftStep step = DraftStep::blank();
    step.delayMinutes = i == 0 ? 0 : 2880;
    step.sameThread = i % 3 != 0;
    step.variants.clear();
    for (int v = 0; v < 26; ++v) {
      DraftVariant variant;
      variant.key = QUuid::createUuid();
      variant.label = QString(QChar(u'A' + v));
      variant.subject = QStringLiteral("Quick question about {{company}} (%1)").arg(v);
      variant.body = body;
      step.variants.append(variant);
    }
    steps.append(step);
  }
  return steps;
}

// One keystroke in the first line of the shown step's body, which changes the card's preview:
// the flow takes the new drafts and paints again what Qt would repaint, the card with its
// shadow around it.
void BM_SequenceFlowKeystroke(benchmark::State &state) {
  ThemeEnvironment::shared().setReduceMotion(true);
  QList<DraftStep> steps = heavySequence();
  SequenceFlow flow;
  const auto noStats = [](const DraftStep &) { return std::optional<Stats4>(); };
  flow.sync(steps, 5, false, noStats);
  flow.resize(340, flow.sizeHint().height());
  flow.layout()->activate();
  const QRect card = flow.node(steps[5].key)->geometry();
  const int reach = int(std::ceil(glassShadowReach(glassCardShadow)));
  const QRect dirty = card.adjusted(-reach, -reach, reach, reach);
  QImage canvas(dirty.size(), QImage::Format_ARGB32_Premultiplied);
  int typed = 0;
  for (auto _ : state) {
    steps[5].variants[0].body.insert(4 + typed++ % 50, u'x');
    flow.sync(steps, 5, false, noStats);
    canvas.fill(Qt::transparent);
    flow.render(&canvas, QPoint(), QRegion(dirty));
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

// The whole flow painted after a keystroke: the most a keystroke could cost.
void BM_SequenceFlowWholeRedraw(benchmark::State &state) {
  ThemeEnvironment::shared().setReduceMotion(true);
  QList<DraftStep> steps = heavySequence();
  SequenceFlow flow;
  const auto noStats = [](const DraftStep &) { return std::optional<Stats4>(); };
  flow.sync(steps, 5, false, noStats);
  flow.resize(340, flow.sizeHint().height());
  flow.layout()->activate();
  QImage canvas(flow.size(), QImage::Format_ARGB32_Premultiplied);
  int typed = 0;
  for (auto _ : state) {
    steps[5].variants[0].body.insert(4 + typed++ % 50, u'x');
    flow.sync(steps, 5, false, noStats);
    canvas.fill(Qt::transparent);
    flow.render(&canvas);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}
BENCHMARK(BM_SequenceFlowWholeRedraw)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SequenceFlowKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
