/*
 * Paints a capsule button from three inputs: enabled, hover and loading. Changes of enabled and
 * loading go through followEnabled and control state changes through controlStateChanged; both
 * steer the one animated value that painting turns into the fill's opacity. The loading flag also
 * makes the button refuse input, runs the ring animation and decides whether the ring or the title
 * is drawn.
 */
#include "signin/controls/AuthButton.h"

#include "signin/SignInLook.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/VtoType.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

AuthButton::AuthButton(const QString &title, QWidget *parent)
    : VtoControl(parent), title_(title), ring_(new RepeatingAnimation(this)) {
  hover_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(SignInLook::controlHeight));
  setFocusRingRadius(Tokens::Radius::rpill);
  setAccessibleName(title_);
  // Sets the first pointer shape here, because changeEvent only answers later changes of the
  // enabled state.
  followEnabled();
}

void AuthButton::setTitle(const QString &title) {
  if (title_ != title) {
    title_ = title;
    setAccessibleName(title_);
    updateGeometry();
    update();
  }
}

void AuthButton::setLoading(bool loading) {
  if (loading_ == loading) {
    return;
  }
  // The flag is stored before the calls below because acceptsInput reads it: announcing the input
  // state first would still report the old answer.
  loading_ = loading;
  ring_->setWanted(loading_);
  inputStateChanged();
  followEnabled();
}

bool AuthButton::acceptsInput() const {
  return isEnabled() && !loading_;
}

// Hover and the pointer follow whether the container enables the button, loading or not.
void AuthButton::followEnabled() {
  applyPointer(this, isEnabled() ? VtoCursor::link : VtoCursor::arrow);
  hover_.animateTo(isHovered() && isEnabled() ? 1 : 0, SignInLook::lookChange());
  // Needed even when the hover target stays the same, since the painted opacity depends directly
  // on whether the button is enabled.
  update();
}

void AuthButton::controlStateChanged() {
  hover_.animateTo(isHovered() && isEnabled() ? 1 : 0, SignInLook::lookChange());
}

void AuthButton::changeEvent(QEvent *event) {
  VtoControl::changeEvent(event);
  // Qt also sends this event when a parent widget is enabled or disabled, so the look follows the
  // container as well as direct calls.
  if (event->type() == QEvent::EnabledChange) {
    followEnabled();
  }
}

bool AuthButton::isRingTurning() const {
  return loading_ && ring_->isRunning();
}

QRectF AuthButton::ringFrame() const {
  QRectF frame(0, 0, SignInLook::ringSize, SignInLook::ringSize);
  frame.moveCenter(QRectF(rect()).center());
  return frame;
}

QSize AuthButton::sizeHint() const {
  const QFontMetricsF metrics(VtoType::bodyStrong());
  // Measures the title whether or not the ring is showing, so loading does not change the size
  // asked for.
  return QSize(int(std::ceil(metrics.horizontalAdvance(title_) + 2 * SignInLook::fieldInset)),
               int(SignInLook::controlHeight));
}

QSize AuthButton::minimumSizeHint() const {
  // A minimum width of 0 lets a layout make the button narrower than its title.
  return QSize(0, int(SignInLook::controlHeight));
}

void AuthButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set before anything is drawn, so it dims capsule, ring and title alike. It looks at the
  // enabled state alone, which is why a loading button stays at full strength.
  painter.setOpacity(isEnabled() ? 1.0 : 0.5);
  // Blends from 1 at rest to buttonHover under the pointer; at a hover value of 0.5 the fill is
  // halfway between the two.
  const double fill = 1.0 + (SignInLook::buttonHover - 1.0) * hover_.value();
  ControlPaint::fill(painter, rect(), Tokens::Radius::rpill,
                     SignInLook::white.withOpacity(fill).color());
  if (loading_) {
    // The ring's stroke is centred on its circle: it stays inside the frame.
    ControlPaint::loadingRing(painter, ringFrame().adjusted(1, 1, -1, -1),
                              SignInLook::black.withOpacity(SignInLook::buttonRing).color(),
                              !ring_->isRunning(), ring_->elapsed());
    return;
  }
  painter.setFont(VtoType::bodyStrong());
  painter.setPen(SignInLook::black.withOpacity(SignInLook::buttonLabel).color());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, title_);
}

} // namespace vto
