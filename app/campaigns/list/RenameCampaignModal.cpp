/*
 * Renames an existing campaign from an overlay modal. open() presents the widget and makes its
 * Rename button the default; that button and the field's submit signal both lead to save(). There
 * the trimmed text is checked and a coroutine is handed to the campaign list store, which reports
 * back through a guarded pointer to the modal. saving_ is set from the start of the request until
 * its outcome is handled, and blocks a second one meanwhile.
 */
#include "campaigns/list/RenameCampaignModal.h"

#include "campaigns/CampaignListStore.h"
#include "core/AppModel.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

// The modal keeps its own copy of the campaign, so the unchanged check and the request both use
// the campaign as it was on opening. The store and the model are only watched, not owned.
RenameCampaignModal::RenameCampaignModal(CampaignSummary campaign, CampaignListStore *store,
                                         AppModel *model, QWidget *parent)
    : QWidget(parent), campaign_(std::move(campaign)), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  // The field starts with the current name, so confirming at once normally counts as unchanged.
  field_ = new VtoTextField(QStringLiteral("Campaign name"), campaign_.name, std::nullopt, 36, true,
                            true);
  box_ = new VtoField(QStringLiteral("Campaign name"), std::nullopt, std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  rename_ =
      new VtoButton(QStringLiteral("Rename"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(rename_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, [this] { setError(std::nullopt); });
  connect(field_, &VtoTextField::submitted, this, &RenameCampaignModal::save);
  connect(rename_, &VtoButton::clicked, this, &RenameCampaignModal::save);
  connect(cancel_, &VtoButton::clicked, this, &RenameCampaignModal::close);
}

RenameCampaignModal::~RenameCampaignModal() = default;

void RenameCampaignModal::open(const CampaignSummary &campaign, CampaignListStore *store,
                               AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // Set by the builder lambda through its by-reference capture, and needed after present() to
  // reach the Rename button.
  RenameCampaignModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Rename campaign"), std::nullopt, 520, [&] {
    content = new RenameCampaignModal(campaign, store, model);
    return content;
  });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->renameButton();
  }
}

void RenameCampaignModal::save() {
  const QString name = field_->text().trimmed();
  // Checked before the comparison below, so clearing the field is refused and not taken for a
  // cancel.
  if (name.isEmpty()) {
    setError(QStringLiteral("Give the campaign a name"));
    return;
  }
  // Against the stored name as it is: one that ends in a space is sent trimmed.
  if (name == campaign_.name) {
    close();
    return;
  }
  // A second submit during a running rename is ignored, and without a store there is nothing to
  // run the request.
  if (saving_ || store_.isNull()) {
    return;
  }
  setSaving(true);
  QPointer<RenameCampaignModal> self(this);
  QPointer<CampaignListStore> store = store_;
  // Copied into the coroutine because campaign_ goes away with the modal, possibly before the
  // request ends.
  const CampaignSummary campaign = campaign_;
  // The store runs the rename, so that it ends even when the modal closes first.
  store->run([self, store, campaign, name](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto renaming = store->rename(campaign, name, cancel);
    const auto renamed = co_await renaming;
    // What follows only updates the modal, so once it is gone neither success nor failure has
    // anything left to do here.
    if (!self) {
      co_return;
    }
    if (renamed) {
      self->setSaving(false);
      self->close();
      co_return;
    }
    const APIError error = APIError::wrap(renamed.error());
    // A cancelled request shows no message, yet saving ends below as it does for a real failure.
    if (!error.isCancelled()) {
      self->setError(error.userMessage());
    }
    self->setSaving(false);
  });
}

void RenameCampaignModal::setError(std::optional<QString> error) {
  box_->setError(std::move(error));
}

void RenameCampaignModal::setSaving(bool saving) {
  // The flag that save() tests and the button's loading look change together.
  saving_ = saving;
  rename_->setLoading(saving);
}

void RenameCampaignModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
