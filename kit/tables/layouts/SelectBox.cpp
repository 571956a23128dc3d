/*
 * Paints a clickable select mark and passes clicks to a callback. A click changes no value here:
 * the caller answers through setOn, which sends the animated amount toward 0 or 1 for paintEvent
 * to draw.
 */
#include "tables/layouts/SelectBox.h"

#include "design/foundation/ThemeEnvironment.h"
#include "tables/layouts/SelectMark.h"

#include <QPainter>

namespace vto {

SelectBox::SelectBox(bool isOn, std::function<void()> action, QWidget *parent)
    : VtoControl(parent), on_(isOn), amount_(isOn ? 1 : 0), action_(std::move(action)) {
  amount_.setOwner(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) {
      action_();
    }
  });
}

void SelectBox::setOn(bool on) {
  if (on == on_) {
    return;
  }
  // The value changes at once while the painted amount is still on its way, so isOn() and
  // onAmount() can differ during a fade.
  on_ = on;
  amount_.animateTo(on ? 1 : 0, Motion::standard);
  update();
}

QSize SelectBox::sizeHint() const {
  return QSize(int(SelectMark::frame), int(SelectMark::frame));
}

void SelectBox::setOpacity(double opacity) {
  if (opacity_ != opacity) {
    opacity_ = opacity;
    update();
  }
}

void SelectBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_);
  QRectF frame(0, 0, SelectMark::frame, SelectMark::frame);
  frame.moveCenter(QRectF(rect()).center());
  SelectMark::paint(painter, frame, amount_.value(), schemeFor(this));
}

} // namespace vto
