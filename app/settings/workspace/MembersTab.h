#pragma once

#include "api/TaskHandle.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <vector>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoCard;
class VtoErrorState;
struct Invite;
struct Member;
struct PieceHit;
template <typename Row> class VtoTable;

namespace MemberColumns {
struct State;
}

// The Members tab: everyone with access to the workspace and the invites still pending. Admins
// and owners invite, change roles from each row's select, remove members and revoke invites;
// every change is the store's and runs on when the tab goes. The tab keeps nothing of its own:
// it redraws from the store's members, invites and busy ids.
class MembersTab final : public QWidget {
  Q_OBJECT

public:
  MembersTab(SettingsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~MembersTab() override;

  VtoCard *membersCard() const { return membersCard_; }
  VtoCard *invitesCard() const { return invitesCard_; }
  // None while the admin gate was closed when the tab was made.
  VtoButton *inviteButton() const { return invite_; }
  // Shown only while the members could not be loaded and none are held.
  VtoErrorState *errorState() const { return error_; }
  VtoTable<Member> *membersTable() const { return members_; }
  VtoTable<Invite> *invitesTable() const { return invites_; }

  // Opens the role menu of `member` under its role cell (`cell` in the rows' viewport).
  void openRoleMenu(const Member &member, const QRectF &cell);

private:
  void setupMembersCard();
  void setupInvitesCard();
  void sync();
  void pieceClicked(const Member &member, const PieceHit &hit);
  void fetchPhotos(const QStringList &addresses);

  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  VtoCard *membersCard_ = nullptr;
  VtoCard *invitesCard_ = nullptr;
  QWidget *membersBody_ = nullptr;
  VtoButton *invite_ = nullptr;
  VtoErrorState *error_ = nullptr;
  VtoTable<Member> *members_ = nullptr;
  VtoTable<Invite> *invites_ = nullptr;
  std::shared_ptr<const MemberColumns::State> state_;
  QSet<QString> askedPhotos_;
  std::vector<TaskHandle> photos_;
};

} // namespace vto
