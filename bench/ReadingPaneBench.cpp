#include "inbox/InboxStore.h"
#include "inbox/ReadingPane.h"
#include "inbox/ThreadView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vto;

InboxThread readingBenchThread(int i) {
  InboxThread thread = InboxThread::placeholder(QStringLiteral("thr_%1").arg(i));
  thread.mailboxAddress = QStringLiteral("sales@north.io");
  thread.contactAddress = QStringLiteral("contact%1@example.com").arg(i);
  thread.contactName = QStringLiteral("Contact %1").arg(i);
  thread.subject = QStringLiteral("Re: Quick question %1").arg(i);
  thread.status = QStringLiteral("open");
  thread.messageCount = 50;
  return thread;
}

// A conversation of `messages` mails of a few paragraphs each, and `drafts` waiting drafts.
ThreadDetail readingBenchDetail(int i, int messages, int drafts) {
  ThreadDetail detail;
  detail.thread = readingBenchThread(i);
  const QString body = QStringLiteral(
      "Thanks for the note. We looked at the proposal again and the second option suits us "
      "best; the team wants to start next month.\n\nCould we have a short call first?\n\n"
      "On Mon, 2 Mar 2026, Sales wrote:\n> Would a short call next week work for you?");
  for (int m = 0; m < messages; ++m) {
    InboxMessage message;
    message.id = QStringLiteral("%1-m%2").arg(i).arg(m);
    message.direction = m % 2 == 0 ? QStringLiteral("in") : QStringLiteral("out");
    message.state = QStringLiteral("sent");
    message.fromName = QStringLiteral("Ada Lovelace");
    message.fromAddress = QStringLiteral("ada@example.com");
    message.body = body;
    message.at = QStringLiteral("2026-03-02T10:15:00Z");
    detail.messages.append(message);
  }
  for (int d = 0; d < drafts; ++d) {
    Draft draft;
    draft.id = QStringLiteral("%1-d%2").arg(i).arg(d);
    draft.threadId = detail.thread.id;
    draft.kind = QStringLiteral("reply");
    draft.body = QStringLiteral("Thursday at 3pm works. I will send an invite.");
    draft.status = d == 0 ? QStringLiteral("pending") : QStringLiteral("held");
    detail.drafts.append(draft);
  }
  return detail;
}

// The pane as the page holds it: 1 040 x 760, the reading column beside the contact column.
void readingBenchPaint(QWidget &pane) {
  QPixmap frame(pane.size());
  pane.render(&frame);
  benchmark::DoNotOptimize(frame.cacheKey());
}

// A 200-message conversation with 2 drafts: the pane made, laid out and painted once.
void BM_OpenConversation200(benchmark::State &state) {
  InboxStore store;
  ThreadPage page;
  page.items.append(readingBenchThread(0));
  store.threads().set(page);
  store.detail().set(readingBenchDetail(0, 200, 2));
  for (auto _ : state) {
    auto pane = std::make_unique<ReadingPane>(&store, nullptr);
    pane->resize(1040, 760);
    store.open(QStringLiteral("thr_0"));
    pane->show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    readingBenchPaint(*pane);
    state.PauseTiming();
    store.open(std::nullopt);
    pane.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenConversation200)->Unit(benchmark::kMillisecond);

// "j" between 50-message threads: the next thread opened, its conversation in place, the pane
// made anew and painted; the list and the page stay as they are.
void BM_StepBetween50MessageThreads(benchmark::State &state) {
  InboxStore store;
  ThreadPage page;
  std::vector<ThreadDetail> details;
  for (int i = 0; i < 8; ++i) {
    page.items.append(readingBenchThread(i));
    details.push_back(readingBenchDetail(i, 50, 1));
  }
  store.threads().set(page);
  ReadingPane pane(&store, nullptr);
  pane.resize(1040, 760);
  pane.show();
  store.open(QStringLiteral("thr_0"));
  store.detail().set(details[0]);
  QCoreApplication::processEvents();
  int at = 0;
  for (auto _ : state) {
    at = (at + 1) % int(details.size());
    store.move(at == 0 ? -int(details.size() - 1) : 1);
    store.detail().set(details[size_t(at)]);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    readingBenchPaint(pane);
    state.PauseTiming();
    // The pane taken down is deleted later, as the app's event loop would.
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StepBetween50MessageThreads)->Unit(benchmark::kMillisecond);

} // namespace
