#include "inbox/MessageCard.h"

#include "overlays/widgets/MailText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vto;

// About `bytes` of a reply's text: short lines of prose with an address now and then, the
// quoted history starting in the last tenth, so the split reads nearly every line.
QString conversationBenchBody(qsizetype bytes) {
  QString body;
  body.reserve(bytes + 200);
  int line = 0;
  while (body.size() * 2 < bytes * 9 / 10) {
    body += QStringLiteral("Thanks for the note, line %1, see https://example.com/p/%1 for more.\n")
                .arg(line++);
  }
  body += QStringLiteral("\nOn Mon, 2 Mar 2026, Sales wrote:\n");
  while (body.size() * 2 < bytes) {
    body += QStringLiteral("> an earlier line of the conversation, quoted once more\n");
  }
  return body;
}

// About `bytes` of an HTML-only mail as mail programs write it: paragraphs with some bold
// words, a link in every fourth, a table-free layout and a signature image.
QString conversationBenchHtml(qsizetype bytes) {
  QString html = QStringLiteral("<html><head><style>p { margin: 0 }</style></head><body>");
  int i = 0;
  while (html.size() * 2 < bytes) {
    html += QStringLiteral("<p>We looked at the proposal again and <b>the second option</b> "
                           "suits us best; the team wants to start next month and would like a "
                           "short call first to agree the scope, the budget and who leads it "
                           "on our side, paragraph %1.")
                .arg(i);
    if (i % 4 == 0) {
      html += QStringLiteral(" <a href=\"https://example.com/doc/%1\">The document</a>.").arg(i);
    }
    html += QStringLiteral("</p>\n");
    ++i;
  }
  html += QStringLiteral("<img src=\"https://example.com/sig.png\"></body></html>");
  return html;
}

void BM_SplitQuoted1MiB(benchmark::State &state) {
  const QString body = conversationBenchBody(1 << 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MessageCard::splitQuoted(body));
  }
  state.counters["bytes"] = double(body.size() * 2);
}
BENCHMARK(BM_SplitQuoted1MiB)->Unit(benchmark::kMillisecond);

void BM_MailTextOfHtml1MiB(benchmark::State &state) {
  const QString html = conversationBenchHtml(1 << 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MailText::of(QString(), html));
  }
  state.counters["bytes"] = double(html.size() * 2);
}
BENCHMARK(BM_MailTextOfHtml1MiB)->Unit(benchmark::kMillisecond);

// 200 cards of 2 KiB bodies made and laid out in a 720-point column.
void BM_Build200Cards(benchmark::State &state) {
  const QString body = conversationBenchBody(2 << 10);
  InboxThread thread = InboxThread::placeholder(QStringLiteral("t1"));
  thread.mailboxAddress = QStringLiteral("sales@north.io");
  thread.subject = QStringLiteral("Re: Friday");
  std::vector<InboxMessage> messages;
  for (int i = 0; i < 200; ++i) {
    InboxMessage message;
    message.id = QStringLiteral("m%1").arg(i);
    message.direction = i % 2 == 0 ? QStringLiteral("in") : QStringLiteral("out");
    message.state = QStringLiteral("sent");
    message.fromName = QStringLiteral("Ada Lovelace");
    message.fromAddress = QStringLiteral("ada@example.com");
    message.body = body;
    message.at = QStringLiteral("2026-03-02T10:15:00Z");
    messages.push_back(message);
  }
  for (auto _ : state) {
    auto column = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(column.get());
    for (const InboxMessage &message : messages) {
      layout->addWidget(new MessageCard(message, thread, std::nullopt));
    }
    column->resize(720, layout->totalHeightForWidth(720));
    layout->activate();
    benchmark::DoNotOptimize(column->height());
    // Taking the column down, and the events its widgets posted, is not part of the figure;
    // an app's event loop would have run them long before.
    state.PauseTiming();
    QCoreApplication::processEvents();
    column.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Build200Cards)->Unit(benchmark::kMillisecond);

} // namespace
