/*
 * Asks for a name and saves the current search under it. Typing and changes of the store's saved
 * list both run refresh, which updates the hint and the Save button. The button and the field's
 * submit signal lead to save, which hands the work to SavedSearchActions in a task run by the
 * store and closes the modal on success. trimmedName is applied at each of these steps, so the
 * hint, the button and the saved name agree.
 */
#include "leads/filters/saved/SaveSearchModal.h"

#include "leads/filters/saved/SavedSearchActions.h"

#include "leads/LeadsStore.h"

#include "core/AppModel.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/Graphemes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

SaveSearchModal::SaveSearchModal(LeadsStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  field_ = new VtoTextField(QStringLiteral("e.g. US insurance owners"), {}, std::nullopt, 36, true,
                            true);
  field_->setAccessibleName(QStringLiteral("Name"));
  column->addWidget(new VtoField(QStringLiteral("Name"), std::nullopt, std::nullopt, field_));
  hint_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textMuted), true,
                        Qt::AlignLeft, this);
  column->addWidget(hint_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ =
      new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::ghost, ButtonSize::md);
  save_ = new VtoButton(QStringLiteral("Save search"), std::nullopt, ButtonVariant::primary,
                        ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, &SaveSearchModal::refresh);
  connect(field_, &VtoTextField::submitted, this, &SaveSearchModal::save);
  connect(save_, &VtoButton::clicked, this, &SaveSearchModal::save);
  connect(cancel_, &VtoButton::clicked, this, [this] {
    if (model_) {
      model_->overlays()->dismiss();
    }
  });
  if (store_) {
    // The hint depends on the saved list too, so it has to follow a list that changes while the
    // modal is open.
    connect(store_, &LeadsStore::savedChanged, this, &SaveSearchModal::refresh);
  }
  refresh();
}

SaveSearchModal::~SaveSearchModal() = default;

// White space goes before the cut, so it does not use up the limit: three spaces and 120 letters
// keep all 120 letters.
QString SaveSearchModal::trimmedName(const QString &typed) {
  return Graphemes::first(typed.trimmed(), nameAtMost).join(QString());
}

// Compares the name as it would be saved, not as typed: " us owners " finds a stored "US Owners",
// and the hint shows the stored spelling.
std::optional<QString> SaveSearchModal::hint() const {
  const QString name = trimmedName(field_->text());
  if (!store_ || name.isEmpty()) {
    return std::nullopt;
  }
  for (const SavedSearch &entry : store_->saved()) {
    if (entry.name.toCaseFolded() == name.toCaseFolded()) {
      return QStringLiteral("Replaces ") + SavedSearchActions::quoted(entry.name) +
             QLatin1Char('.');
    }
  }
  return std::nullopt;
}

void SaveSearchModal::refresh() {
  const std::optional<QString> text = hint();
  static_cast<TextBlock *>(hint_)->setText(text.value_or(QString()));
  hint_->setVisible(text.has_value());
  save_->setEnabled(!trimmedName(field_->text()).isEmpty());
}

void SaveSearchModal::save() {
  const QString name = trimmedName(field_->text());
  // Submitting from the field does not go through the button, so a disabled or loading button is
  // not enough and the conditions are checked here.
  if (busy_ || name.isEmpty() || !store_) {
    return;
  }
  // Set before the task starts, so that a second submit meanwhile returns above.
  busy_ = true;
  save_->setLoading(true);
  const QPointer<SaveSearchModal> self(this);
  const QPointer<LeadsStore> store = store_;
  // The store runs the save, so that it ends even when the modal closes first.
  store_->run([self, store, name](CancelToken cancel) -> QCoro::Task<> {
    auto saving = SavedSearchActions::saveSearch(store, name, cancel);
    const bool saved = co_await saving;
    if (!self) {
      co_return;
    }
    // Reached after success and failure alike, so a failed save can be tried again with the name
    // still in the field.
    self->busy_ = false;
    self->save_->setLoading(false);
    if (saved) {
      self->close();
    }
  });
}

void SaveSearchModal::close() {
  // Another modal may have taken this one's place while the save ran, and dismiss would then close
  // that one.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
