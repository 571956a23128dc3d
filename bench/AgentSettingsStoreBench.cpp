#include "inbox/agent/AgentSettingsStore.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int agentBenchCampaigns = 2'000;

QString agentBenchId(int i) {
  return QStringLiteral("cmp_%1").arg(i, 5, 10, QLatin1Char('0'));
}

// 2 000 campaigns, every one with a mode entry of its own (a third switched off, a tenth
// without a mode), under a default of "off". The store needs no session to answer.
struct AgentBenchStore {
  AgentBenchStore() {
    SetterSettings record;
    record.defaultMode = QStringLiteral("off");
    store.settings().set(record);
    for (int i = 0; i < agentBenchCampaigns; ++i) {
      campaigns.append(agentBenchId(i));
      std::optional<QString> mode;
      if (i % 10 != 0) {
        mode = i % 3 == 0 ? QStringLiteral("off") : QStringLiteral("auto");
      }
      // Listed from the last campaign to the first, as a service's order may be.
      modes.items.prepend(SetterCampaignMode{agentBenchId(agentBenchCampaigns - 1 - i), mode});
    }
  }

  AgentSettingsStore store;
  QStringList campaigns;
  SetterCampaignModes modes;
};

// Both columns of the campaigns card split from scratch, as after a campaign moved: the modes
// replaced (so nothing cached is reused), then every campaign asked once.
void BM_IsActiveColumns(benchmark::State &state) {
  AgentBenchStore bench;
  for (auto _ : state) {
    bench.store.modes().set(bench.modes);
    QStringList active;
    QStringList inactive;
    for (const QString &id : bench.campaigns) {
      (bench.store.isActive(id) ? active : inactive).append(id);
    }
    benchmark::DoNotOptimize(active);
    benchmark::DoNotOptimize(inactive);
  }
  state.counters["campaigns"] = double(bench.campaigns.size());
  state.counters["entries"] = double(bench.modes.items.size());
}
BENCHMARK(BM_IsActiveColumns)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
