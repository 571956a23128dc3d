/*
 * Paints a capsule switch from a position between 0 and 1. The widget holds only a plain on or off
 * value and draws one of the two ends, while the static paint also serves callers that move the
 * knob themselves.
 */
#include "design/controls/VtoSwitch.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

// The switch's own numbers, smaller than the toggle sizes among the tokens.
constexpr double trackWidth = 36;
constexpr double trackHeight = 20;
constexpr double knob = 16;
constexpr double knobInset = Tokens::Space::s0_5;
constexpr ShadowSpec knobShadow{0, 1, 1, {hex(0x000000, 0.18), hex(0x000000, 0.18)}};

} // namespace

VtoSwitch::VtoSwitch(bool isOn, QWidget *parent) : QWidget(parent), on_(isOn) {
  setFixedSize(switchSize());
  // Mouse events pass through to what lies beneath, so a surrounding view gets the clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize VtoSwitch::switchSize() {
  return QSize(int(trackWidth), int(trackHeight));
}

// Jumps straight to the new end and emits no signal.
void VtoSwitch::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    update();
  }
}

void VtoSwitch::paint(QPainter &painter, const QPointF &topLeft, double on, ColorScheme scheme) {
  const QRectF track(topLeft, QSizeF(trackWidth, trackHeight));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, track, Tokens::Radius::rpill,
                     ControlPaint::mix(Palette::toggleOffTrack.resolved(scheme),
                                       Palette::action.resolved(scheme), on));
  // The border belongs to the off look and fades as the track takes the action colour, gone when
  // on reaches 1.
  ControlPaint::strokeInside(
      painter, track, Tokens::Radius::rpill,
      ControlPaint::withAlpha(Palette::toggleOffBorder.resolved(scheme), 1 - on));
  // With an inset of 2 the knob travels 36 - 16 - 4 = 16, so an on of 0.5 moves it 8 from the
  // leading end.
  const double travel = trackWidth - knob - 2 * knobInset;
  const QRectF knobRect(track.left() + knobInset + travel * on, track.top() + knobInset, knob,
                        knob);
  vtoShadow(painter, knobRect, knob / 2, knobShadow, scheme);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Tokens::Color::toggleKnob.resolved(scheme));
  painter.drawEllipse(knobRect);
  painter.restore();
}

void VtoSwitch::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint(painter, QPointF(0, 0), on_ ? 1 : 0, schemeFor(this));
}

} // namespace vto
