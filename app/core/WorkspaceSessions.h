#pragma once

#include "session/User.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vto {

class APIClient;
class AppModel;
class Clock;
class WorkspaceSession;

// The app model's cache of workspace sessions: the shown workspace's and those of the two used
// before it, so that going back to one finds its pages loaded; and the sessions let go that
// still send their last saves. Sessions are made over the model's client and clock, with the
// model as their back-link.
//
// A session leaves the cache by eviction (past three), under memory pressure, with the
// deletion of its workspace, or when a sign-in or the end of the session empties the cache.
// One let go with saves pending first sends them and ends when they have ended; going back to
// its workspace meanwhile takes it back.
class WorkspaceSessions final : public QObject {
  Q_OBJECT

public:
  static constexpr int limit = 3;

  WorkspaceSessions(std::shared_ptr<APIClient> api, AppModel *app, Clock &clock);
  // Ends every session, those still sending their last saves included.
  ~WorkspaceSessions() override;

  const QMap<QString, std::shared_ptr<WorkspaceSession>> &all() const { return sessions_; }
  // The slugs of the cached sessions, least recently used first.
  const QStringList &order() const { return order_; }

  // The session of `workspace`, made the most recently used: the cached one, the one still
  // sending its last saves taken back, or a new one over `token`. The sessions past the limit
  // are let go.
  std::shared_ptr<WorkspaceSession> open(const WorkspaceSummary &workspace, const QString &token);
  // Ends the session of `slug` at once.
  void drop(const QString &slug);
  // Ends every session at once, those still sending their last saves included: their token is
  // no longer good.
  void dropAll();
  // Memory pressure: every session but that of `kept` is let go.
  void keepOnly(const std::optional<QString> &kept);

  // Deletes the workspaces at the service one after the other, over `token`, and drops the
  // sessions of those deleted. A refusal counts as a failure and does not end the sign-in.
  // Gives the names of the workspaces that could not be deleted, in the given order.
  QCoro::Task<QStringList> deleteAtService(QList<WorkspaceSummary> workspaces, QString token);

private:
  // Takes a session out of the cache; a session holding pending saves first sends them and
  // ends when they have ended.
  void letGo(const QString &slug);
  // The session of `slug` let go but still sending its last saves, taken out of `leaving_`.
  std::shared_ptr<WorkspaceSession> takeBackLeaving(const QString &slug);

  std::shared_ptr<APIClient> api_;
  QPointer<AppModel> app_;
  Clock &clock_;
  QMap<QString, std::shared_ptr<WorkspaceSession>> sessions_;
  QStringList order_;
  // Sessions let go that still send their last saves.
  QList<std::weak_ptr<WorkspaceSession>> leaving_;
};

} // namespace vto
