#pragma once

#include "models/workspace/Role.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class AppModel;
class SettingsStore;
class VtoButton;
class VtoField;
class VtoSelect;
class VtoTextField;

// The content of the modal that invites a teammate: the e-mail address, the role, and Cancel
// and "Send invite". An address that is not shaped like one is refused under the field; one
// invite runs at a time, and the modal closes only when it was sent.
class InviteModal final : public QWidget {
  Q_OBJECT

public:
  InviteModal(SettingsStore *store, AppModel *model, QWidget *parent = nullptr);
  ~InviteModal() override;

  // Opens the modal through the app's overlays, "Send invite" as its Return key, while the
  // admin gate is open; otherwise says only admins invite.
  static void present(SettingsStore *store, AppModel *model);
  // The signed-in user's role in the store's workspace is at least admin; closed without a
  // session.
  static bool gateOpen(const SettingsStore *store);
  // The one-line description of a role, by its raw value; empty for a role the app does not know.
  static QString roleHelp(const Role &role);

  QString email() const;
  const Role &role() const { return role_; }
  void setRole(const Role &role);
  const std::optional<QString> &error() const { return error_; }
  bool isBusy() const { return busy_; }
  // The typed address, exactly as typed, has the shape of an e-mail address.
  bool emailIsValid() const;
  // The roles the user may give, in `Role::all` order.
  QList<Role> offeredRoles() const;

  VtoTextField *emailField() const { return field_; }
  VtoField *emailBox() const { return emailBox_; }
  VtoSelect *roleSelect() const { return select_; }
  VtoField *roleBox() const { return roleBox_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *sendButton() const { return send_; }

  void send();

private:
  void setError(std::optional<QString> error);
  void setBusy(bool busy);
  void sync();
  void close();

  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  Role role_;
  std::optional<QString> error_;
  bool busy_ = false;
  VtoTextField *field_;
  VtoField *emailBox_;
  VtoSelect *select_;
  VtoField *roleBox_;
  VtoButton *cancel_;
  VtoButton *send_;
};

} // namespace vto
