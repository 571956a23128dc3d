#pragma once

#include "design/controls/VtoControl.h"

namespace vto {

// The square button at the end of an open campaign's tab bar that shows its subsequences:
// a branch icon, strong while `on` (that tab is showing) or hovered, on a faint square while
// `on`. The action is the `clicked()` signal.
class SubsequencesIcon final : public VtoControl {
  Q_OBJECT

public:
  explicit SubsequencesIcon(QWidget *parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *event) override;

private:
  bool on_ = false;
};

} // namespace vto
