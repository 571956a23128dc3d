/*
 * Draws a translucent capsule with a mark and a title centred as one group. Control state changes
 * move a single animated value, and painting uses it to blend both fill and border, so the two
 * change in step. The accessible name, the measuring and the drawing all take the title from the
 * same function.
 */
#include "signin/controls/GoogleButton.h"

#include "signin/SignInLook.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/GoogleG.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {
using namespace SignInLook;
} // namespace

GoogleButton::GoogleButton(QWidget *parent) : VtoControl(parent) {
  hover_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(controlHeight));
  setFocusRingRadius(Tokens::Radius::rpill);
  setAccessibleName(title());
}

QString GoogleButton::title() {
  return QStringLiteral("Continue with Google");
}

void GoogleButton::controlStateChanged() {
  // The target is 1 only while the pointer is over a button that accepts input; otherwise the look
  // goes back to 0.
  hover_.animateTo(isHovered() && acceptsInput() ? 1 : 0, lookChange());
}

QSize GoogleButton::sizeHint() const {
  const QFontMetricsF metrics(VtoType::bodyStrong());
  return QSize(
      int(std::ceil(googleMark + iconGap + metrics.horizontalAdvance(title()) + 2 * fieldInset)),
      int(controlHeight));
}

QSize GoogleButton::minimumSizeHint() const {
  // With no minimum width, a layout may make the button narrower than its content.
  return QSize(0, int(controlHeight));
}

void GoogleButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(contentOpacity());
  const double hover = hover_.value();
  // Linear blend of a resting and a hovered opacity: at a hover value of 0.25 the result is a
  // quarter of the way from the first to the second.
  const auto between = [hover](double rest, double hovered) {
    return rest + (hovered - rest) * hover;
  };
  ControlPaint::fill(painter, rect(), Tokens::Radius::rpill,
                     white.withOpacity(between(googleFillRest, googleFillHover)).color());
  ControlPaint::strokeInside(painter, rect(), Tokens::Radius::rpill,
                             white.withOpacity(between(strokeRest, strokeFocus)).color());

  const QFont font = VtoType::bodyStrong();
  const double text = QFontMetricsF(font).horizontalAdvance(title());
  // Centres mark, gap and title together: in a width of 300 a group of 170 starts at 65. When the
  // button is narrower than the group, this turns negative and the group overhangs both sides
  // equally.
  const double left = (width() - (googleMark + iconGap + text)) / 2;
  GoogleG::paint(painter, QRectF(left, (height() - googleMark) / 2, googleMark, googleMark));
  painter.setFont(font);
  painter.setPen(white.color());
  // The extra 1 gives the text a little room beyond its measured advance; being aligned left, it
  // does not shift.
  painter.drawText(QRectF(left + googleMark + iconGap, 0, text + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

} // namespace vto
