#pragma once

#include "rampup/templates/TemplateNameForm.h"

#include "models/rampup/RampupItem.h"

namespace vto {

// The content of "Rename template": the name field holding the template's name, Cancel and
// Save. An unchanged name (after trimming) closes without a request; a refusal stays open
// with its message under the field. The store's toast tells a rename.
class RenameTemplateModal final : public TemplateNameForm {
  Q_OBJECT

public:
  RenameTemplateModal(RampupStore *store, RoadmapTemplate roadmapTemplate, AppModel *model,
                      QWidget *parent = nullptr);

  // Presents it (420 wide), Save as its Return key.
  static RenameTemplateModal *present(RampupStore *store, const RoadmapTemplate &roadmapTemplate,
                                      AppModel *model);

  const RoadmapTemplate &roadmapTemplate() const { return template_; }

  void submit() override;

private:
  RoadmapTemplate template_;
};

} // namespace vto
