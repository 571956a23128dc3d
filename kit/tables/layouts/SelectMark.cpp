/*
 * Draws the tick box as a fill, a border and a check, all blended by one amount from off to on.
 * The static paint() does all the drawing; the widget's own paintEvent only ever passes it 0 or 1,
 * while other callers can pass values between for a fade.
 */
#include "tables/layouts/SelectMark.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double markBox = Tokens::Size::iconSm;
constexpr double boxRadius = Tokens::Radius::rxs;
constexpr double checkSize = Tokens::Size::iconXs;
constexpr double checkStroke = 2.5;
constexpr double offFillOpacity = 0.025;

} // namespace

SelectMark::SelectMark(bool isOn, QWidget *parent) : QWidget(parent), on_(isOn) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SelectMark::setOn(bool on) {
  if (on != on_) {
    on_ = on;
    update();
  }
}

QSize SelectMark::sizeHint() const {
  return QSize(int(frame), int(frame));
}

void SelectMark::paint(QPainter &painter, const QRectF &frame, double on, ColorScheme scheme,
                       double side) {
  QRectF square(0, 0, side, side);
  square.moveCenter(frame.center());
  const QColor offFill = Palette::textPrimary.withOpacity(offFillOpacity).resolved(scheme);
  ControlPaint::fill(painter, square, boxRadius,
                     ControlPaint::mix(offFill, Palette::action.resolved(scheme), on));
  // The border fades out as the fill comes in: at 0.25 it keeps an alpha of 0.75, and at 1 it is
  // skipped.
  if (on < 1) {
    ControlPaint::strokeInside(
        painter, square, boxRadius,
        ControlPaint::withAlpha(Palette::borderStrong.resolved(scheme), 1 - on));
  }
  if (on > 0) {
    const double checkSide = checkSize * side / markBox;
    QRectF check(0, 0, checkSide, checkSide);
    check.moveCenter(square.center());
    painter.save();
    // Multiplied into the painter's present opacity, so a caller that draws the whole mark faded
    // gets an equally faded check; restore() then gives the caller its own opacity back.
    painter.setOpacity(painter.opacity() * on);
    ControlPaint::icon(painter, check, QStringLiteral("check"),
                       Palette::textOnBrand.resolved(scheme), checkStroke);
    painter.restore();
  }
}

void SelectMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF square(0, 0, frame, frame);
  square.moveCenter(QRectF(rect()).center());
  paint(painter, square, on_ ? 1 : 0, schemeFor(this));
}

} // namespace vto
