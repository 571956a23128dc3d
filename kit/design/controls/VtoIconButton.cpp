/*
 * Draws a square icon button through `style_`, with the hover and press amounts read from
 * `feedback_`. A change of control state is passed on to `feedback_`, and `paintEvent` picks up
 * the result through `look`. The setters act only on a real change: a new variant or size goes
 * through `restyle`, while the others repaint or renew the tooltip.
 */
#include "design/controls/VtoIconButton.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {
constexpr double iconButtonSide = Tokens::Size::iconSm;
constexpr double iconButtonStroke = 2;
} // namespace

VtoIconButton::VtoIconButton(const QString &label, const QString &icon, ButtonVariant variant,
                             ButtonSize size, bool active, TooltipPlacement tooltip,
                             QWidget *parent)
    : VtoControl(parent), label_(label), icon_(icon), style_{variant, size, false, true, active},
      placement_(tooltip), feedback_(this) {
  setAccessibleName(label_);
  applyTooltip(this, label_, placement_);
  restyle();
}

void VtoIconButton::setLabel(const QString &label) {
  if (label_ != label) {
    // The tooltip and the accessible name both carry the label, so they are renewed together.
    label_ = label;
    setAccessibleName(label_);
    applyTooltip(this, label_, placement_);
  }
}

void VtoIconButton::setIconKey(const QString &icon) {
  if (icon_ != icon) {
    icon_ = icon;
    update();
  }
}

void VtoIconButton::setVariant(ButtonVariant variant) {
  if (style_.variant != variant) {
    style_.variant = variant;
    restyle();
  }
}

void VtoIconButton::setButtonSize(ButtonSize size) {
  if (style_.size != size) {
    style_.size = size;
    restyle();
  }
}

void VtoIconButton::setActive(bool active) {
  if (style_.active != active) {
    style_.active = active;
    update();
  }
}

void VtoIconButton::setTooltipPlacement(TooltipPlacement placement) {
  if (placement_ != placement) {
    placement_ = placement;
    applyTooltip(this, label_, placement_);
  }
}

VtoButtonStyle::Look VtoIconButton::look() const {
  return {feedback_.hover(), feedback_.press(), 0};
}

// The side, the feedback and the focus ring all follow from `style_`, so a change of variant or
// size must end here or they fall out of step. `feedback_` is given the address of `style_`, which
// is declared before it and so outlives it.
void VtoIconButton::restyle() {
  const int side = int(style_.height());
  setFixedSize(side, side);
  feedback_.restyle(&style_);
  setFocusRingRadius(style_.cornerRadius());
  update();
}

void VtoIconButton::controlStateChanged() {
  feedback_.follow();
}

QSize VtoIconButton::sizeHint() const {
  const int side = int(style_.height());
  return QSize(side, side);
}

void VtoIconButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Set before anything is drawn, so that the button and its icon fade together.
  painter.setOpacity(contentOpacity());
  const auto label = [&](QPainter &p, const QRectF &area, const QColor &fg) {
    // The icon keeps its side and sits in the middle of the area the style hands over, in the ink
    // the style chose.
    QRectF iconRect(0, 0, iconButtonSide, iconButtonSide);
    iconRect.moveCenter(area.center());
    ControlPaint::icon(p, iconRect, icon_, fg, iconButtonStroke);
  };
  style_.paint(painter, rect(), look(), schemeFor(this), label, true, 0);
}

} // namespace vto
