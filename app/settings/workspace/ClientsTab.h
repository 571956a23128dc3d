#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoErrorState;
class WorkspaceSession;
struct ClientInvite;
struct ClientInviteList;
template <typename Row> class VtoTable;

// The Client invites tab: the invitations the workspace e-mailed to its clients, who joined,
// and "Invite a client", which opens the invite form. Any member may invite and cancel a
// pending invitation (at once, without a question). The list loads each time the tab is
// shown; cancellations run on when the tab goes.
class ClientsTab final : public QWidget {
  Q_OBJECT

public:
  // `store` runs the cancellations, so that they end after the tab has gone.
  ClientsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
             QWidget *parent = nullptr);
  ~ClientsTab() override;

  static QList<VtoColumn<ClientInvite>> columns();
  // The badge text of a status: "Joined", "Expired", else "Invited".
  static QString statusText(const QString &status);

  const Resource<ClientInviteList> &list() const { return *list_; }
  const QSet<QString> &cancelling() const { return cancelling_; }
  // Opens the invite form, whose invitation reloads this list.
  void openForm();
  // Cancels a pending invitation; the row goes when the service took it.
  void cancelInvite(const ClientInvite &invite);
  // Loads the list again; ends when the load has.
  QCoro::Task<> load();

  VtoButton *inviteButton() const { return invite_; }
  VtoTable<ClientInvite> *table() const { return table_; }
  VtoErrorState *errorState() const { return error_; }

signals:
  void cancellingChanged();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void startLoad();
  void sync();
  void setCancelling(const QString &id, bool cancelling);
  QWidget *rowActions(const ClientInvite &invite);

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  Resource<ClientInviteList> *list_;
  QSet<QString> cancelling_;
  TaskHandle loading_;
  QWidget *body_ = nullptr;
  VtoButton *invite_ = nullptr;
  VtoTable<ClientInvite> *table_ = nullptr;
  VtoErrorState *error_ = nullptr;
};

} // namespace vto
