#pragma once

#include "overlays/host/VtoMenuItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vto {

class AppModel;
class VtoMenuButton;
class WorkspaceMark;

// The sidebar's workspace pill: the current workspace's mark and name over a faint rounded
// fill, opening a searchable menu of the user's workspaces (the current one marked), "New client
// workspace" for platform administrators and "Workspace settings". In the rail it is the mark
// alone in a 36-point square, the name in a tooltip to the right, and its menu opens to the
// right instead of below.
class WorkspaceSwitcher final : public QWidget {
  Q_OBJECT

public:
  static constexpr double pillHeight = 36;
  static constexpr double menuWidth = 244;

  explicit WorkspaceSwitcher(AppModel *model, QWidget *parent = nullptr);

  VtoMenuButton *button() const { return button_; }
  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);
  // The current workspace's name, or "Workspace" without one.
  QString shownName() const;
  // The pointer is over the pill.
  bool isHovered() const;
  WorkspaceMark *mark() const;

  // The menu's entries for the model's state now.
  static QList<VtoMenuItem> items(AppModel *model);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  class Pill;
  void follow();
  void layoutButton();

  QPointer<AppModel> model_;
  Pill *pill_;
  VtoMenuButton *button_;
  bool collapsed_ = false;
};

} // namespace vto
