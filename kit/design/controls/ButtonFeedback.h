#pragma once

#include "design/controls/VtoButtonStyle.h"
#include "design/foundation/AnimatedValue.h"

#include <QPointer>

namespace vto {

class Underlay;
class VtoControl;

// The moving parts that the text and icon buttons share: the hover and press amounts, which
// follow the control's state with the standard and press animations (at once under reduce
// motion), and the drop shadow cast by the variants that have one, drawn at the button's own
// opacity.
class ButtonFeedback {
public:
  explicit ButtonFeedback(VtoControl *button);

  // Animates towards the control's hover and pressed look; call on every state change.
  void follow();
  // Casts the shadow when `style` asks for one and removes it otherwise. The shadow reads the
  // corner radius from `style`, which lives as long as the button.
  void restyle(const VtoButtonStyle *style);

  double hover() const { return hover_.value(); }
  double press() const { return press_.value(); }

private:
  VtoControl *button_;
  AnimatedValue hover_;
  AnimatedValue press_;
  QPointer<Underlay> shadow_;
};

} // namespace vto
