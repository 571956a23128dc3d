#pragma once

#include "core/PageStore.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/Role.h"
#include "models/workspace/WorkspaceDetail.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;

// The settings page's store, one per workspace session: the workspace's own record, its
// members, its pending invites and the signed-in user's notification preferences for this
// workspace, and every change the settings tabs make to them. Each change goes to the service
// at once; failures become error toasts through the session. Main thread only.
class SettingsStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  explicit SettingsStore(QObject *parent = nullptr);
  ~SettingsStore() override;

  // The one the session holds; none in a session made without it.
  static SettingsStore *of(const WorkspaceSession &session);

  // The owning session; set once by the session's maker. Every operation does nothing (or
  // answers false or nothing) once it is gone.
  WorkspaceSession *session() const;
  void setSession(WorkspaceSession *session);

  // None of the three ever counts as empty.
  Resource<WorkspaceDetail> &workspace() const { return *workspace_; }
  Resource<MemberPage> &members() const { return *members_; }
  Resource<InvitePage> &invites() const { return *invites_; }

  // Absent until loaded; absent again after a failed load.
  const std::optional<NotificationPrefs> &notificationPrefs() const { return notificationPrefs_; }
  // The ids of rows with a request in flight: a member's user id during a role change or a
  // removal, an invite's id during a revoke.
  const QSet<QString> &busy() const { return busy_; }
  // Set by the settings page before its first load; the store never reads it.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // Loads the workspace, its members and its invites side by side and ends when all three
  // have ended.
  QCoro::Task<> load(CancelToken cancel = {});
  // Loads the preferences once; a failure shows nothing.
  QCoro::Task<> loadPrefs(CancelToken cancel = {});
  // Switches the given preferences on ("instant") or off ("off") at once, sending only them;
  // a refused save puts back what it changed.
  QCoro::Task<> savePrefs(std::optional<bool> positiveReplies, std::optional<bool> accountErrors);
  // Renames the workspace to `name` trimmed; true when the service took it.
  QCoro::Task<bool> rename(QString name);
  QCoro::Task<bool> deleteWorkspace();

  // The roles the signed-in user may give `member`, in `Role::all` order.
  QList<Role> assignableRoles(const Member &member) const;
  bool canRemove(const Member &member) const;
  QCoro::Task<> changeRole(Member member, Role role);
  // Asks first; true when the member was removed.
  QCoro::Task<bool> askRemove(Member member);
  // Invites `email` trimmed and in lower case; true when the service took it.
  QCoro::Task<bool> invite(QString email, Role role);
  QCoro::Task<> revoke(Invite invite);

  // Runs `work` as the store's own: it goes on when the view that asked is gone, and is
  // cancelled with the store.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // A workspace name as renaming sends it: white space and line breaks trimmed from both ends.
  static QString trimmedName(const QString &name);
  // 1 to 80 user-perceived characters.
  static bool isValidName(const QString &trimmed);
  static QString nameRule() { return QStringLiteral("A name is 1 to 80 characters."); }

  bool hasData() const override;
  void refresh() override;

signals:
  void sessionChanged();
  void notificationPrefsChanged();
  void busyChanged();

private:
  WorkspaceSession *liveSession() const;
  void setNotificationPrefs(std::optional<NotificationPrefs> prefs);
  void setBusy(const QString &id, bool busy);
  QCoro::Task<> loadWorkspace(CancelToken cancel);
  QCoro::Task<> loadMembers(CancelToken cancel);
  QCoro::Task<> loadInvites(CancelToken cancel);
  QCoro::Task<bool> confirmRemove(QString name);
  QCoro::Task<bool> remove(Member member, QString name);

  QPointer<WorkspaceSession> session_;
  Resource<WorkspaceDetail> *const workspace_;
  Resource<MemberPage> *const members_;
  Resource<InvitePage> *const invites_;
  std::optional<NotificationPrefs> notificationPrefs_;
  QSet<QString> busy_;
  bool loaded_ = false;
  std::vector<TaskHandle> work_;
};

} // namespace vto
