/*
 * Turns a button's hover and pressed states into two amounts that run between 0 and 1, and keeps
 * at most one shadow beneath it. Both amounts and the shadow are tied to the button, which must
 * outlive this object's use of it.
 */
#include "design/controls/ButtonFeedback.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/Underlay.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

namespace vto {

ButtonFeedback::ButtonFeedback(VtoControl *button) : button_(button), hover_(0), press_(0) {
  hover_.setOwner(button);
  press_.setOwner(button);
}

void ButtonFeedback::follow() {
  hover_.animateTo(button_->isHovered() ? 1 : 0,
                   Motion::resolved(Motion::standard, reduceMotion()));
  press_.animateTo(button_->isPressedLook() ? 1 : 0,
                   Motion::resolved(Motion::press, reduceMotion()));
  if (shadow_) {
    shadow_->update(); // it dims with the button
  }
}

void ButtonFeedback::restyle(const VtoButtonStyle *style) {
  if (style->castsShadow() && !shadow_) {
    VtoControl *button = button_;
    shadow_ = ControlPaint::castShadow(
        button_, Tokens::Shadow::buttonPrimary,
        [style](const QSizeF &) { return style->cornerRadius(); },
        [button] { return button->contentOpacity(); });
  } else if (!style->castsShadow()) {
    // Deleting clears the QPointer, so a later style with a shadow can cast a new one; with no
    // shadow this does nothing.
    delete shadow_;
  }
}

} // namespace vto
