#include "signin/DustView.h"

#include <QPainter>

namespace vto {

namespace {
constexpr double shortestFrame = 1.0 / 60;
// A frame that comes a hair early still counts: display timers jitter.
constexpr double jitter = 0.002;
} // namespace

DustView::DustView(bool still, QWidget *parent) : QWidget(parent), still_(still) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  if (!still_) {
    subscription_ = FrameClock::shared().subscribe(this);
  }
}

void DustView::setStill(bool still) {
  if (still_ == still) {
    return;
  }
  still_ = still;
  if (still_) {
    subscription_.reset();
  } else {
    subscription_ = FrameClock::shared().subscribe(this);
  }
  update();
}

void DustView::paintEvent(QPaintEvent *) {
  if (!field_) {
    field_ = std::make_unique<DustField>();
  }
  const double now = FrameClock::shared().now();
  if (!frameTime_ || still_ || now - *frameTime_ >= shortestFrame - jitter) {
    frameTime_ = now;
  }
  QPainter painter(this);
  field_->step(&painter, still_, QSizeF(size()), *frameTime_);
}

} // namespace vto
