#include "rampup/templates/RenameTemplateModal.h"

#include "rampup/RampupStore.h"
#include "rampup/RampupTemplateOperations.h"

#include "core/AppModel.h"

#include "design/controls/VtoTextField.h"
#include "overlays/host/Overlays.h"

namespace vto {

RenameTemplateModal::RenameTemplateModal(RampupStore *store, RoadmapTemplate roadmapTemplate,
                                         AppModel *model, QWidget *parent)
    : TemplateNameForm(store, model, roadmapTemplate.name, QStringLiteral("Save"), parent),
      template_(std::move(roadmapTemplate)) {}

RenameTemplateModal *RenameTemplateModal::present(RampupStore *store,
                                                  const RoadmapTemplate &roadmapTemplate,
                                                  AppModel *model) {
  if (model == nullptr) {
    return nullptr;
  }
  RenameTemplateModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Rename template"), std::nullopt, 420, [&] {
    content = new RenameTemplateModal(store, roadmapTemplate, model);
    return content;
  });
  if (content != nullptr) {
    content->bindReturn();
  }
  return content;
}

void RenameTemplateModal::submit() {
  if (isBusy()) {
    return;
  }
  const QString name = trimmed(nameField()->text());
  if (name.isEmpty()) {
    setError(QStringLiteral("Give the template a name"));
    return;
  }
  if (name == template_.name || store_.isNull()) {
    close();
    return;
  }
  setBusy(true);
  QPointer<RenameTemplateModal> self(this);
  QPointer<RampupStore> store = store_;
  // The store runs the request, so that the new name reaches its lists after the modal has
  // gone.
  store->run([self, store, shown = template_, name](CancelToken cancel) -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto renaming = store->templateOperations()->renameTemplate(shown, name, cancel);
    const std::optional<QString> refused = co_await renaming;
    if (!self) {
      co_return;
    }
    self->setBusy(false);
    if (refused) {
      self->setError(refused);
      co_return;
    }
    self->close();
  });
}

} // namespace vto
