/*
 * Sizes a scroll area to its content and glides when that height changes. Showing the container, a
 * layout request from the content or a resize of the viewport leads to `measure`, which sets the
 * target of `height_`. On each frame `onFrame` compares the capped height with the last one
 * announced and asks the parent layout for a new size when it differs.
 */
#include "overlays/host/ModalScroll.h"

#include "design/foundation/ThemeEnvironment.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr Animation follow = Motion::glide(Motion::glideDuration);

// How tall `widget` wants to be at `width`.
double scrollNaturalHeight(const QWidget *widget, int width) {
  int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
  if (height < 0) {
    height = widget->sizeHint().height();
  }
  height = std::max(height, widget->minimumSizeHint().height());
  // The inner max keeps the bounds in order, as clamp requires: with a minimum of 100 and a
  // maximum of 60 the result is 100.
  return std::clamp(height, widget->minimumHeight(),
                    std::max(widget->minimumHeight(), widget->maximumHeight()));
}

// Rounds up so that no fraction is cut off: 240.2 becomes 241.
int pixels(double height) {
  return std::isfinite(height) ? int(std::ceil(std::clamp(height, 0.0, double(QWIDGETSIZE_MAX))))
                               : 0;
}

} // namespace

ModalScroll::ModalScroll(double maxHeight, QWidget *content, QWidget *parent)
    : QWidget(parent), maxHeight_(maxHeight), content_(content) {
  height_.setOwner(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  area_ = new QScrollArea(this);
  area_->setFrameShape(QFrame::NoFrame);
  area_->setWidgetResizable(true);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setAutoFillBackground(false);
  area_->viewport()->setAutoFillBackground(false);
  area_->setWidget(content);
  content->setAutoFillBackground(false); // setWidget turns it on; the dialog shows through

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(area_);

  content->installEventFilter(this);
  area_->viewport()->installEventFilter(this);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ModalScroll::onFrame);
}

void ModalScroll::setMaxHeight(double maxHeight) {
  if (maxHeight != maxHeight_) {
    maxHeight_ = maxHeight;
    updateGeometry();
  }
}

double ModalScroll::currentHeight() const {
  if (!measured_) {
    return maxHeight_;
  }
  // The cap applies to the moving value: under a cap of 400, growth from 300 to 600 stops at 400
  // while `height_` runs on.
  return std::min(maxHeight_, height_.value());
}

QSize ModalScroll::sizeHint() const {
  return QSize(area_->sizeHint().width(), pixels(currentHeight()));
}

// As tall as the size hint, so a layout has no reason to squeeze the body.
QSize ModalScroll::minimumSizeHint() const {
  return QSize(0, pixels(currentHeight()));
}

bool ModalScroll::event(QEvent *event) {
  if (event->type() == QEvent::Show) {
    measure();
  }
  return QWidget::event(event);
}

bool ModalScroll::eventFilter(QObject *watched, QEvent *event) {
  // The content's layout changed, or the width it is measured at.
  if ((watched == content_ && event->type() == QEvent::LayoutRequest) ||
      (watched == area_->viewport() && event->type() == QEvent::Resize)) {
    measure();
  }
  return QWidget::eventFilter(watched, event);
}

void ModalScroll::measure() {
  if (!content_ || !isVisible()) {
    return;
  }
  const double height = scrollNaturalHeight(content_, area_->viewport()->width());
  // Compared with the target, not the moving height, so the resizes a glide causes do not restart
  // it.
  if (measured_ == height) {
    return;
  }
  if (measured_) {
    height_.animateTo(height, Motion::resolved(follow, reduceMotion()));
  } else {
    height_.jumpTo(height); // the first measurement snaps
  }
  // Must be set before `onFrame`: without a measurement `currentHeight` still returns the cap.
  measured_ = height;
  onFrame();
}

void ModalScroll::onFrame() {
  const int now = pixels(currentHeight());
  // The glide moves in fractions; the layout is disturbed only when a whole pixel changes.
  if (now != announced_) {
    announced_ = now;
    updateGeometry();
  }
}

} // namespace vto
