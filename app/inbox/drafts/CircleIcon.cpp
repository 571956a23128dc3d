/*
 * Paints a bordered circle with an icon in its middle and fixes the widget's size to fit it,
 * leaving input and the focus ring to VtoControl.
 */
#include "inbox/drafts/CircleIcon.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double circleIconGlyph = 16;
constexpr double circleIconStroke = 1.75;

} // namespace

CircleIcon::CircleIcon(const QString &icon, double diameter, const QString &label, QWidget *parent)
    : VtoControl(parent), icon_(icon), diameter_(diameter), label_(label) {
  setAccessibleName(label_);
  applyTooltip(this, label_, TooltipPlacement::bottom);
  setFocusRingRadius(diameter_ / 2);
  // Rounded up so a fractional diameter is not clipped: 40.5 gives a side of 41. sizeHint() must
  // use the same rounding.
  const int side = int(std::ceil(diameter_));
  setFixedSize(side, side);
}

// Shows only while the control does not accept input, since faceOpacity() is 1 otherwise.
void CircleIcon::setDisabledOpacity(double opacity) {
  disabledOpacity_ = opacity;
  update();
}

double CircleIcon::faceOpacity() const {
  return acceptsInput() ? 1.0 : disabledOpacity_;
}

QSize CircleIcon::sizeHint() const {
  const int side = int(std::ceil(diameter_));
  return {side, side};
}

void CircleIcon::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(faceOpacity());
  const ColorScheme scheme = schemeFor(this);
  // The border lies inside the circle.
  const QRectF circle = QRectF(0, 0, diameter_, diameter_).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Palette::borderDefault.resolved(scheme), 1));
  painter.setBrush(Palette::surfaceCard.resolved(scheme));
  // The pen straddles the outline. For a diameter of 40 the path runs from 0.5 to 39.5, and the
  // stroke fills 0 to 40.
  painter.drawEllipse(circle);
  Icon(icon_, circleIconGlyph, circleIconStroke)
      .paint(painter, QRectF(0, 0, diameter_, diameter_), Palette::textPrimary.resolved(scheme));
}

} // namespace vto
