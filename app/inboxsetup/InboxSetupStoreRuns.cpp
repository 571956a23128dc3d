/*
 * Starts and controls a project's setup runs, and fetches registrars and credentials, as
 * coroutines over the live workspace session. The two run paths share one shape: refuse when there
 * is no session or the project is busy, wait for the project's turn, send, store the answered run
 * under its ticket, reload the latest run and give the turn back. The store or the session may go
 * away during a wait, so both are held weakly and tested again afterwards. The three fetches take
 * no turn and answer with an empty optional when there is no session or the request fails.
 */
#include "inboxsetup/InboxSetupStore.h"

#include "models/integrations/RequestsIntegrations.h"

#include "inboxsetup/SetupPreflight.h"

#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "models/inboxsetup/RequestsInboxSetup.h"

namespace vto {

// Gives true once the start request has been answered without an error. The project is taken by
// value, so that the coroutine keeps its own copy across the waits.
QCoro::Task<bool> InboxSetupStore::startRun(SetupProject project) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || busy_.contains(project.id)) {
    co_return false;
  }
  QPointer<WorkspaceSession> link(session);
  if (const std::optional<QString> problem = preflightProblem(project)) {
    session->toast(*problem, Toasts::Tone::error);
    co_return false;
  }
  QPointer<InboxSetupStore> self(this);
  const QString id = project.id;
  auto waiting = turns_.wait(id, lifetime());
  if (!co_await std::move(waiting)) {
    co_return false;
  }
  if (!self) {
    co_return false;
  }
  // The session fetched before the wait may have been replaced meanwhile, so it is looked up
  // afresh. From here the turn is held: an exit that finds the store alive must leave it, or the
  // next action on this project would go on waiting.
  session = self->liveSession();
  if (session == nullptr) {
    self->turns_.leave(id);
    co_return false;
  }
  const RunTicket ticket = self->nextRunTicket();
  auto sending = session->send(Requests::startSetupRun(runBody(project)), self->lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t start the run."));
    }
    self->turns_.leave(id);
    co_return false;
  }
  self->storeRun(id, *answer, ticket);
  // Only an open page polls: a start answered after the page closed would leave a poller
  // that nothing stops.
  if (self->openProjects_.contains(id)) {
    self->startRunPoller(id);
  }
  auto reloading = self->loadLatestRun(id, true, self->lifetime());
  co_await reloading;
  // The run has started even if the store went away during the reload, hence true. There is no
  // store left to give the turn back to.
  if (!self) {
    co_return true;
  }
  if (link) {
    link->toast(QStringLiteral("Run started on ") +
                Format::plural(project.domains.size(), QStringLiteral("domain")));
  }
  self->turns_.leave(id);
  co_return true;
}

// Serves the actions on an existing run; the caller builds the request and the words for its
// failure. Nothing is returned, so the outcome shows only in the stored run or the reported error.
QCoro::Task<> InboxSetupStore::runControl(QString projectId, APIRequest<SetupRun> request,
                                          QString context) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || busy_.contains(projectId)) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session);
  auto waiting = turns_.wait(projectId, lifetime());
  const bool turn = co_await std::move(waiting);
  if (!self || !turn) {
    co_return;
  }
  session = self->liveSession();
  if (session == nullptr) {
    self->turns_.leave(projectId);
    co_return;
  }
  const RunTicket ticket = self->nextRunTicket();
  auto sending = session->send(std::move(request), self->lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (!answer) {
    if (link) {
      link->report(answer.error(), context);
    }
    self->turns_.leave(projectId);
    co_return;
  }
  self->storeRun(projectId, *answer, ticket);
  auto reloading = self->loadLatestRun(projectId, true, self->lifetime());
  co_await reloading;
  if (self) {
    self->turns_.leave(projectId);
  }
}

QCoro::Task<std::optional<QMap<QString, std::optional<QString>>>>
InboxSetupStore::lookupRegistrars(QList<QString> domains) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return std::nullopt;
  }
  QPointer<WorkspaceSession> link(session);
  auto sending = session->send(Requests::registrarLookup(domains), lifetime());
  // Nothing after this wait uses the store's members, so only the session is tested.
  auto answer = co_await sending;
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t look up the registrars."));
    }
    co_return std::nullopt;
  }
  co_return answer->holders;
}

QCoro::Task<std::optional<QList<ConnectedRegistrar>>> InboxSetupStore::loadRegistrars() {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return std::nullopt;
  }
  // A failure is not reported here. The caller sees it as an empty optional, which is distinct
  // from an empty list of registrars.
  auto sending = session->send(Requests::registrars(), lifetime());
  auto answer = co_await sending;
  if (!answer) {
    co_return std::nullopt;
  }
  co_return *answer;
}

QCoro::Task<std::optional<QByteArray>> InboxSetupStore::exportCredentials(SetupProject project) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return std::nullopt;
  }
  QPointer<WorkspaceSession> link(session);
  auto sending = session->send(Requests::setupCredentials(project.id), lifetime());
  auto answer = co_await sending;
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t export the credentials."));
    }
    co_return std::nullopt;
  }
  // Every connected inbox's password: handed over as it came, never logged or kept.
  co_return std::move(answer->data);
}

} // namespace vto
