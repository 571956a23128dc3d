#pragma once

#include "inboxsetup/SetupSection.h"

namespace vto {

class SetupField;
class TextBlock;
class VtoBadge;

// The "Inbox usernames" card of a new-inbox project: the three inboxes each domain gets. The
// admin inbox comes from the Google Admin card; "Inbox 2" and "Inbox 3" show the names derived
// from the person as placeholders until the user types their own. The profile photo that goes
// on every inbox stands beside them.
class InboxUsernamesSection final : public SetupSection {
  Q_OBJECT

public:
  InboxUsernamesSection(InboxSetupStore *store, SetupProject project, QWidget *parent = nullptr);

  SetupField *user2() const { return user2_; }
  SetupField *user3() const { return user3_; }
  VtoBadge *custom2() const { return custom2_; }
  VtoBadge *custom3() const { return custom3_; }
  // The admin inbox's name as it shows: the derived one, or "admin" in the hint colour.
  TextBlock *adminName() const { return adminName_; }
  QWidget *photo() const { return photo_; }
  void commitPending();

protected:
  void showProject() override;

private:
  TextBlock *adminName_;
  SetupField *user2_;
  SetupField *user3_;
  VtoBadge *custom2_;
  VtoBadge *custom3_;
  QWidget *photo_;
};

} // namespace vto
