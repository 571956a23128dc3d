/*
 * Builds the form that asks for an address and a role and hands both to the SettingsStore as an
 * invite. present() checks the admin gate, opens the modal and makes the send button its default.
 * Picking a role goes through setRole(), which rebuilds the menu around the new choice. send()
 * refuses a second run and a misshapen address, then lets the store carry the request while busy_
 * holds off another. Each outcome comes back through a weak pointer, since the modal can be gone
 * before the answer.
 */
#include "settings/workspace/InviteModal.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/host/VtoMenuItem.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double inviteModalWidth = 420;
constexpr double inviteModalFieldHeight = 36;

} // namespace

InviteModal::InviteModal(SettingsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), role_(Role::member) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  field_ = new VtoTextField(QStringLiteral("name@company.com"), QString(), QString(Icons::atSign),
                            inviteModalFieldHeight, true, true);
  field_->setAccessibleName(QStringLiteral("Email"));
  emailBox_ = new VtoField(QStringLiteral("Email"), std::nullopt, std::nullopt, field_);
  column->addWidget(emailBox_);

  select_ = new VtoSelect(QStringLiteral("Role"), role_.title(), QVariant(), true);
  roleBox_ = new VtoField(QStringLiteral("Role"), roleHelp(role_), std::nullopt, select_);
  column->addWidget(roleBox_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  send_ = new VtoButton(QStringLiteral("Send invite"), QString(Icons::forward),
                        ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(send_);
  column->addLayout(buttons);

  // Editing takes back the error of the last refused send(), and sync() then enables the send
  // button as soon as there is text.
  connect(field_, &VtoTextField::textChanged, this, [this] {
    setError(std::nullopt);
    sync();
  });
  // A submit from the field reaches send() even while the button is disabled for an empty field;
  // the shape check there then shows the error.
  connect(field_, &VtoTextField::submitted, this, &InviteModal::send);
  connect(send_, &VtoButton::clicked, this, &InviteModal::send);
  connect(cancel_, &VtoButton::clicked, this, &InviteModal::close);
  // This must stay last: it fills the role menu and calls sync(), which uses the field and both
  // buttons, so they all have to exist by now.
  setRole(role_);
}

InviteModal::~InviteModal() = default;

bool InviteModal::gateOpen(const SettingsStore *store) {
  const WorkspaceSession *session = store != nullptr ? store->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::admin);
}

void InviteModal::present(SettingsStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  if (!gateOpen(store)) {
    model->toasts()->error(QStringLiteral("Only admins can invite teammates."));
    return;
  }
  InviteModal *content = nullptr;
  // The builder captures locals by reference, so it may only run inside this call. It leaves the
  // new modal in `content`, which stays null if it did not run; the check below then sets no
  // default button.
  model->overlays()->present(
      QStringLiteral("Invite a teammate"),
      QStringLiteral("They join when they sign in with Google using this email address."),
      inviteModalWidth, [&] {
        content = new InviteModal(store, model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->sendButton();
  }
}

QString InviteModal::roleHelp(const Role &role) {
  if (role.rawValue == Role::owner.rawValue) {
    return QStringLiteral("Everything, including deleting the workspace.");
  }
  if (role.rawValue == Role::admin.rawValue) {
    return QStringLiteral("Manages members, settings and every campaign.");
  }
  if (role.rawValue == Role::member.rawValue) {
    return QStringLiteral("Runs campaigns, leads and inboxes.");
  }
  if (role.rawValue == Role::viewer.rawValue) {
    return QStringLiteral("Sees everything, changes nothing.");
  }
  return QString();
}

QString InviteModal::email() const {
  return field_->text();
}

bool InviteModal::emailIsValid() const {
  // Anchored at both ends: a bare `$` would also pass an address followed by a line break.
  static const QRegularExpression shape(
      QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")),
      QRegularExpression::UseUnicodePropertiesOption);
  return shape.match(email()).hasMatch();
}

QList<Role> InviteModal::offeredRoles() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // Without a session the user counts as a viewer, who may give no role.
  const Role mine = session != nullptr ? session->workspace().role : Role::viewer;
  QList<Role> roles;
  for (const Role &role : Role::all()) {
    if (mine.canAssign(role)) {
      roles << role;
    }
  }
  return roles;
}

void InviteModal::setRole(const Role &role) {
  role_ = role;
  // Which item equals the current role is fixed when the item is built, so each change of role
  // builds the whole list again.
  QList<VtoMenuItem> items;
  QPointer<InviteModal> self(this);
  for (const Role &offered : offeredRoles()) {
    items << VtoMenuItem(offered.rawValue, offered.title(), std::nullopt, false, offered == role_,
                         std::nullopt, false, false, std::nullopt, [self, offered] {
                           if (self) {
                             self->setRole(offered);
                           }
                         });
  }
  select_->setItems(QVariant::fromValue(items));
  select_->setValue(role_.title());
  roleBox_->setHelper(roleHelp(role_));
  sync();
}

void InviteModal::send() {
  if (busy_) {
    return;
  }
  if (!emailIsValid()) {
    setError(QStringLiteral("Enter a full email address."));
    return;
  }
  if (store_.isNull()) {
    return;
  }
  // Set before the task starts, so that a second submit stops at the top. The address and the role
  // are copied below, so later edits do not change what is sent.
  setBusy(true);
  QPointer<InviteModal> self(this);
  QPointer<SettingsStore> store = store_;
  const QString typed = email();
  const Role role = role_;
  // The store runs the invite, so that it ends even when the modal goes first.
  store->run([self, store, typed, role](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto inviting = store->invite(typed, role);
    const bool sent = co_await inviting;
    // The modal can be destroyed during the wait, so `self` is checked before a member is touched.
    if (!self) {
      co_return;
    }
    // Cleared on either answer. A failed invite leaves the modal open with the typed address,
    // ready for another try.
    self->setBusy(false);
    if (sent) {
      self->close();
    }
  });
}

void InviteModal::setError(std::optional<QString> error) {
  // Without this, each keystroke would set the field's error again though nothing changed.
  if (error_ == error) {
    return;
  }
  error_ = std::move(error);
  emailBox_->setError(error_);
}

void InviteModal::setBusy(bool busy) {
  busy_ = busy;
  sync();
}

void InviteModal::sync() {
  send_->setLoading(busy_);
  // Text of any shape enables the button; a wrong shape is reported by send(), not while typing.
  send_->setEnabled(!email().isEmpty());
  cancel_->setEnabled(!busy_);
}

void InviteModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
