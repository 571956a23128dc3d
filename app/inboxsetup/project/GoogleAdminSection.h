#pragma once

#include "inboxsetup/project/SetupSection.h"

namespace vto {

class SecretField;
class SetupField;
class VtoCard;
class VtoField;

// The "Google Admin" card of a setup project: the admin's first and last name (new inboxes),
// the admin user name (a pasted address also adds its domain), the admin password, the new
// password (new inboxes) and the recovery address. The passwords are write-only.
class GoogleAdminSection final : public SetupSection {
  Q_OBJECT

public:
  GoogleAdminSection(InboxSetupStore *store, SetupProject project, QWidget *parent = nullptr);

  SetupField *firstName() const { return firstName_; }
  SetupField *lastName() const { return lastName_; }
  SetupField *admin() const { return admin_; }
  SecretField *password() const { return password_; }
  SecretField *newPassword() const { return newPassword_; }
  SetupField *recovery() const { return recovery_; }
  VtoCard *card() const { return card_; }
  void commitPending();

protected:
  void showProject() override;

private:
  QCoro::Task<SaveOutcome> pasteAddress(QString local, QString domain);

  VtoCard *card_;
  QWidget *names_;
  SetupField *firstName_;
  SetupField *lastName_;
  SetupField *admin_;
  VtoField *passwordBox_;
  SecretField *password_;
  VtoField *newPasswordBox_;
  SecretField *newPassword_;
  SetupField *recovery_;
};

} // namespace vto
