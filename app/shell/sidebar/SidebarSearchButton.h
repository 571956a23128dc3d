#pragma once

#include "shell/sidebar/SidebarMetrics.h"

#include "design/controls/VtoControl.h"

namespace vto {

// The search button: a faint rounded field that opens the command palette.
class SidebarSearchButton final : public VtoControl {
public:
  explicit SidebarSearchButton(QWidget *parent) : VtoControl(parent) {
    setAccessibleName(QStringLiteral("Search"));
    setFocusRingRadius(sidebarmetrics::searchRadius);
  }

  bool collapsed = false;

  void setCollapsed(bool value);

protected:
  void paintEvent(QPaintEvent *) override;
};

} // namespace vto
