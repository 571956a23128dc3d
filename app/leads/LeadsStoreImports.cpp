// CSV imports: starting one, the history, cancelling, and following the history every 2 s
// while an import waits or runs.
#include "leads/LeadResults.h"
#include "leads/LeadsStoreSend.h"

#include "models/leads/RequestsLeads.h"

namespace vto {

using namespace std::chrono_literals;

namespace {

constexpr Clock::Duration importPollEvery = 2s;

// A queued import counts as running, so following begins before the service starts work on it. A
// status other than these two counts as ended.
bool leadsStoreImportRuns(const LeadImport &item) {
  return item.status == QLatin1String("queued") || item.status == QLatin1String("running");
}

bool leadsStoreAnyImportRuns(const LeadImportPage *page) {
  return page != nullptr &&
         std::any_of(page->items.cbegin(), page->items.cend(), leadsStoreImportRuns);
}

} // namespace

// Not a coroutine itself: the request is built from body before this returns, and startImport
// takes it by value, so body need not outlive the call.
QCoro::Task<std::expected<ImportStarted, APIError>> LeadsStore::importCsv(CsvImportBody body,
                                                                          CancelToken cancel) {
  return startImport(Requests::importCsv(body), std::move(cancel));
}

QCoro::Task<std::expected<ImportStarted, APIError>>
LeadsStore::importCsv(QByteArray csvStart, CsvImportBody fields, CancelToken cancel) {
  return startImport(Requests::importCsv(std::move(csvStart), fields), std::move(cancel));
}

// Shared end of both importCsv forms: send, refresh the history, reload the lists. If the store
// ends during the later steps the answer is cancelled, although the import has been started.
QCoro::Task<std::expected<ImportStarted, APIError>>
LeadsStore::startImport(APIRequest<ImportStarted> request, CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const QPointer<LeadsStore> self(this);
  auto sending = sendOwn(std::move(request), cancel);
  const auto started = co_await sending;
  if (!started) {
    co_return started;
  }
  // The refresh puts the new import into the history and, through startImportPoll, begins
  // following it.
  auto refreshing = self->refreshImports(cancel);
  co_await refreshing;
  if (!self || !self->alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto reloading = self->loadListsInto(false, cancel);
  co_await reloading;
  if (!self || !self->alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  co_return started;
}

QCoro::Task<> LeadsStore::refreshImports(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  const QPointer<WorkspaceSession> session = session_;
  // pollImports compares this counter around its own fetch to notice a load that began meanwhile.
  ++importLoads_;
  auto loading = imports_->load(
      [self, cancel]() -> QCoro::Task<std::expected<LeadImportPage, APIError>> {
        if (!self) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = self->sendOwn(Requests::leadImports(), cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->report(error);
        }
      });
  co_await loading;
  // Runs after a failed load too; startImportPoll then decides by whatever history is held.
  if (self && self->alive()) {
    self->startImportPoll();
  }
}

// Can be called at any time: it does nothing while a poll runs or when no import held is queued or
// running, so there is one poll at most.
void LeadsStore::startImportPoll() {
  if (importPoll_.isRunning() || !alive() || !leadsStoreAnyImportRuns(imports_->value())) {
    return;
  }
  importPoll_ = TaskHandle::start(
      [this](CancelToken cancel) -> QCoro::Task<> { return pollImports(std::move(cancel)); });
}

// Waits, fetches the history, stores it, and repeats until no import is queued or running. It
// returns early when cancelled or when the store ends, and then afterImportsEnded is not called.
QCoro::Task<> LeadsStore::pollImports(CancelToken cancel) {
  const QPointer<LeadsStore> self(this);
  // The lists the followed imports fill: their open pages show the new leads at the end.
  QSet<QString> listIds;
  // Ids are only added. If the import into list A ends while one into B still runs, A stays in the
  // set and both are refreshed at the end.
  const auto follow = [&listIds](const LeadImportPage &page) {
    for (const LeadImport &item : page.items) {
      if (leadsStoreImportRuns(item) && item.listId) {
        listIds.insert(*item.listId);
      }
    }
  };
  // Starting from the held history matters for short imports: one that ends within the first 2 s
  // is never seen running by a fetch.
  if (const LeadImportPage *held = imports_->value()) {
    follow(*held);
  }
  while (!cancel.isCancelled()) {
    if (!self || !self->alive()) {
      co_return;
    }
    const QPointer<WorkspaceSession> session = self->session_;
    if (!co_await session->clock().sleep(importPollEvery, cancel)) {
      co_return;
    }
    if (!self || !self->alive()) {
      co_return;
    }
    // Taken right before the fetch. If it reads 3 here and 4 after the answer, a refresh began in
    // between and this answer is skipped.
    const qint64 loadsBefore = self->importLoads_;
    auto fetching = self->sendOwn(Requests::leadImports(), cancel);
    const auto answer = co_await fetching;
    if (!self || !self->alive() || cancel.isCancelled()) {
      co_return;
    }
    // A load begun after this fetch was sent knows more (an import just started): its
    // answer stands, and only a fresher poll may end the following.
    if (!answer || self->importLoads_ != loadsBefore) {
      // A failed fetch is not reported either; the held history stays and the next round tries
      // again after the wait.
      continue;
    }
    self->imports_->set(*answer);
    follow(*answer);
    if (!leadsStoreAnyImportRuns(&*answer)) {
      self->afterImportsEnded(listIds);
      co_return;
    }
  }
}

// Refreshes the main results and those filled lists whose pages are open; a list without an open
// page needs nothing here.
void LeadsStore::afterImportsEnded(const QSet<QString> &listIds) {
  QList<QPointer<LeadResults>> sets{QPointer<LeadResults>(results_)};
  for (const QString &id : listIds) {
    const auto found = listPages_.find(id);
    if (found != listPages_.end()) {
      sets.append(found->second.get());
    }
  }
  // Work of its own, so that the poll has ended when it runs: a refresh meanwhile may start
  // the next one.
  run([this, sets](CancelToken cancel) -> QCoro::Task<> {
    const QPointer<LeadsStore> self(this);
    // The lists come first, then the sets one after another, with the store checked before each
    // and closed pages skipped.
    auto reloading = loadListsInto(false, cancel);
    co_await reloading;
    for (const QPointer<LeadResults> &set : sets) {
      if (!self || !self->alive()) {
        co_return;
      }
      if (set) {
        auto refreshing = set->refresh(cancel);
        co_await refreshing;
      }
    }
  });
}

// The history is refreshed whether the cancel succeeded or failed, since a refusal may mean that
// the held state is out of date.
QCoro::Task<> LeadsStore::cancelImport(LeadImport item, CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  auto sending = sendOwn(Requests::cancelImport(item.id), cancel);
  const auto answer = co_await sending;
  if (!self || !self->alive()) {
    co_return;
  }
  if (answer) {
    self->session_->toast(QStringLiteral("Cancelled the import of ") +
                              item.fileName.value_or(QStringLiteral("the file")),
                          Toasts::Tone::standard);
  } else {
    self->session_->report(answer.error(), QStringLiteral("Couldn\u2019t cancel the import."));
  }
  auto refreshing = self->refreshImports(cancel);
  co_await refreshing;
}

} // namespace vto
