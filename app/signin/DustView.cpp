/*
 * Draws a field of drifting motes over its area and lets mouse events through to what lies below.
 * The field is made and seeded by the first paint; after that, ticks of the shared frame clock
 * step it and repaint only where motes were or now are. While still, the view holds no clock
 * subscription.
 */
#include "signin/DustView.h"

#include <QPainter>
#include <QRegion>

namespace vto {

namespace {
constexpr double shortestFrame = 1.0 / 60;
// A frame that comes a hair early still counts: display timers jitter.
constexpr double dustFrameJitter = 0.002;
} // namespace

DustView::DustView(bool still, QWidget *parent) : QWidget(parent), still_(still) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &DustView::onFrame);
  if (!still_) {
    subscription_ = FrameClock::shared().subscribe(this, FrameClock::Repaint::itself);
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
    subscription_ = FrameClock::shared().subscribe(this, FrameClock::Repaint::itself);
  }
  update();
}

// The field is seeded for the view's size; a new size seeds it again.
void DustView::ensureField() {
  if (!field_) {
    field_ = std::make_unique<DustField>();
  }
  if (field_->motes().empty() || field_->size() != QSizeF(size())) {
    const double now = FrameClock::shared().now();
    field_->step(nullptr, still_, QSizeF(size()), now);
    frameTime_ = now;
  }
}

void DustView::onFrame() {
  // The signal stays connected while still, so the flag is checked here too; before the first
  // paint there is no field to step.
  if (still_ || !isVisible() || !field_) {
    return;
  }
  const double now = FrameClock::shared().now();
  // The threshold is about 14.7 ms: at 120 Hz a tick 8.3 ms after the last step is skipped and the
  // one at 16.7 ms is taken.
  if (frameTime_ && now - *frameTime_ < shortestFrame - dustFrameJitter) {
    return;
  }
  frameTime_ = now;
  // Taken before the step, so that the motes' old places are erased along with the new ones being
  // drawn.
  QRegion dirty = field_->drawnArea();
  field_->step(nullptr, false, QSizeF(size()), now);
  dirty += field_->drawnArea();
  update(dirty);
}

void DustView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  update();
}

void DustView::paintEvent(QPaintEvent *) {
  ensureField();
  QPainter painter(this);
  field_->draw(painter, frameTime_.value_or(FrameClock::shared().now()));
}

} // namespace vto
