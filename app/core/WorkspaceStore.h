#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;
namespace Requests {
struct ClientWorkspace;
}

// The workspace's own data beyond its pages, one per workspace session: the feature switches
// (kept in the session, which hides the pages switched off), the credit balance the account
// menu shows, and new client workspaces. The sidebar asks for a load each time it shows the
// workspace; views send no requests of their own. Main thread only.
class WorkspaceStore final : public QObject {
  Q_OBJECT

public:
  explicit WorkspaceStore(WorkspaceSession &session);
  ~WorkspaceStore() override;

  // The balance of the latest load; none until it has answered.
  const std::optional<qint64> &creditBalance() const { return creditBalance_; }

  // Asks for the switches and the balance side by side and forgets the balance held. The
  // switches go into the session whoever shows it; a new load cancels the switches' load
  // before it. The balance of an earlier load may still arrive but never counts.
  void load();

  // Creates a client workspace and sends its owner's invite; the service's error comes back
  // unchanged. It runs on when its caller has gone, and stops with the session.
  QCoro::Task<std::expected<Requests::ClientWorkspace, APIError>>
  createClientWorkspace(QString company, QString name, QString email);

signals:
  void creditBalanceChanged();
  // The switches' load has ended, whether it worked or not (never for a superseded one).
  void featuresLoaded();

private:
  QCoro::Task<> loadFeatures(CancelToken cancel);
  QCoro::Task<> loadBalance(quint64 generation);
  void setCreditBalance(std::optional<qint64> balance);

  WorkspaceSession &session_;
  std::optional<qint64> creditBalance_;
  quint64 generation_ = 0;
  TaskHandle features_;
  std::vector<TaskHandle> balances_;
};

} // namespace vto
