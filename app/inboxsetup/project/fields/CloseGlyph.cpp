/*
 * Draws a close mark in a square click target and fades it in and out. fadeTo() sets the target of
 * one animated opacity, which paintEvent() reads. On the way out the shared frame clock calls
 * hideWhenFaded() until the value rests, and only then is the widget hidden.
 */
#include "inboxsetup/project/fields/CloseGlyph.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double closeMarkSide = Tokens::Size::iconXs;
constexpr double closeMarkStroke = 2.2;

} // namespace

CloseGlyph::CloseGlyph(double size, const QString &label, QWidget *parent) : VtoControl(parent) {
  const int side = int(std::round(size));
  setFixedSize(side, side);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(label);
  applyPointer(this, VtoCursor::link);
  shown_.setOwner(this);
}

void CloseGlyph::fadeTo(bool shown) {
  const std::optional<Animation> motion = Motion::resolved(Motion::standard, reduceMotion());
  if (shown) {
    // Starting from 0 before show() keeps a hidden button from flashing up at an old opacity. One
    // still fading out skips the jump.
    if (isHidden()) {
      shown_.jumpTo(0);
      show();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    shown_.animateTo(1, motion);
    return;
  }
  if (isHidden()) {
    return;
  }
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  shown_.animateTo(0, isVisible() ? motion : std::nullopt);
  hideWhenFaded();
  // If the call above has hidden the button, no clock is needed. Testing fading_ keeps a repeated
  // fadeTo(false) from connecting twice.
  if (!isHidden() && !fading_) {
    fading_ = connect(&FrameClock::shared(), &FrameClock::frame, this, &CloseGlyph::hideWhenFaded);
  }
}

void CloseGlyph::hideWhenFaded() {
  // A target above 0 means a fade in has taken over, so the button stays.
  if (shown_.target() > 0) {
    disconnect(fading_);
    return;
  }
  if (!shown_.isMoving()) {
    disconnect(fading_);
    hide();
  }
}

void CloseGlyph::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(shown_.value());
  const QRectF mark((width() - closeMarkSide) / 2, (height() - closeMarkSide) / 2, closeMarkSide,
                    closeMarkSide);
  ControlPaint::icon(painter, mark, QString(Icons::close), resolved(Palette::textHint, this),
                     closeMarkStroke);
}

CloseGlyph *closeGlyph(double size, const QString &label, QWidget *parent) {
  return new CloseGlyph(size, label, parent);
}

} // namespace vto
