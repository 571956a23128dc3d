#include "BenchSession.h"

#include "inbox/InboxPageStores.h"
#include "inbox/InboxStore.h"
#include "inbox/drafts/DraftCard.h"
#include "inbox/drafts/DraftsHistoryRow.h"
#include "inbox/drafts/DraftsHistoryView.h"
#include "inbox/drafts/DraftsStore.h"
#include "inbox/drafts/DraftsView.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/APIEnvironment.h"
#include "api/Clock.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

ReviewDraft draftsViewBenchDraft(int i, const QString &body) {
  ReviewDraft item;
  item.draft.id = QStringLiteral("drf_%1").arg(i, 6, 10, QLatin1Char('0'));
  item.draft.threadId = QStringLiteral("thr_%1").arg(i);
  item.draft.kind = QStringLiteral("reply");
  item.draft.status = QStringLiteral("pending");
  item.draft.body = body;
  item.draft.createdAt = QStringLiteral("2026-03-02T10:00:00Z");
  item.thread = InboxThread::placeholder(item.draft.threadId);
  item.thread.contactName = QStringLiteral("Ann Example %1").arg(i);
  item.thread.subject = QStringLiteral("Re: Quick question %1").arg(i);
  return item;
}

const QString draftsViewBenchBody =
    QStringLiteral("Hi Ann,\n\nThanks for getting back to me. Would Tuesday at 10 work for a short "
                   "call?\n\nBest,\nBob\n");

ReviewDraftPage draftsViewBenchPage(int from, int count, const QString &body) {
  ReviewDraftPage page;
  for (int i = from; i < from + count; ++i) {
    page.items.append(draftsViewBenchDraft(i, body));
  }
  return page;
}

// A member's session whose requests go to a port nobody answers, and the drafts page on screen
// at the window's default size in the drafts section. The benchmarks only run posted events, so
// no answer ever comes back into the store.
struct DraftsViewBenchPage {
  DraftsViewBenchPage() {
    session = bench::memberSession();
    InboxPageStores *stores = InboxPageStores::of(*session);
    stores->inbox()->setSection(InboxSection::drafts);
    store = stores->drafts();
    // Already loaded: the page's appearance only asks for what lies ahead.
    store->setLoaded(true);
  }

  void show() {
    view = std::make_unique<DraftsView>(
        store, nullptr, [] {}, [] {});
    view->resize(1100, 760);
    view->show();
    settle();
  }

  static void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::shared_ptr<WorkspaceSession> session;
  DraftsStore *store = nullptr;
  std::unique_ptr<DraftsView> view;
};

// 100 drafts queued: Ctrl+Return approves the one shown, and the next card is built, laid out
// and drawn. A fresh page of 100 comes in (not timed) whenever the queue runs out.
void BM_ApproveByKeyShowsNextCard(benchmark::State &state) {
  DraftsViewBenchPage page;
  int next = 0;
  page.store->queue().set(draftsViewBenchPage(next, 100, draftsViewBenchBody));
  next += 100;
  page.show();
  const QKeyEvent approve(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  for (auto _ : state) {
    page.view->handleKey(approve);
    DraftsViewBenchPage::settle();
    page.view->repaint();
    benchmark::DoNotOptimize(page.view->card());
    state.PauseTiming();
    if (page.store->current() == nullptr) {
      page.store->queue().set(draftsViewBenchPage(next, 100, draftsViewBenchBody));
      next += 100;
      DraftsViewBenchPage::settle();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApproveByKeyShowsNextCard)->Unit(benchmark::kMillisecond);

// A 20 KiB draft in the editor: one typed character reaches the store and the first choice's
// preview, and the card is drawn again.
void BM_KeystrokeInLongDraft(benchmark::State &state) {
  DraftsViewBenchPage page;
  const QString body = draftsViewBenchBody.repeated(20 * 1024 / draftsViewBenchBody.size() + 1);
  page.store->queue().set(draftsViewBenchPage(0, 1, body.left(20 * 1024)));
  page.show();
  QPlainTextEdit *editor = page.view->card()->editor();
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  DraftsViewBenchPage::settle();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  for (auto _ : state) {
    QCoreApplication::sendEvent(editor->viewport(), &press);
    QCoreApplication::sendEvent(editor->viewport(), &release);
    DraftsViewBenchPage::settle();
    benchmark::DoNotOptimize(page.store->text());
  }
  state.counters["chars"] = double(page.store->text().size());
}
BENCHMARK(BM_KeystrokeInLongDraft)->Unit(benchmark::kMicrosecond);

// The history's list as the service answers it: `count` reviewed drafts whose bodies, the AI's
// texts and the user's own texts are each about 5 KiB.
ReviewDraftPage draftsHistoryBenchPage(int count) {
  const QString body =
      draftsViewBenchBody.repeated(5 * 1024 / draftsViewBenchBody.size() + 1).left(5 * 1024);
  ReviewDraftPage page = draftsViewBenchPage(0, count, body);
  for (ReviewDraft &item : page.items) {
    item.draft.status = QStringLiteral("sent");
    item.draft.reviewedAt = QStringLiteral("2026-03-02T11:00:00Z");
    item.draft.aiBody = body;
    item.draft.reviewOutcome = QStringLiteral("replaced");
    item.draft.reviewText = body;
    item.draft.learnedKind = QStringLiteral("new");
    item.draft.learnedText = QStringLiteral("Keep the first line short");
  }
  page.nextCursor = QStringLiteral("next");
  return page;
}

// The history on screen at the page's size, on the Edited tab (two text blocks per open row).
struct DraftsHistoryBenchView {
  explicit DraftsHistoryBenchView(DraftsViewBenchPage &page) : view(page.store, nullptr, [] {}) {
    view.setTab(QStringLiteral("edited"));
    view.resize(1100, 760);
    view.show();
    DraftsViewBenchPage::settle();
  }
  DraftsHistoryView view;
};

// A page of 100 drafts with 5 KiB bodies arrives: the rows are built, laid out and drawn.
void BM_HistoryPageShown(benchmark::State &state) {
  DraftsViewBenchPage page;
  const ReviewDraftPage answer = draftsHistoryBenchPage(100);
  for (auto _ : state) {
    state.PauseTiming();
    auto history = std::make_unique<DraftsHistoryBenchView>(page);
    state.ResumeTiming();
    history->view.page().set(answer);
    DraftsViewBenchPage::settle();
    history->view.repaint();
    benchmark::DoNotOptimize(history->view.rows().size());
    state.PauseTiming();
    history.reset();
    DraftsViewBenchPage::settle();
    state.ResumeTiming();
  }
  state.counters["rows"] = 100;
}
BENCHMARK(BM_HistoryPageShown)->Unit(benchmark::kMillisecond);

// A click on a closed row of that page: its details (the AI's text beside what was sent, the
// learned line, the buttons) are built, laid out at their full height and drawn. Reduce motion
// is on, so the first frame is the open row's last one; each run opens another row.
void BM_HistoryRowOpened(benchmark::State &state) {
  ThemeEnvironment::shared().setReduceMotion(true);
  DraftsViewBenchPage page;
  DraftsHistoryBenchView history(page);
  history.view.page().set(draftsHistoryBenchPage(100));
  DraftsViewBenchPage::settle();
  history.view.repaint();
  qsizetype next = 0;
  for (auto _ : state) {
    DraftsHistoryRow *row = history.view.rows().at(next);
    row->summary()->click();
    DraftsViewBenchPage::settle();
    history.view.repaint();
    benchmark::DoNotOptimize(row->detailsHeight());
    state.PauseTiming();
    next = (next + 1) % history.view.rows().size();
    if (next == 0) {
      // Every row has been opened once: a fresh page builds closed rows again.
      history.view.page().set(draftsHistoryBenchPage(100));
      DraftsViewBenchPage::settle();
      history.view.repaint();
    }
    state.ResumeTiming();
  }
  ThemeEnvironment::shared().setReduceMotion(false);
}
BENCHMARK(BM_HistoryRowOpened)->Unit(benchmark::kMillisecond);

} // namespace
