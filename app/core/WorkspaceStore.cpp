/*
 * Loads the workspace's credit balance and feature switches side by side through the session's
 * `send`, and creates client workspaces the same way. The two loads treat a newer load
 * differently: an outdated balance is told by its generation number, an outdated switches' load by
 * its cancelled token. Both check after their wait that the store still exists before they touch
 * it.
 */
#include "core/WorkspaceStore.h"

#include "core/WorkspaceSession.h"

#include "models/credits/Credits.h"
#include "models/credits/RequestsCredits.h"
#include "models/settings/FeatureSwitches.h"
#include "models/settings/RequestsSettings.h"
#include "models/workspace/RequestsWorkspace.h"

#include <QPointer>

namespace vto {

WorkspaceStore::WorkspaceStore(WorkspaceSession &session) : session_(session) {}

WorkspaceStore::~WorkspaceStore() = default;

void WorkspaceStore::load() {
  setCreditBalance(std::nullopt);
  const quint64 generation = ++generation_;
  // Only finished runs are cleared out; an earlier balance request still under way keeps its
  // handle and runs on.
  std::erase_if(balances_, [](const TaskHandle &run) { return !run.isRunning(); });
  balances_.push_back(TaskHandle::start([this, generation] { return loadBalance(generation); }));
  features_ =
      TaskHandle::start([this](CancelToken cancel) { return loadFeatures(std::move(cancel)); });
}

QCoro::Task<> WorkspaceStore::loadBalance(quint64 generation) {
  QPointer self(this);
  // Not tied to the load: it ends with the session, and counts only while it is the latest.
  auto sending = session_.send(Requests::credits(), session_.lifetime());
  const auto answer = co_await sending;
  // `self` comes first because `generation_` is read from the store. After two quick loads the
  // first answer carries 1 against 2 and is dropped; a failed answer leaves the balance unset.
  if (!self || !answer || generation != generation_) {
    co_return;
  }
  setCreditBalance(answer->balance);
}

QCoro::Task<> WorkspaceStore::loadFeatures(CancelToken cancel) {
  QPointer self(this);
  auto sending = session_.send(Requests::features(), cancel);
  const auto answer = co_await sending;
  if (!self || cancel.isCancelled()) {
    co_return;
  }
  // A failed load keeps the switches the session already has, and the signal below still follows.
  if (answer) {
    session_.applyFeatureSwitches(answer->items);
  }
  emit featuresLoaded();
}

QCoro::Task<std::expected<Requests::ClientWorkspace, APIError>>
WorkspaceStore::createClientWorkspace(QString company, QString name, QString email) {
  // The session is held while the request runs: the creation outlives the form that asked.
  const std::shared_ptr<WorkspaceSession> session = session_.shared_from_this();
  auto sending =
      session->send(Requests::createClientWorkspace(company, name, email), session->lifetime());
  co_return co_await sending;
}

void WorkspaceStore::setCreditBalance(std::optional<qint64> balance) {
  // A first load, from none to none, is silent; reloading a balance of 50 signals twice, to none
  // and back to 50.
  if (creditBalance_ == balance) {
    return;
  }
  creditBalance_ = balance;
  emit creditBalanceChanged();
}

} // namespace vto
