/*
 * Lays out the rename form and carries a new name from the field to the store. `open` presents the
 * form through the overlays and then registers its Save button as the default. `save` checks the
 * text, marks the form busy and gives the store a coroutine, whose outcome either puts a message
 * under the field or closes the form. Both the form and the store may disappear during the
 * request, so the coroutine holds them weakly.
 */
#include "inboxsetup/RenameProjectModal.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/SetupProjectName.h"

#include "core/AppModel.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

RenameProjectModal::RenameProjectModal(InboxSetupStore *store, SetupProject project,
                                       AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), project_(std::move(project)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  field_ = new VtoTextField(QStringLiteral("Spring domains"), project_.name, std::nullopt, 36, true,
                            true);
  field_->setAccessibleName(QStringLiteral("Name"));
  box_ = new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch(1);
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ =
      new VtoButton(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  // Any edit removes the message, which was about the text before it.
  connect(field_, &VtoTextField::textChanged, this, [this] { setError(std::nullopt); });
  connect(field_, &VtoTextField::submitted, this, &RenameProjectModal::save);
  connect(save_, &VtoButton::clicked, this, &RenameProjectModal::save);
  connect(cancel_, &VtoButton::clicked, this, &RenameProjectModal::close);
}

RenameProjectModal::~RenameProjectModal() = default;

void RenameProjectModal::open(InboxSetupStore *store, const SetupProject &project,
                              AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // Filled in by the builder below, through a capture by reference; it stays null if the builder
  // has not run, and the default button is then left alone.
  RenameProjectModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Rename project"), std::nullopt, 420, [&] {
    content = new RenameProjectModal(store, project, model);
    return content;
  });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
}

void RenameProjectModal::save() {
  if (busy_) {
    return;
  }
  // Holds either the name to save or the message to show; from here on the checked name is used,
  // not the raw field text.
  const std::expected<QString, QString> name = SetupProjectName::check(field_->text());
  if (!name) {
    setError(name.error());
    return;
  }
  if (*name == project_.name || store_.isNull()) {
    close();
    return;
  }
  // Set before the work starts, so a second Return or click during the request stops at the
  // `busy_` test above and sends nothing.
  setBusy(true);
  QPointer<RenameProjectModal> self(this);
  QPointer<InboxSetupStore> store = store_;
  SetupProjectPatch patch;
  patch.name = *name;
  // The store runs the save, so that its answer reaches the lists after the modal has gone.
  store->startWork([self, store, project = project_, patch](CancelToken) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto saving = store->updateProject(project, patch);
    const SaveOutcome outcome = co_await saving;
    // The form may have been dismissed during the request; the store's update has finished by now,
    // so only the form's own steps are skipped.
    if (!self) {
      co_return;
    }
    // Comes before the outcome is read, so a refused name can be corrected and saved again.
    self->setBusy(false);
    if (outcome.kind == SaveOutcome::Kind::refused) {
      self->setError(outcome.message);
    } else {
      self->close();
    }
  });
}

void RenameProjectModal::setError(std::optional<QString> error) {
  box_->setError(std::move(error));
}

void RenameProjectModal::setBusy(bool busy) {
  busy_ = busy;
  save_->setLoading(busy);
}

void RenameProjectModal::close() {
  // Only a modal whose content is this form is dismissed: if another one has replaced it by the
  // time a save answers, that one stays open.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
