/*
 * Drives a DustField from the shared frame clock and paints it. The first paint creates and seeds
 * the field; from then on onFrame() steps it at most once per frame number and requests a repaint
 * of the changed area, which paintEvent() draws at the stored frame time.
 */
#include "overlays/widgets/DustView.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

namespace vto {

qint64 DustView::frameOf(double now) {
  return qint64(std::floor(now * frameRate));
}

DustView::DustView(bool still, QWidget *parent) : QWidget(parent), still_(still) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &DustView::onFrame);
  if (!still_) {
    subscription_ = FrameClock::shared().subscribe(this, FrameClock::Repaint::itself, frameRate);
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
    subscription_ = FrameClock::shared().subscribe(this, FrameClock::Repaint::itself, frameRate);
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
    frame_ = frameOf(now);
  }
}

void DustView::onFrame() {
  // The signal stays connected when the subscription is dropped, so a still view has to turn it
  // away here.
  if (still_ || !isVisible() || !field_) {
    return;
  }
  const double now = FrameClock::shared().now();
  const qint64 frame = frameOf(now);
  if (frame_ && frame == *frame_) {
    return;
  }
  frame_ = frame;
  frameTime_ = now;
  // Where motes were, as they were drawn; then where they are, under what covers them now.
  QRegion dirty = field_->drawnArea();
  if (coverage_) {
    field_->setCovered(coverage_());
  }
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
  // Using the stored time keeps the twinkle in step with the motes' positions, so a repaint
  // between frames draws the same picture.
  field_->draw(painter, frameTime_.value_or(FrameClock::shared().now()));
}

} // namespace vto
