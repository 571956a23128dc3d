/*
 * Holds one content widget and animates its replacement with two tweens, one for each direction.
 * setStep() keeps a picture of the old widget, retires it, adopts the new one and starts both
 * tweens. While enter_ runs the new widget stays parked and paintEvent() draws it as a picture at
 * the computed offset; onFrame() later puts the real widget in place and drops the old picture.
 */
#include "overlays/widgets/StepSwap.h"

#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double enterFrom = 18;
constexpr double leaveTo = 10;
constexpr double enterDuration = Motion::medium;
constexpr double leaveDuration = Motion::fast;

} // namespace

StepSwap::StepSwap(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  enter_.setOwner(this);
  leave_.setOwner(this);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &StepSwap::onFrame);
}

void StepSwap::adopt(QWidget *content) {
  content_ = content;
  if (content != nullptr) {
    content->setParent(this);
    content->show();
  }
}

void StepSwap::retire(QWidget *content) {
  if (content != nullptr) {
    // Later: the change may come from a signal of the old body itself.
    content->hide();
    content->deleteLater();
  }
}

void StepSwap::setStep(const QVariant &step, bool forward, QWidget *content) {
  const bool sameStep = content_ && step_ == step;
  step_ = step;
  // The same widget under another step only records the step; going on would retire the very
  // widget that was passed in.
  if (content == content_) {
    return;
  }
  QWidget *old = content_;
  if (sameStep || old == nullptr || reduceMotion()) {
    retire(old);
    adopt(content);
    enter_.reset();
    leave_.reset();
    leaving_ = QPixmap();
    placeContent();
    updateGeometry();
    update();
    return;
  }
  forward_ = forward;
  // Taken before retire() hides the old widget and schedules its deletion; from here on only the
  // picture is drawn.
  leaving_ = WidgetPicture::take(old);
  retire(old);
  adopt(content);
  // Started before placeContent(), which parks the new widget only if enter_ is running.
  enter_.start(Motion::emphasized(enterDuration));
  leave_.start(Motion::accelerate(leaveDuration));
  placeContent();
  updateGeometry();
  update();
}

bool StepSwap::isSwapping() const {
  return enter_.isRunning() || leave_.isRunning();
}

double StepSwap::enteringOffset() const {
  // Shrinks from 18 to 0, from the right when moving forward and from the left when moving back:
  // halfway it is 9 or -9. A tween that was not started counts as settled.
  return (forward_ ? enterFrom : -enterFrom) * (1 - (enter_.isStarted() ? enter_.value() : 1));
}

double StepSwap::enteringOpacity() const {
  return enter_.isStarted() ? enter_.value() : 1;
}

double StepSwap::leavingOffset() const {
  return (forward_ ? -leaveTo : leaveTo) * (leave_.isStarted() ? leave_.value() : 1);
}

double StepSwap::leavingOpacity() const {
  return leave_.isRunning() && !leaving_.isNull() ? 1 - leave_.value() : 0;
}

int StepSwap::contentHeight(int width) const {
  if (!content_) {
    return 0;
  }
  return content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                       : content_->sizeHint().height();
}

int StepSwap::heightForWidth(int width) const {
  int height = contentHeight(width);
  if (leavingOpacity() > 0) {
    // Keeps room for the taller of the two during the fade: 300 giving way to 200 stays 300 until
    // it ends. The picture counts in logical units, so 600 pixels at a ratio of 2 are 300.
    height = std::max(height, int(std::ceil(leaving_.deviceIndependentSize().height())));
  }
  return height;
}

QSize StepSwap::sizeHint() const {
  const int width = content_ ? content_->sizeHint().width() : 0;
  return QSize(width, heightForWidth(width));
}

QSize StepSwap::minimumSizeHint() const {
  return content_ ? QSize(0, content_->minimumSizeHint().height()) : QSize(0, 0);
}

void StepSwap::placeContent() {
  if (!content_) {
    return;
  }
  const QSize size(width(), contentHeight(width()));
  if (enter_.isRunning()) {
    // Sized even while parked, so that its picture already has the final layout.
    content_->resize(size);
    WidgetPicture::park(content_);
  } else {
    content_->setGeometry(QRect(QPoint(0, 0), size));
  }
}

void StepSwap::onFrame() {
  // The parked test makes this happen once per swap and not on each later frame.
  if (enter_.isStarted() && !enter_.isRunning() && content_ && WidgetPicture::isParked(content_)) {
    placeContent();
  }
  if (!leaving_.isNull() && leave_.isStarted() && !leave_.isRunning()) {
    leaving_ = QPixmap(); // gone: the container follows the new body's height alone
    updateGeometry();
    update();
  }
}

bool StepSwap::event(QEvent *event) {
  if (event->type() == QEvent::LayoutRequest) {
    placeContent(); // the body's size changed
    updateGeometry();
  }
  return QWidget::event(event);
}

void StepSwap::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeContent();
}

void StepSwap::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (leavingOpacity() > 0) {
    painter.setOpacity(leavingOpacity());
    painter.drawPixmap(QPointF(leavingOffset(), 0), leaving_);
  }
  if (content_ && WidgetPicture::isParked(content_)) {
    painter.setOpacity(enteringOpacity());
    painter.drawPixmap(QPointF(enteringOffset(), 0), WidgetPicture::take(content_));
  }
}

} // namespace vto
