#pragma once

#include "core/Page.h"

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

namespace vto {

// One entry of the settings menu: the tab's title over a rounded fill that is strongest while
// the tab is selected and faint while the pointer is over the row. The whole row is the click
// target; a click is `clicked()`.
class SettingsMenuRow final : public VtoControl {
  Q_OBJECT

public:
  static constexpr double minimumHeight = 32;
  static constexpr double padding = 12;
  static constexpr double radius = 8;
  static constexpr double selectedFill = 0.07;
  static constexpr double hoverFill = 0.035;

  explicit SettingsMenuRow(SettingsTab tab, QWidget *parent = nullptr);

  SettingsTab tab() const { return tab_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  // The opacity of the primary text colour behind the title now.
  double fillOpacity() const;

  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  SettingsTab tab_;
  bool selected_ = false;
  AnimatedValue hover_;
};

} // namespace vto
