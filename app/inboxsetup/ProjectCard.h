#pragma once

#include "models/inboxsetup/SetupProject.h"

#include "design/controls/VtoTaskTag.h"
#include "design/foundation/AnimatedValue.h"

#include <QPointer>
#include <QWidget>

class QGraphicsEffect;

namespace vto {

class AppModel;
class InboxSetupStore;
class ProgressBar;
class SelectBox;
class VtoBadge;
class VtoMenuButton;
struct VtoMenuItem;

// One setup project on the projects page: its kind with the run's task state, its name, its
// size in domains and inboxes, how many inboxes its last run connected, the run's status word
// and a progress bar that turns red on failures. A click opens the project; a member's check
// box adds it to the selection (Shift: the span from the anchor) and its menu opens, renames or
// deletes it; neither also opens the card.
class ProjectCard final : public QWidget {
  Q_OBJECT

public:
  static constexpr double hoverScale = 1.004;

  ProjectCard(InboxSetupStore *store, AppModel *model, SetupProject project,
              QWidget *parent = nullptr);

  const SetupProject &project() const { return project_; }

  // What the card shows for a project.
  // "New inboxes" or "Existing inboxes".
  static QString modeLabel(const SetupProject &project);
  // "4 domains · 12 inboxes".
  static QString sizeLine(const SetupProject &project);
  // "9 of 12 connected", or "No inboxes yet" without a last run.
  static QString countLine(const SetupProject &project);
  // Connected ÷ total of the last run; 0 without one or without rows.
  static double progress(const SetupProject &project);
  // The last run has failed rows.
  static bool danger(const SetupProject &project);
  static VtoTaskTag::State taskState(const SetupProject &project);

  // Goes forward to the project's page.
  void open();
  void setHovered(bool hovered);

  // The menu's rows: "Open", "Rename", a separator and "Delete", which deletes at once (its
  // toast offers "Undo").
  QList<VtoMenuItem> menuItems();

  // None for a viewer.
  SelectBox *selectBox() const { return select_; }
  VtoMenuButton *menuButton() const { return menu_; }
  VtoTaskTag *taskTag() const { return tag_; }
  VtoBadge *badge() const { return badge_; }
  ProgressBar *progressBar() const { return bar_; }
  bool isSelected() const;
  bool isHovered() const { return hovered_; }
  // The card's scale now: 1 at rest, `hoverScale` once hovered.
  double scale() const;
  // How far the border has turned to the brand colour: 0 unselected, 1 selected.
  double selectedBorder() const { return selectedBorder_.value(); }
  // The check box's opacity now: 0.55 at rest, 1 while selected or hovered.
  double selectBoxOpacity() const { return selectShown_.value(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void selectionChanged();
  // The scale's effect is off once the card is back at rest.
  void settleScale();

  QPointer<InboxSetupStore> store_;
  QPointer<AppModel> model_;
  SetupProject project_;
  SelectBox *select_ = nullptr;
  VtoMenuButton *menu_ = nullptr;
  VtoTaskTag *tag_ = nullptr;
  VtoBadge *badge_ = nullptr;
  ProgressBar *bar_ = nullptr;
  AnimatedValue hover_;
  AnimatedValue selectedBorder_;
  AnimatedValue selectShown_;
  QGraphicsEffect *scaleEffect_ = nullptr;
  bool hovered_ = false;
  bool pressed_ = false;
};

} // namespace vto
