/*
 * Lets a member name a new campaign in an overlay modal and create it. The open function checks
 * the role, presents the widget and then marks its create button as the default one. That button
 * and the field's submit signal both lead to create(), which validates the name and hands a
 * coroutine to the campaign list store. The coroutine can outlast the modal, so it works through
 * guarded pointers and checks them before use. On success it closes the modal, shows a toast and
 * routes to the new campaign.
 */
#include "campaigns/list/NewCampaignModal.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignsPageStore.h"
#include "campaigns/FieldMessage.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Tokens.h"
#include "models/campaigns/Campaign.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

void openNewCampaignModal(AppModel *model) {
  if (model == nullptr) {
    return;
  }
  const auto &session = model->session();
  if (!session || !session->workspace().role.atLeast(Role::member)) {
    model->toasts()->show(QStringLiteral("Only members can create campaigns."),
                          Toasts::Tone::error);
    return;
  }
  // Set by the builder lambda, which captures by reference, and read again once present() has
  // returned.
  NewCampaignModal *content = nullptr;
  model->overlays()->present(
      QStringLiteral("New campaign"),
      QStringLiteral(
          "Name it after the offer and the list. You pick senders, leads and copy next."),
      520, [&] {
        content = new NewCampaignModal(model);
        return content;
      });
  // The default button belongs to the presented modal, so it can only be set after present(). The
  // checks skip this when no modal, widgets or content came of it.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->createButton();
  }
}

NewCampaignModal::NewCampaignModal(AppModel *model, QWidget *parent)
    : QWidget(parent), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  field_ = new VtoTextField(QStringLiteral("e.g. Insurance owners, US, October"), QString(),
                            std::nullopt, 36, true, true);
  box_ = new VtoField(QStringLiteral("Campaign name"), std::nullopt, std::nullopt, field_);
  column->addWidget(box_);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  create_ = new VtoButton(QStringLiteral("Create campaign"), std::nullopt, ButtonVariant::primary,
                          ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(create_);
  column->addLayout(buttons);

  // An edit clears the error, which was about the earlier text.
  connect(field_, &VtoTextField::textChanged, this, [this] { box_->setError(std::nullopt); });
  connect(field_, &VtoTextField::submitted, this, &NewCampaignModal::create);
  connect(create_, &VtoButton::clicked, this, &NewCampaignModal::create);
  connect(cancel_, &VtoButton::clicked, this, &NewCampaignModal::close);
}

NewCampaignModal::~NewCampaignModal() = default;

void NewCampaignModal::create() {
  // Outer spaces are dropped: "  Spring " is sent as "Spring", and a name of spaces alone counts
  // as empty.
  const QString name = field_->text().trimmed();
  if (name.isEmpty()) {
    box_->setError(QStringLiteral("Give the campaign a name"));
    return;
  }
  // saving_ drops a second click or Return while a create is running, which would otherwise make
  // two campaigns of one name.
  if (model_.isNull() || !model_->session() || saving_) {
    return;
  }
  setSaving(true);
  // The request may finish after any of these objects is gone. Each QPointer then reads as null,
  // where a captured this would dangle.
  QPointer<NewCampaignModal> self(this);
  QPointer<AppModel> model = model_;
  QPointer<WorkspaceSession> session = model_->session().get();
  QPointer<CampaignListStore> store = CampaignsPageStore::of(*model_->session())->list();
  // The store runs the create, so that a closed modal still sees it through.
  store->run([self, model, session, store, name](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto creating = store->create(name, cancel);
    const auto created = co_await creating;
    if (!created) {
      const APIError error = APIError::wrap(created.error());
      if (self) {
        // A cancellation is not reported as an error, but saving still ends so that the button can
        // be used again.
        if (!error.isCancelled()) {
          self->box_->setError(fieldMessage(error, u"name"));
        }
        self->setSaving(false);
      }
      co_return;
    }
    // Only this part needs the modal. The toast and the routing below depend on the model, so they
    // also happen after the user has closed it.
    if (self) {
      self->setSaving(false);
      self->close();
    }
    if (!model) {
      co_return;
    }
    model->toasts()->show(created->name + QStringLiteral(" created"), Toasts::Tone::success);
    // A campaign of a workspace the user has left since opens nowhere.
    if (session.isNull() || model->session().get() != session.data()) {
      co_return;
    }
    Router *router = model->router();
    router->setDirection(1);
    router->openCampaign(created->id);
  });
}

void NewCampaignModal::setSaving(bool saving) {
  // The flag blocks a repeated create() and the button shows the same state, so both are changed
  // together here.
  saving_ = saving;
  create_->setLoading(saving);
}

void NewCampaignModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
