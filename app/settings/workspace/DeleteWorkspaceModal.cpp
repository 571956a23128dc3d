/*
 * Asks for a typed word before it deletes the workspace. Each text change and each change of busy_
 * goes through sync(), which derives the buttons' state from those two. The button and the field's
 * submit both lead to confirm(), which checks the conditions again, hands the deletion to the
 * store and closes the modal on success. present() builds the content inside the overlay's
 * callback and then registers the default button.
 */
#include "settings/workspace/DeleteWorkspaceModal.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"

#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double deleteWorkspaceModalWidth = 420;
// Serves as the placeholder and as the text compared against. The labels and the modal's message
// spell the word out themselves and must change with it.
const QString deleteWorkspaceModalWord = QStringLiteral("DELETE");

} // namespace

DeleteWorkspaceModal::DeleteWorkspaceModal(SettingsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  column->addWidget(new VtoBanner(VtoBanner::Tone::danger,
                                  QStringLiteral("Connected inboxes stop sending at once. Members "
                                                 "lose access as soon as you confirm.")));
  field_ = new VtoTextField(deleteWorkspaceModalWord, QString(), std::nullopt, 36, true, false);
  field_->setAccessibleName(QStringLiteral("Type DELETE"));
  column->addWidget(
      new VtoField(QStringLiteral("Type DELETE"), std::nullopt, std::nullopt, field_));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  delete_ = new VtoButton(QStringLiteral("Delete workspace"), QString(Icons::trash),
                          ButtonVariant::danger, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, &DeleteWorkspaceModal::sync);
  // Submitting from the field does not pass through the delete button, so its disabled state gives
  // no protection here; confirm() has to test the word itself.
  connect(field_, &VtoTextField::submitted, this, &DeleteWorkspaceModal::confirm);
  connect(delete_, &VtoButton::clicked, this, &DeleteWorkspaceModal::confirm);
  connect(cancel_, &VtoButton::clicked, this, &DeleteWorkspaceModal::close);
  // The field starts empty, so this first call leaves the delete button disabled.
  sync();
}

DeleteWorkspaceModal::~DeleteWorkspaceModal() = default;

void DeleteWorkspaceModal::present(SettingsStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // The name comes from the workspace the store holds; before that has loaded, the title reads
  // "Delete this workspace?".
  const WorkspaceDetail *held = store != nullptr ? store->workspace().value() : nullptr;
  const QString name = held != nullptr ? held->name : QStringLiteral("this workspace");
  DeleteWorkspaceModal *content = nullptr;
  // The callback captures by reference and fills in content. If it has not run when present()
  // returns, content is still null and the step below is skipped.
  model->overlays()->present(QStringLiteral("Delete ") + name + QLatin1Char('?'),
                             QStringLiteral("Every campaign, lead, mailbox and message in it goes "
                                            "with it. Type DELETE to confirm."),
                             deleteWorkspaceModalWidth, [&] {
                               content = new DeleteWorkspaceModal(store, model);
                               return content;
                             });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->deleteButton();
  }
}

QString DeleteWorkspaceModal::typed() const {
  return field_->text();
}

void DeleteWorkspaceModal::confirm() {
  // Exactly the word: no trimming, no other case.
  if (typed() != deleteWorkspaceModalWord || busy_ || store_.isNull()) {
    return;
  }
  // Set before the work starts, so a second submit in the meantime is turned away by the busy_
  // test above.
  setBusy(true);
  QPointer<DeleteWorkspaceModal> self(this);
  QPointer<SettingsStore> store = store_;
  store->run([self, store](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto deleting = store->deleteWorkspace();
    const bool deleted = co_await deleting;
    // The deletion has ended by now whether or not the modal still exists; only the modal's own
    // state is left to update.
    if (!self) {
      co_return;
    }
    // Cleared for both results. After a failure the modal stays open with the word still typed, so
    // the user can try again at once.
    self->setBusy(false);
    if (deleted) {
      self->close();
    }
  });
}

void DeleteWorkspaceModal::setBusy(bool busy) {
  busy_ = busy;
  sync();
}

// The delete button depends on the text alone and shows the running request as loading; Cancel is
// disabled until the request has ended.
void DeleteWorkspaceModal::sync() {
  delete_->setLoading(busy_);
  delete_->setEnabled(typed() == deleteWorkspaceModalWord);
  cancel_->setEnabled(!busy_);
}

void DeleteWorkspaceModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
