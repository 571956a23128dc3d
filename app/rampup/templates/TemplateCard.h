#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/rampup/RampupItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class RampupStore;
class TextBlock;
class VtoBadge;
class VtoMenuButton;
struct VtoMenuItem;

// One roadmap template on the ramp-up page: its name, for a provider's default template not
// named after its provider the provider's badge, and a line with the accounts on it, its
// length and its final daily volumes. A click anywhere but on the menu opens the template's
// page; a member's menu also edits its schedule, renames it and, unless it is a default one,
// archives it at once (the store's toast offers Undo).
class TemplateCard final : public QWidget {
  Q_OBJECT

public:
  static constexpr double radius = 16;
  static constexpr double hoverScale = 1.004;

  TemplateCard(RampupStore *store, RoadmapTemplate roadmapTemplate, AppModel *model,
               QWidget *parent = nullptr);

  const RoadmapTemplate &roadmapTemplate() const { return template_; }

  // The badge's text: the provider's name for a default template whose name does not begin
  // with it; none otherwise.
  static std::optional<QString> badgeText(const RoadmapTemplate &roadmapTemplate);

  // Goes forward to the template's page.
  void open();
  // "Open", "Edit schedule", "Rename", and for a template that is not a default one a
  // separator and "Archive".
  QList<VtoMenuItem> menuItems();

  // None for a viewer.
  VtoMenuButton *menuButton() const { return menu_; }
  // None when the card shows no badge.
  VtoBadge *badge() const { return badge_; }
  TextBlock *metaLine() const { return meta_; }
  bool isHovered() const { return hovered_; }
  // The card's scale now: 1 at rest, `hoverScale` once hovered.
  double scale() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void setHovered(bool hovered);

  QPointer<RampupStore> store_;
  RoadmapTemplate template_;
  QPointer<AppModel> model_;
  VtoMenuButton *menu_ = nullptr;
  VtoBadge *badge_ = nullptr;
  TextBlock *meta_ = nullptr;
  AnimatedValue hover_;
  bool hovered_ = false;
  bool pressed_ = false;
};

} // namespace vto
