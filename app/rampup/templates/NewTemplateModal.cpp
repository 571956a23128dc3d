#include "rampup/templates/NewTemplateModal.h"

#include "rampup/RampupStore.h"
#include "rampup/RampupTemplateOperations.h"

#include "core/AppModel.h"
#include "core/Router.h"

#include "design/controls/VtoTextField.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/Graphemes.h"

namespace vto {

NewTemplateModal::NewTemplateModal(RampupStore *store, AppModel *model, QWidget *parent)
    : TemplateNameForm(store, model, QString(), QStringLiteral("Create template"), parent) {}

NewTemplateModal *NewTemplateModal::present(RampupStore *store, AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  if (store == nullptr || !store->isMember()) {
    model->toasts()->show(QStringLiteral("Only members can create templates."),
                          Toasts::Tone::error);
    return nullptr;
  }
  NewTemplateModal *content = nullptr;
  model->overlays()->present(QStringLiteral("New template"),
                             QStringLiteral("It starts as a copy of the Google schedule. Change "
                                            "the schedule and add accounts on the next screen."),
                             420, [&] {
                               content = new NewTemplateModal(store, model);
                               return content;
                             });
  if (content != nullptr) {
    content->bindReturn();
  }
  return content;
}

std::optional<QString> NewTemplateModal::problem(const QString &name) {
  if (name.isEmpty()) {
    return QStringLiteral("Give the template a name");
  }
  if (Graphemes::first(name, maxNameLength + 1).size() > maxNameLength) {
    return QStringLiteral("Keep the name under 80 characters");
  }
  return std::nullopt;
}

void NewTemplateModal::submit() {
  if (isBusy() || store_.isNull()) {
    return;
  }
  const QString name = trimmed(nameField()->text());
  if (const std::optional<QString> message = problem(name)) {
    setError(message);
    return;
  }
  setBusy(true);
  QPointer<NewTemplateModal> self(this);
  QPointer<RampupStore> store = store_;
  QPointer<AppModel> model = model_;
  // The store runs the request, so that the new template reaches its list after the modal
  // has gone.
  store->run([self, store, model, name](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto creating = store->templateOperations()->createTemplate(name, cancel);
    const std::expected<RoadmapTemplate, QString> made = co_await creating;
    if (!self) {
      co_return;
    }
    self->setBusy(false);
    if (!made) {
      if (!made.error().isEmpty()) {
        self->setError(made.error());
      }
      co_return;
    }
    self->close();
    if (model && model->router()) {
      Router *router = model->router();
      if (router->direction() != 1) {
        router->setDirection(1);
      }
      router->openRampupTemplate(made->id);
    }
  });
}

} // namespace vto
