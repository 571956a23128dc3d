#include "core/WorkspaceSessions.h"

#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "models/workspace/RequestsWorkspace.h"

namespace vto {

using namespace std::chrono_literals;

namespace {

// A session let go: its stores send their pending saves, then it ends. The frame holds it
// until then.
QCoro::Task<> endAfterSaves(std::shared_ptr<WorkspaceSession> session,
                            std::function<bool()> stillLetGo) {
  auto sending = session->sendPendingSaves();
  co_await sending;
  // From the event loop, once the saves' own coroutines have unwound: ending may free the
  // session and its stores.
  co_await delay(0ms);
  if (stillLetGo()) {
    session->end();
  }
}

} // namespace

WorkspaceSessions::WorkspaceSessions(std::shared_ptr<APIClient> api, AppModel *app, Clock &clock)
    : api_(std::move(api)), app_(app), clock_(clock) {}

WorkspaceSessions::~WorkspaceSessions() {
  dropAll();
}

std::shared_ptr<WorkspaceSession> WorkspaceSessions::open(const WorkspaceSummary &workspace,
                                                          const QString &token) {
  const QString key = workspace.slug;
  std::shared_ptr<WorkspaceSession> session = sessions_.value(key);
  if (!session) {
    // One still sending its last saves comes back: a second session beside it could load the
    // campaign before they land and send the old sequence again.
    session = takeBackLeaving(key);
    if (!session) {
      session = std::make_shared<WorkspaceSession>(workspace, token, api_, app_.data(), clock_);
    }
    sessions_.insert(key, session);
  }
  order_.removeAll(key);
  order_.append(key);
  while (order_.size() > limit) {
    letGo(order_.takeFirst());
  }
  return session;
}

void WorkspaceSessions::drop(const QString &slug) {
  order_.removeAll(slug);
  if (const auto session = sessions_.take(slug)) {
    session->end();
  }
}

void WorkspaceSessions::letGo(const QString &slug) {
  order_.removeAll(slug);
  const auto session = sessions_.take(slug);
  if (!session) {
    return;
  }
  if (!session->hasPendingSaves()) {
    session->end();
    return;
  }
  leaving_.removeIf([](const std::weak_ptr<WorkspaceSession> &gone) { return gone.expired(); });
  leaving_.append(session);
  auto ending = endAfterSaves(
      session, [self = QPointer<WorkspaceSessions>(this), weak = std::weak_ptr(session), slug] {
        // Taken back meanwhile by a switch to its workspace: it lives on.
        return !self || self->sessions_.value(slug) != weak.lock();
      });
  Q_UNUSED(ending);
}

std::shared_ptr<WorkspaceSession> WorkspaceSessions::takeBackLeaving(const QString &slug) {
  for (qsizetype i = 0; i < leaving_.size(); ++i) {
    const auto session = leaving_.at(i).lock();
    if (session && !session->hasEnded() && session->workspace().slug == slug) {
      leaving_.removeAt(i);
      return session;
    }
  }
  return nullptr;
}

void WorkspaceSessions::dropAll() {
  const auto dropped = std::exchange(sessions_, {});
  order_.clear();
  for (const auto &session : dropped) {
    session->end();
  }
  for (const auto &weak : std::exchange(leaving_, {})) {
    if (const auto session = weak.lock()) {
      session->end();
    }
  }
}

void WorkspaceSessions::keepOnly(const std::optional<QString> &kept) {
  const QStringList order = order_;
  for (const QString &slug : order) {
    if (slug != kept) {
      letGo(slug);
    }
  }
  order_ = kept ? QStringList{*kept} : QStringList{};
}

QCoro::Task<QStringList> WorkspaceSessions::deleteAtService(QList<WorkspaceSummary> workspaces,
                                                            QString token) {
  QPointer self(this);
  QStringList failed;
  const std::shared_ptr<APIClient> api = api_;
  QList<WorkspaceSummary> deleted;
  for (const WorkspaceSummary &workspace : workspaces) {
    // Straight to the transport: a refusal here counts as a failure and does not end the
    // session.
    auto call = api->send(Requests::deleteWorkspace(), workspace.slug, token);
    auto result = co_await call;
    if (result) {
      deleted << workspace;
    } else {
      failed << workspace.name;
    }
  }
  if (!self) {
    co_return failed;
  }
  for (const WorkspaceSummary &workspace : deleted) {
    drop(workspace.slug);
  }
  co_return failed;
}

} // namespace vto
