/*
 * Draws a cross centred in a square control meant for the mouse; the mark's side is constant, so a
 * larger size widens the click target and leaves the cross as it is.
 */
#include "inboxsetup/CloseGlyph.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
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
  // A click leaves the keyboard focus where it was and Tab skips the glyph.
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(label);
  applyPointer(this, VtoCursor::link);
}

void CloseGlyph::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A control smaller than the mark gives negative offsets, and the cross is then clipped evenly
  // at the edges.
  const QRectF mark((width() - closeMarkSide) / 2, (height() - closeMarkSide) / 2, closeMarkSide,
                    closeMarkSide);
  ControlPaint::icon(painter, mark, QString(Icons::close), resolved(Palette::textHint, this),
                     closeMarkStroke);
}

CloseGlyph *closeGlyph(double size, const QString &label, QWidget *parent) {
  return new CloseGlyph(size, label, parent);
}

} // namespace vto
