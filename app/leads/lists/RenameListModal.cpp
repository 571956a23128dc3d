/*
 * Edits one list's name in a modal and has the store carry out the rename. open presents the
 * widget, and save hands the store a coroutine holding copies of the list and the typed text, so
 * the work does not depend on the widget staying alive. The coroutine then clears the busy state,
 * closes the modal on success and decides whether a toast is due.
 */
#include "leads/lists/RenameListModal.h"

#include "leads/LeadsStore.h"

#include "core/AppModel.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

// As the store trims a new name: spaces and tabs, never line breaks.
QString renameListModalTrim(const QString &name) {
  // Only the plain space and the tab count as blank here; a no-break space at either end stays
  // part of the name.
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  qsizetype from = 0;
  qsizetype to = name.size();
  while (from < to && blank(name[from])) {
    ++from;
  }
  while (to > from && blank(name[to - 1])) {
    --to;
  }
  return name.mid(from, to - from);
}

} // namespace

RenameListModal::RenameListModal(LeadList list, LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), list_(std::move(list)), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  field_ = new VtoTextField(QStringLiteral("List name"), list_.name, std::nullopt, 36, true, true);
  field_->setAccessibleName(QStringLiteral("Name"));
  // The field's frame is not kept in a member, since this form never sets an error on it.
  column->addWidget(new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, field_));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ =
      new VtoButton(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::submitted, this, &RenameListModal::save);
  connect(save_, &VtoButton::clicked, this, &RenameListModal::save);
  connect(cancel_, &VtoButton::clicked, this, &RenameListModal::close);
}

RenameListModal::~RenameListModal() = default;

void RenameListModal::open(const LeadList &list, LeadsStore *store, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // Set by the factory lambda during present and tested afterwards, so a modal that was not built
  // gets no default button.
  RenameListModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Rename list"), std::nullopt, 420, [&] {
    content = new RenameListModal(list, store, model);
    return content;
  });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
}

void RenameListModal::save() {
  // Return and the Save button share this path, so a repeat while a rename runs is dropped here. A
  // destroyed store also ends the call, with the form left as it was.
  if (busy_ || store_.isNull()) {
    return;
  }
  setBusy(true);
  QPointer<RenameListModal> self(this);
  QPointer<LeadsStore> store = store_;
  QPointer<AppModel> model = model_;
  // This copy also keeps the name from before the rename, which the toast test below compares
  // against.
  const LeadList list = list_;
  const QString typed = field_->text();
  // The store runs the rename, so that it ends even when the modal closes first.
  store->run([self, store, model, list, typed](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    // The text goes to the store as typed; trimming on this side serves only the toast.
    auto renaming = store->renameList(list, typed, cancel);
    const bool done = co_await renaming;
    if (self) {
      self->setBusy(false);
    }
    // On failure the modal stays open and is already out of its busy state, so Save can be tried
    // again.
    if (!done) {
      co_return;
    }
    if (self) {
      self->close();
    }
    // Trimmed so that the toast shows a clean name and appears only for a real change. With a list
    // called "Leads", typing " Leads " trims back to "Leads" and shows no toast; typing only
    // spaces gives an empty name and none either.
    const QString name = renameListModalTrim(typed);
    if (model && !name.isEmpty() && name != list.name) {
      model->toasts()->show(QStringLiteral("Renamed to ") + name, Toasts::Tone::success);
    }
  });
}

void RenameListModal::setBusy(bool busy) {
  busy_ = busy;
  save_->setLoading(busy);
}

void RenameListModal::close() {
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
