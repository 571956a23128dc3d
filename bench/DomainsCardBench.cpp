#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/domains/DomainsCard.h"

#include "tables/layouts/VirtualGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vto;

constexpr int domainsBenchCount = 500;

// A column pasted from a spreadsheet: 500 lines, with schemes, "www.", capitals and paths.
QString domainsBenchPaste() {
  QStringList lines;
  for (int i = 0; i < domainsBenchCount; ++i) {
    lines.append(i % 3 == 0   ? QStringLiteral("https://www.Send-%1.com/start").arg(i)
                 : i % 3 == 1 ? QStringLiteral("  mail-%1.io  ").arg(i)
                              : QStringLiteral("ann@reach-%1.net").arg(i));
  }
  return lines.join(QLatin1Char('\n'));
}

// 500 lines split, cleaned, checked and merged into an empty project.
void BM_PasteOf500Lines(benchmark::State &state) {
  const QString pasted = domainsBenchPaste();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DomainsCard::plan(pasted, {}));
  }
}
BENCHMARK(BM_PasteOf500Lines)->Unit(benchmark::kMillisecond);

SetupProject domainsBenchProject() {
  SetupProject project;
  project.id = QStringLiteral("p1");
  project.name = QStringLiteral("Spring domains");
  project.mode = SetupMode::newInboxes;
  for (int i = 0; i < domainsBenchCount; ++i) {
    project.domains.append(QStringLiteral("send-%1.com").arg(i));
  }
  project.version = 1;
  return project;
}

// The card with 500 domains in a scroll area of the page's size.
struct DomainsBenchShown {
  InboxSetupStore store;
  std::unique_ptr<QScrollArea> area;
  DomainsCard *card = nullptr;

  void build() {
    area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    card = new DomainsCard(&store, domainsBenchProject());
    area->setWidget(card);
    area->resize(1060, 780);
    area->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(area->grab());
  }
};

// From the project to the card's first painted screen of 500 tiles.
void BM_FirstPaintOf500Tiles(benchmark::State &state) {
  DomainsBenchShown shown;
  for (auto _ : state) {
    shown.build();
    state.PauseTiming();
    shown.area.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintOf500Tiles)->Unit(benchmark::kMillisecond);

// The pointer moving from one tile to the next: the two tiles told, the screen painted.
void BM_PointerMoveBetweenTiles(benchmark::State &state) {
  DomainsBenchShown shown;
  shown.build();
  QWidget *grid = shown.card->grid();
  QWidget *first = static_cast<VirtualGridView *>(grid)->cardFor(0);
  QWidget *second = static_cast<VirtualGridView *>(grid)->cardFor(1);
  if (first == nullptr || second == nullptr) {
    state.SkipWithError("no tiles built");
    return;
  }
  bool onFirst = false;
  for (auto _ : state) {
    QWidget *target = onFirst ? second : first;
    onFirst = !onFirst;
    const QPointF at = grid->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    benchmark::DoNotOptimize(shown.area->grab());
  }
}
BENCHMARK(BM_PointerMoveBetweenTiles)->Unit(benchmark::kMillisecond);

} // namespace
