/*
 * Paints a menu entry from two inputs: the selected flag, set from outside, and a hover value that
 * animates between 0 and 1. fillOpacity turns them into one opacity, where selection wins over
 * hover, and the title's style follows the selection alone.
 */
#include "settings/SettingsMenuRow.h"

#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

SettingsMenuRow::SettingsMenuRow(SettingsTab tab, QWidget *parent) : VtoControl(parent), tab_(tab) {
  setAccessibleName(title(tab_));
  setMinimumHeight(int(minimumHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusRingRadius(radius);
  hover_.setOwner(this);
}

void SettingsMenuRow::setSelected(bool selected) {
  // The menu calls this for every row on each sync, so an unchanged row skips the repaint.
  if (selected_ != selected) {
    selected_ = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
  }
}

// Halfway through the hover animation an unselected row gives 0.035 * 0.5 = 0.0175, while a
// selected one stays at 0.07.
double SettingsMenuRow::fillOpacity() const {
  return selected_ ? selectedFill : hoverFill * hover_.value();
}

QSize SettingsMenuRow::sizeHint() const {
  // Measured in the strong style even when unselected, so that selecting the row does not change
  // its hint. A title 70.3 wide gives 70.3 + 24 = 94.3, rounded up to 95.
  const VtoTextStyle style = vtoText(Tokens::Typography::bodyStrong);
  return QSize(int(std::ceil(style.measure(title(tab_)).width() + 2 * padding)),
               int(minimumHeight));
}

void SettingsMenuRow::controlStateChanged() {
  hover_.animateTo(isHovered() ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void SettingsMenuRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  if (const double fill = fillOpacity(); fill > 0) {
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(fill), this));
  }
  const VtoTextStyle style = selected_
                                 ? vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary)
                                 : vtoText(Tokens::Typography::body, Palette::textSecondary);
  style.draw(painter, box.adjusted(padding, 0, -padding, 0), title(tab_), schemeFor(this),
             Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace vto
