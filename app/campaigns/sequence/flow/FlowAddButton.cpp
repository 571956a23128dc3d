/*
 * Draws a round button whose visibility is an animated amount from 0 to 1. setShown() sends the
 * amount towards either end and paintEvent() uses it as the opacity of the whole drawing. The
 * hover state picks the colours of the ring and the plus sign, and hitButton() narrows the square
 * widget to its circle.
 */
#include "campaigns/sequence/flow/FlowAddButton.h"

#include "campaigns/sequence/GlassPane.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double addGlyph = 12;
constexpr double addStroke = 2;
constexpr double addFade = 0.2;

} // namespace

FlowAddButton::FlowAddButton(QWidget *parent) : VtoControl(parent) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Add email"));
  shown_.setOwner(this);
  applyPointer(this, VtoCursor::link);
}

QSize FlowAddButton::sizeHint() const {
  return {side, side};
}

void FlowAddButton::setShown(bool shown) {
  shown_.animateTo(shown ? 1 : 0,
                   Motion::resolved(Animation{addFade, Motion::easeOut}, reduceMotion()));
}

bool FlowAddButton::hitButton(const QPoint &pos) const {
  const QPointF offset = QPointF(pos) - QRectF(rect()).center();
  return std::hypot(offset.x(), offset.y()) <= side / 2.0;
}

void FlowAddButton::controlStateChanged() {
  // The ring and glyph colours depend on the hover state, so a change of state needs a repaint.
  update();
}

void FlowAddButton::paintEvent(QPaintEvent *) {
  const double shown = shown_.value();
  if (shown <= 0) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(shown);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  const bool hot = isHovered();
  painter.setBrush(glass.markFill());
  painter.setPen(QPen(glass.border(hot ? GlassColors::State::on : GlassColors::State::rest), 1));
  // The pen is centred on the outline, so the half-pixel inset keeps the ring's outer edge within
  // the widget: 23 across plus a 1-wide pen makes 24.
  painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  Icon(QString(Icons::plus), addGlyph, addStroke)
      .paint(painter, QRectF(rect()),
             (hot ? Palette::textPrimary : Palette::textMuted).resolved(scheme));
}

} // namespace vto
