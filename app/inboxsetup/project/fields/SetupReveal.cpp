/*
 * Fades and scales a child widget in and out by drawing a picture of it while the real one is
 * parked. setShown() sets the target and follow() then runs on every frame; once the motion has
 * ended, follow() puts the real widget back and hides the holder if it was leaving.
 */
#include "inboxsetup/project/fields/SetupReveal.h"

#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QEvent>
#include <QPainter>

namespace vto {

SetupReveal::SetupReveal(QWidget *content, double from, Animation animation, QWidget *parent)
    : QWidget(parent), content_(content), from_(from), animation_(animation) {
  content_->setParent(this);
  look_.setOwner(this);
  setSizePolicy(content_->sizePolicy());
  setVisible(false);
}

void SetupReveal::setShown(bool shown) {
  // At rest where it is asked to be.
  if (isShown() == shown && !isMoving() && isHidden() != shown) {
    return;
  }
  // The parent is asked because the holder itself is still hidden when it is about to come.
  const bool onScreen = parentWidget() != nullptr && parentWidget()->isVisible();
  const std::optional<Animation> motion =
      onScreen ? Motion::resolved(animation_, reduceMotion()) : std::nullopt;
  // Only a hidden holder starts from 0; one called back while leaving turns round from where it
  // is.
  if (shown && isHidden()) {
    look_.jumpTo(0);
    show();
  }
  look_.animateTo(shown ? 1 : 0, motion);
  // Called directly as well, so that a change without motion settles at once and needs no frame.
  follow();
  if (isMoving() && !frame_) {
    frame_ = connect(&FrameClock::shared(), &FrameClock::frame, this, &SetupReveal::follow);
  }
}

double SetupReveal::scale() const {
  // With from_ at 0.9, half the progress gives 0.9 + 0.1 * 0.5 = 0.95.
  return from_ + (1 - from_) * progress();
}

void SetupReveal::follow() {
  if (isMoving()) {
    content_->resize(size());
    WidgetPicture::park(content_);
    update();
    return;
  }
  disconnect(frame_);
  content_->setGeometry(rect());
  if (!isShown()) {
    hide();
  }
  update();
}

QSize SetupReveal::sizeHint() const {
  return content_->sizeHint();
}

QSize SetupReveal::minimumSizeHint() const {
  return content_->minimumSizeHint();
}

bool SetupReveal::event(QEvent *event) {
  // The content's size hint changed (a new title): the holder's follows.
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
  }
  return QWidget::event(event);
}

void SetupReveal::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (isMoving()) {
    // Only the size changes here; setting the position too would bring the parked widget back
    // beside its picture.
    content_->resize(size());
  } else {
    content_->setGeometry(rect());
  }
}

void SetupReveal::paintEvent(QPaintEvent *) {
  // At rest the real child paints itself.
  if (!isMoving()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(progress());
  const QPointF centre = QRectF(rect()).center();
  painter.translate(centre);
  painter.scale(scale(), scale());
  painter.translate(-centre);
  const QPixmap picture = WidgetPicture::take(content_);
  painter.drawPixmap(QRectF(rect()), picture, QRectF(picture.rect()));
}

} // namespace vto
