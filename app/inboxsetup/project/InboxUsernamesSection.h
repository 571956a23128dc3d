#pragma once

#include "inboxsetup/project/SetupSection.h"

namespace vto {

class SetupField;
class SetupReveal;
class TextBlock;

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
  // The "Custom" badges, each coming and going with a fade as it grows from 90 %.
  SetupReveal *custom2() const { return custom2_; }
  SetupReveal *custom3() const { return custom3_; }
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
  SetupReveal *custom2_;
  SetupReveal *custom3_;
  QWidget *photo_;
};

} // namespace vto
