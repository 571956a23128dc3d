/*
 * Builds the card for the admin account: names, user name, two passwords and a recovery address.
 * Text fields pass through a rule or a trim into a patch of one field, which the base section
 * saves. A pasted address takes its own path, since it may change the domain list together with
 * the admin. The passwords travel one way: the project tells only whether one is saved, and the
 * fields show that. `showProject` fits the card to the mode and to whether the user may edit.
 */
#include "inboxsetup/project/GoogleAdminSection.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/SetupFieldRules.h"
#include "inboxsetup/project/fields/SecretField.h"
#include "inboxsetup/project/fields/SetupField.h"

#include "design/controls/VtoCard.h"
#include "design/controls/VtoField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "models/inboxsetup/SetupUsernames.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vto {

namespace {

QString adminDescription(SetupMode mode) {
  return mode == SetupMode::newInboxes
             ? QStringLiteral("The admin the run creates on every domain.")
             : QStringLiteral("The admin that signs in on every domain.");
}

} // namespace

GoogleAdminSection::GoogleAdminSection(InboxSetupStore *store, SetupProject project,
                                       QWidget *parent)
    : SetupSection(store, std::move(project), parent) {
  auto *content = new QWidget;
  QVBoxLayout *column = SetupSection::column(content, Tokens::Space::s4);

  // Shared by both name fields through a pointer to the patch member. An empty name is accepted
  // and saved here; `preflightProblem` is what later refuses to run new inboxes without one.
  const auto trimmedName = [this](std::optional<QString> SetupProjectPatch::*field) {
    return saving([field](const QString &text) -> std::expected<SetupProjectPatch, QString> {
      SetupProjectPatch patch;
      patch.*field = text.trimmed();
      return patch;
    });
  };
  firstName_ = new SetupField(QStringLiteral("Ada"), this->project().firstName,
                              SetupFieldOptions::of(std::nullopt, std::nullopt, true), {},
                              trimmedName(&SetupProjectPatch::firstName));
  lastName_ = new SetupField(QStringLiteral("Lovelace"), this->project().lastName,
                             SetupFieldOptions::of(std::nullopt, std::nullopt, true), {},
                             trimmedName(&SetupProjectPatch::lastName));
  firstName_->editor()->setAccessibleName(QStringLiteral("First name"));
  lastName_->editor()->setAccessibleName(QStringLiteral("Last name"));
  // Both names sit in one widget so that `showProject` can hide or show them together.
  names_ = new QWidget;
  auto *names = new QHBoxLayout(names_);
  names->setContentsMargins(0, 0, 0, 0);
  names->setSpacing(int(Tokens::Space::s3));
  names->addWidget(
      new VtoField(QStringLiteral("First name"), std::nullopt, std::nullopt, firstName_), 1,
      Qt::AlignTop);
  names->addWidget(new VtoField(QStringLiteral("Last name"), std::nullopt, std::nullopt, lastName_),
                   1, Qt::AlignTop);
  column->addWidget(names_);

  // Captured by the callbacks below in place of `this`: a field may commit after the section is
  // gone, and a null `self` then ends the call as not sent.
  QPointer<GoogleAdminSection> self(this);
  admin_ = new SetupField(
      QStringLiteral("admin"), this->project().admin,
      SetupFieldOptions::of(QString(Icons::atSign), QStringLiteral("@"), true),
      [self](QString local, QString domain) -> QCoro::Task<SaveOutcome> {
        if (!self) {
          co_return SaveOutcome::notSent();
        }
        // The paste arrives already split in two. Typed text without a paste goes to the other
        // callback below, which can refuse it with a message.
        auto pasting = self->pasteAddress(std::move(local), std::move(domain));
        co_return co_await pasting;
      },
      saving([](const QString &text) -> std::expected<SetupProjectPatch, QString> {
        const auto name = SetupFieldRules::admin(text);
        if (!name) {
          return std::unexpected(name.error());
        }
        SetupProjectPatch patch;
        patch.admin = *name;
        return patch;
      }));
  admin_->editor()->setAccessibleName(QStringLiteral("Admin username"));
  column->addWidget(new VtoField(
      QStringLiteral("Admin username"),
      QStringLiteral("Paste a full address and its domain joins the list."), std::nullopt, admin_));

  // Makes the pair of callbacks a password field needs, one to save and one to clear, for
  // whichever patch member is given. Both stop using the section once the save is under way.
  const auto secret = [self](Patchable<QString> SetupProjectPatch::*field) {
    return std::pair{SetupCommit([self, field](QString text) -> QCoro::Task<SaveOutcome> {
                       if (!self) {
                         co_return SaveOutcome::notSent();
                       }
                       SetupProjectPatch patch;
                       // The text goes on exactly as given, since spaces may be part of a
                       // password.
                       patch.*field = Patchable<QString>(std::move(text));
                       auto saving = self->save(std::move(patch));
                       co_return co_await saving;
                     }),
                     SetupClear([self, field]() -> QCoro::Task<SaveOutcome> {
                       if (!self) {
                         co_return SaveOutcome::notSent();
                       }
                       SetupProjectPatch patch;
                       // An explicit null asks for the saved password to be removed. Leaving the
                       // member unset would not say so, as the patches of the other fields leave
                       // it unset too.
                       patch.*field = Patchable<QString>::null();
                       auto saving = self->save(std::move(patch));
                       co_return co_await saving;
                     })};
  };
  // The project holds no password text, just the flag that one is saved, so the field has nothing
  // to show but that.
  auto [savePassword, clearPassword] = secret(&SetupProjectPatch::password);
  password_ = new SecretField(this->project().hasPassword, QStringLiteral("Admin password"),
                              !mayEdit(), 1, savePassword, clearPassword);
  passwordBox_ =
      new VtoField(QStringLiteral("Admin password"), std::nullopt, std::nullopt, password_);
  column->addWidget(passwordBox_);
  auto [saveNew, clearNew] = secret(&SetupProjectPatch::newPassword);
  // The 8 goes with the helper text below; change the two together.
  newPassword_ = new SecretField(this->project().hasNewPassword, QStringLiteral("New password"),
                                 !mayEdit(), 8, saveNew, clearNew);
  newPasswordBox_ = new VtoField(QStringLiteral("New password"),
                                 QStringLiteral("Google needs 8 characters or more."), std::nullopt,
                                 newPassword_);
  column->addWidget(newPasswordBox_);

  // A project without a saved recovery address shows an empty field, here and in `showProject`.
  recovery_ = new SetupField(
      QStringLiteral("recovery@example.com"), this->project().savedRecovery.value_or(QString()),
      SetupFieldOptions::of(QString(Icons::shield), std::nullopt, true), {},
      saving([](const QString &text) -> std::expected<SetupProjectPatch, QString> {
        const auto address = SetupFieldRules::recovery(text);
        if (!address) {
          return std::unexpected(address.error());
        }
        SetupProjectPatch patch;
        patch.recoveryEmail = *address;
        return patch;
      }));
  recovery_->editor()->setAccessibleName(QStringLiteral("Recovery email"));
  column->addWidget(new VtoField(QStringLiteral("Recovery email"),
                                 QStringLiteral("Set as the recovery address on every inbox."),
                                 std::nullopt, recovery_));

  // `card_` must be set before `showProject` runs, because that call writes the card's
  // description. The same goes for the boxes and fields made above.
  card_ =
      placeCard(QStringLiteral("Google Admin"), adminDescription(this->project().mode), content);
  showProject();
}

// Saves the name part of a pasted address as the admin and, where the rules allow, adds its domain
// to the project. Both parts are taken by value, so they stay alive while the coroutine waits.
QCoro::Task<SaveOutcome> GoogleAdminSection::pasteAddress(QString local, QString domain) {
  SetupProjectPatch patch;
  patch.admin = SetupUsernames::cleanTyped(local);
  // The domain joins only when the project may take it; else the admin alone is saved and
  // nothing is said about the domain.
  if (const std::optional<QString> added = SetupFieldRules::pastedDomain(project(), domain)) {
    SetupListChange change;
    change.field = SetupListChange::Field::domains;
    change.added = {*added};
    // The domain and the admin go out in one call, so there is a single outcome for the field to
    // show.
    auto saving = saveList(std::move(change), std::move(patch));
    co_return co_await saving;
  }
  auto saving = save(std::move(patch));
  co_return co_await saving;
}

// The passwords are a different type from the text fields and are asked after them. Hidden fields
// are asked as well, whatever the mode.
void GoogleAdminSection::commitPending() {
  for (SetupField *field : {firstName_, lastName_, admin_, recovery_}) {
    field->commitPending();
  }
  password_->commitPending();
  newPassword_->commitPending();
}

// Runs at the end of the constructor and whenever the base section calls it, so it sets everything
// that depends on the project, including labels the constructor has already given.
void GoogleAdminSection::showProject() {
  const SetupProject &shown = project();
  const bool isNew = shown.mode == SetupMode::newInboxes;
  card_->setDescription(adminDescription(shown.mode));
  // Existing inboxes only hide these fields. Their values are still filled in below, so switching
  // the mode back shows what is saved.
  names_->setVisible(isNew);
  newPasswordBox_->setVisible(isNew);
  passwordBox_->setLabel(isNew ? QStringLiteral("Admin password") : QStringLiteral("Password"));
  passwordBox_->setHelper(
      isNew ? QStringLiteral(
                  "The reseller's first password. The run changes it to the new one below.")
            : QStringLiteral("Stays on the server. Never shown again."));
  firstName_->setValue(shown.firstName);
  lastName_->setValue(shown.lastName);
  admin_->setValue(shown.admin);
  recovery_->setValue(shown.savedRecovery.value_or(QString()));
  // Passes on the flags alone; no password text comes back from the project.
  password_->setSaved(shown.hasPassword);
  newPassword_->setSaved(shown.hasNewPassword);
  // Read once, so the two password fields and the section as a whole agree.
  const bool editable = mayEdit();
  password_->setDisabled(!editable);
  newPassword_->setDisabled(!editable);
  setEnabled(editable);
}

} // namespace vto
