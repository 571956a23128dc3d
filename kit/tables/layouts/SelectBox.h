#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <functional>

namespace vto {

// A `SelectMark` whose whole 28-pixel frame takes a click and runs `action`, with the
// pointing hand over it. The value belongs to the caller, who answers the action with
// `setOn`; each change of the value fades over 0.16 s. It paints at its own opacity, which a
// card that fades it sets: an opacity effect of its own would be drawn out of place inside a
// parent drawn through an effect.
class SelectBox final : public VtoControl {
  Q_OBJECT

public:
  SelectBox(bool isOn, std::function<void()> action, QWidget *parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);
  // How far the mark shows "on" now, 0 to 1.
  double onAmount() const { return amount_.value(); }
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool on_;
  double opacity_ = 1;
  AnimatedValue amount_;
  std::function<void()> action_;
};

} // namespace vto
