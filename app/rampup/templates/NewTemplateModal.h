#pragma once

#include "rampup/templates/TemplateNameForm.h"

namespace vto {

// The content of "New template": a name for a template that starts as a copy of the Google
// Workspace schedule. The trimmed name is checked (given, at most 80 characters as the reader
// counts them) and sent once at a time; once made, the modal closes and the template's page
// opens forward. A refusal stays open with its message under the field and the name kept.
class NewTemplateModal final : public TemplateNameForm {
  Q_OBJECT

public:
  static constexpr int maxNameLength = 80;

  NewTemplateModal(RampupStore *store, AppModel *model, QWidget *parent = nullptr);

  // Presents it (420 wide) for a member; anyone else gets the error toast "Only members can
  // create templates." and no modal.
  static NewTemplateModal *present(RampupStore *store, AppModel *model);

  // The message for a trimmed name, none when it may be sent.
  static std::optional<QString> problem(const QString &name);

  void submit() override;
};

} // namespace vto
