/*
 * Times one frame of the members table, drawn into an image at a fixed size. One case redraws an
 * unchanged table; the other first replaces its columns and rows, as after a store change. The
 * members and the column state are generated from indexes and a fixed clock, so runs draw the same
 * content. Percentiles come from the benchmark's own list of frame times, next to the mean that
 * the library reports.
 */
#include "settings/workspace/MemberColumns.h"

#include "design/foundation/ThemeEnvironment.h"
#include "models/workspace/Member.h"
#include "tables/table/VtoTable.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace vto;

constexpr int membersBenchRows = 200;
constexpr QSize membersBenchSize(900, 640);

// Mixes the cases a row can show: indexes divisible by 5 have no name, those divisible by 3 have
// no last sign-in, and roles go round in fours. Row 0 lacks both, and the mix repeats after 60
// rows, dates aside.
QList<Member> membersBenchRowsOf(int n) {
  static const char *const roles[] = {"owner", "admin", "member", "viewer"};
  QList<Member> rows;
  for (int i = 0; i < n; ++i) {
    Member member;
    member.userId = QStringLiteral("u%1").arg(i);
    member.email = QStringLiteral("teammate%1@northwind.example").arg(i);
    if (i % 5 != 0) {
      member.name = QStringLiteral("Teammate Number %1").arg(i);
    }
    member.role = Role(QString::fromLatin1(roles[i % 4]));
    if (i % 3 != 0) {
      member.lastSignInAt =
          QStringLiteral("2026-03-%1T10:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    }
    rows << member;
  }
  return rows;
}

// Makes a fresh state with one busy row: `busy` 7 marks `u7`.
std::shared_ptr<MemberColumns::State> membersBenchState(int busy) {
  auto state = std::make_shared<MemberColumns::State>();
  state->me = QStringLiteral("u1");
  state->busy.insert(QStringLiteral("u%1").arg(busy));
  // An owner's view: every row but the user's own has a role select.
  state->assignable = [](const Member &member) {
    return member.userId == QLatin1String("u1") ? QList<Role>() : Role::all();
  };
  // A fixed time later than the latest generated sign-in, 28 March at 10:00, so what is drawn
  // doesn't depend on the day of the run.
  state->now = QDateTime(QDate(2026, 3, 30), QTime(12, 0), QTimeZone::utc());
  return state;
}

double membersBenchPercentile(std::vector<double> values, double share) {
  std::ranges::sort(values);
  const auto index = size_t(std::ceil(share * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// One frame of the members table holding 200 members, as the Members tab sets it up (rows of
// 48, following its content). Argument 0: a repaint with nothing changed. Argument 1: a repaint
// after the store changed (a row turned busy), which builds every row's cells again.
void BM_MembersTableFrame(benchmark::State &state) {
  const bool changed = state.range(0) != 0;
  VtoTable<Member> table(MemberColumns::members(membersBenchState(0)));
  table.setFill(false);
  table.setRowHeight(MemberColumns::rowHeight);
  table.setRows(membersBenchRowsOf(membersBenchRows));
  table.resize(membersBenchSize);
  table.show();
  QApplication::processEvents();
  table.sync();
  // Sized in device pixels, then told the ratio so that painting stays in logical units: at a
  // ratio of 2, 900 × 640 becomes 1800 × 1280.
  QImage canvas(table.size() * table.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(table.devicePixelRatioF());
  std::vector<double> frames;
  QElapsedTimer timer;
  int turn = 0;
  for (auto _ : state) {
    timer.start();
    if (changed) {
      // `turn` is raised first, so the busy row moves from `u0` to `u1` and on, and differs from
      // the previous pass each time. Making the state and the 200 members falls inside the timed
      // span.
      table.setColumns(MemberColumns::members(membersBenchState(++turn % membersBenchRows)));
      table.setRows(membersBenchRowsOf(membersBenchRows));
      table.sync();
    }
    QPainter painter(&canvas);
    table.render(&painter);
    // Ends painting before the clock is read.
    painter.end();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
  }
  state.counters["rows"] = double(table.rowCount());
  state.counters["frame_p50_ms"] = membersBenchPercentile(frames, 0.5);
  state.counters["frame_p99_ms"] = membersBenchPercentile(frames, 0.99);
}
BENCHMARK(BM_MembersTableFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // Has to come before the application object, which picks its platform when constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
