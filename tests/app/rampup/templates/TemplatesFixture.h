#pragma once

#include "rampup/RampupPageFixture.h"

#include "rampup/templates/TemplateCard.h"
#include "rampup/templates/TemplatesRow.h"

#include "design/controls/VtoTextField.h"
#include "overlays/host/Overlays.h"

#include <QLineEdit>

namespace vto::test {

inline const QByteArray archivedTemplatesPath = templatesPath + "?archived=1";

// A template of its own id and name with Google's stages; `isDefault` marks a provider's.
inline RoadmapTemplate templateOf(const QString &id, const QString &name, bool isDefault = false,
                                  std::optional<QString> provider = std::nullopt) {
  RoadmapTemplate t = roadmapTemplate(id, name);
  t.isDefault = isDefault;
  t.provider = std::move(provider);
  return t;
}

// The ramp-up page with the templates of the test's choosing, and the modals over it.
class TemplatesFixture : public RampupPageFixture {
protected:
  // Signs in with `role`, answers the loads with `rows` and `templates`, and shows the page.
  RampupPage *openWith(const QList<RampupItem> &rows, const QList<RoadmapTemplate> &templates,
                       const Role &role = Role::owner, QSize size = QSize(1320, 860)) {
    signedIn(role);
    serveRows(rows);
    serveTemplates(templates);
    serveList({});
    openPage(rows, role, size, false);
    EXPECT_TRUE(waitUntil([&] {
      return rampup().list().value() != nullptr && rampup().templates().value() != nullptr;
    }));
    settle();
    return page;
  }

  TemplatesRow *row() const { return page->templatesRow(); }
  TemplateCard *card(qsizetype index) const { return row()->cards().value(index); }

  template <typename Content> Content *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Content *>(modal->content()) : nullptr;
  }
  // Return as the modal host presses it: the modal's default button.
  void pressReturn() {
    const auto &modal = model->overlays()->modal();
    ASSERT_TRUE(modal && modal->widgets && modal->widgets->defaultButton);
    modal->widgets->defaultButton->click();
    settle();
  }
  // As the user types: the field's own edits, not a caller's setText.
  void type(VtoTextField *field, const QString &text) {
    field->editor()->selectAll();
    field->editor()->del();
    field->editor()->insert(text);
    settle();
  }
  QStringList menuLabels() const {
    QStringList labels;
    if (model->overlays()->menu()) {
      for (const VtoMenuItem &item : model->overlays()->menu()->items) {
        labels << (item.kind == VtoMenuItem::Kind::separator ? QStringLiteral("-") : item.label);
      }
    }
    return labels;
  }
  QString lastToast() const { return everyToast.isEmpty() ? QString() : everyToast.constLast(); }
};

} // namespace vto::test
