#include "accounts/AccountsStore.h"
#include "accounts/CapacityStrip.h"
#include "accounts/bulk/AccountsSelectionBar.h"

#include "models/mailboxes/MailboxPage.h"
#include "models/mailboxes/RequestsMailboxes.h"

#include <QCoreApplication>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

Mailbox mailbox(int i) {
  static const QList<MailboxStatus> statuses{MailboxStatus::active, MailboxStatus::verifying,
                                             MailboxStatus::new_, MailboxStatus::paused,
                                             MailboxStatus::failed};
  static const QStringList providers{QStringLiteral("google"), QStringLiteral("microsoft"),
                                     QStringLiteral("smtp_imap")};
  Mailbox m;
  m.id = QStringLiteral("mbx_%1").arg(i);
  m.address = QStringLiteral("sender.%1@region%2.example").arg(i).arg(i % 97);
  m.displayName = QStringLiteral("Sender %1").arg(i);
  m.provider = providers[i % providers.size()];
  m.role = i % 25 == 0 ? QStringLiteral("pool") : QStringLiteral("sender");
  m.status = statuses[i % statuses.size()];
  m.dailyCap = 30;
  if (i % 2 == 0) {
    m.sendLimit = 40;
    m.campaign = Mailbox::CampaignToday{i % 40};
  }
  m.health = i % 3 == 0 ? QStringLiteral("healthy") : QStringLiteral("warning");
  if (i % 4 == 0) {
    m.sendReady = Mailbox::SendReady{true, QStringLiteral("auto"), std::nullopt, 20, 14};
  }
  m.tags = QList<QString>{QStringLiteral("tag-%1").arg(i % 40), QStringLiteral("eu")};
  m.createdAt = QStringLiteral("2026-03-02T09:00:00Z");
  return m;
}

MailboxPage bigPage(int count) {
  MailboxPage page;
  page.items.reserve(count);
  for (int i = 0; i < count; ++i) {
    page.items.append(mailbox(i));
  }
  return page;
}

struct Filters {
  const char *filter;
  const char *provider;
  const char *query;
};

// The table's rows over 10 000 mailboxes.
void BM_Visible(benchmark::State &state, Filters filters) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  store.setFilter(QString::fromUtf8(filters.filter));
  store.setProvider(QString::fromUtf8(filters.provider));
  store.setQuery(QString::fromUtf8(filters.query));
  qsizetype kept = 0;
  for (auto _ : state) {
    const QList<Mailbox> rows = store.visible();
    kept = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(kept);
}
BENCHMARK_CAPTURE(BM_Visible, everything, Filters{"all", "all", ""})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Visible, checking_google_search, Filters{"verifying", "google", " REGION4 "})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Visible, a_tag, Filters{"all", "all", "tag-3"})->Unit(benchmark::kMillisecond);

// What the strip shows over 10 000 mailboxes: the rows, then the figures of its four cards.
void BM_StripFigures(benchmark::State &state) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  for (auto _ : state) {
    benchmark::DoNotOptimize(StripFigures::of(store.rows()));
  }
}
BENCHMARK(BM_StripFigures)->Unit(benchmark::kMillisecond);

// The status filter's five counts.
void BM_StatusCounts(benchmark::State &state) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  for (auto _ : state) {
    for (const char *status : {"all", "active", "verifying", "paused", "failed"}) {
      benchmark::DoNotOptimize(store.count(QString::fromLatin1(status)));
    }
  }
}
BENCHMARK(BM_StatusCounts)->Unit(benchmark::kMillisecond);

// A Shift range from the first visible row to the last, over 10 000 mailboxes.
void BM_ShiftRange(benchmark::State &state) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  const QList<Mailbox> shown = store.visible();
  for (auto _ : state) {
    store.selectAll(false);
    store.toggle(shown.constFirst().id);
    store.toggle(shown.constLast().id, true);
    benchmark::DoNotOptimize(store.selected().size());
  }
  state.counters["selected"] = double(store.selected().size());
}
BENCHMARK(BM_ShiftRange)->Unit(benchmark::kMillisecond);

// Every visible row ticked at once, then the ticked rows as the bulk bar reads them.
void BM_SelectAll(benchmark::State &state) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  for (auto _ : state) {
    store.selectAll(false);
    store.selectAll(true);
    benchmark::DoNotOptimize(store.selected().size());
  }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_SelectedMailboxes(benchmark::State &state) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  store.selectAll(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.selectedMailboxes());
  }
}
BENCHMARK(BM_SelectedMailboxes)->Unit(benchmark::kMillisecond);

// What the bulk bar reads on each showing with 10 000 ticked: the ticked rows in view and
// their pause, resume and test subsets.
void BM_BarSubsets(benchmark::State &state) {
  AccountsStore store;
  store.page().set(bigPage(10'000));
  store.selectAll(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(AccountsSelectionBar::subsets(store.selectedMailboxes()));
  }
}
BENCHMARK(BM_BarSubsets)->Unit(benchmark::kMillisecond);

// Fifty pages of 200 joined into one list, each page handed over as the service's answer.
void BM_JoinPages(benchmark::State &state) {
  QList<MailboxPage> pages;
  for (int p = 0; p < 50; ++p) {
    MailboxPage page;
    for (int i = 0; i < 200; ++i) {
      page.items.append(mailbox(p * 200 + i));
    }
    if (p < 49) {
      page.nextCursor = QStringLiteral("c%1").arg(p + 1);
    }
    pages.append(page);
  }
  const Requests::MailboxPageSend send =
      [&pages](
          APIRequest<MailboxPage> request) -> QCoro::Task<std::expected<MailboxPage, APIError>> {
    int index = 0;
    for (const QueryItem &item : request.query) {
      if (item.name == QLatin1String("cursor") && item.value) {
        index = item.value->mid(1).toInt();
      }
    }
    MailboxPage answer = pages[index]; // a copy: the walk may move from what it is given
    co_return answer;
  };
  qsizetype joined = 0;
  // The answers are ready at once, so the walk ends before it is awaited: its result is read
  // inside the coroutine, not from waitFor.
  const auto join = [&send, &joined]() -> QCoro::Task<> {
    auto walk = Requests::allMailboxes(false, send);
    const auto all = co_await walk;
    joined = all ? all->items.size() : 0;
  };
  for (auto _ : state) {
    QCoro::waitFor(join());
  }
  state.counters["mailboxes"] = double(joined);
}
BENCHMARK(BM_JoinPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
