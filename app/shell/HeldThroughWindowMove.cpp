/*
 * Lays out one child widget from two corner positions: the one it was last fitted to and the
 * newest one seen. Geometry events place the child at once with the old fit, then start a delayed
 * task that adopts the newest corner and places again. Until the first show there is no fitted
 * corner, and the child fills the area.
 */
#include "shell/HeldThroughWindowMove.h"

#include "api/Clock.h"

#include <QPointer>

#include <cmath>

namespace vto {

HeldThroughWindowMove::HeldThroughWindowMove(Clock &clock, QWidget *parent)
    : QWidget(parent), clock_(clock) {}

HeldThroughWindowMove::~HeldThroughWindowMove() = default;

void HeldThroughWindowMove::setContent(QWidget *content) {
  if (content_ == content) {
    return;
  }
  delete content_;
  content_ = content;
  if (content_ != nullptr) {
    content_->setParent(this);
    place();
    content_->show();
  }
}

QPointF HeldThroughWindowMove::corner() const {
  return QPointF(mapTo(window(), QPoint(width(), height())));
}

void HeldThroughWindowMove::place() {
  if (content_ == nullptr) {
    return;
  }
  // The distance the corner has moved since the fit is taken off the current size: fitted at x
  // 800, now at 860 with a width of 860, the content stays 860 - 60 = 800 wide.
  const QPointF c = corner();
  const QPointF f = fitted_.value_or(c);
  auto room = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
  const double w = room(width() - (c.x() - f.x()));
  const double h = room(height() - (c.y() - f.y()));
  content_->setGeometry(0, 0, int(std::lround(w)), int(std::lround(h)));
}

void HeldThroughWindowMove::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!fitted_) {
    fitted_ = corner();
    latest_ = *fitted_;
    place();
  }
}

void HeldThroughWindowMove::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
  cornerMoved();
}

void HeldThroughWindowMove::moveEvent(QMoveEvent *event) {
  QWidget::moveEvent(event);
  place();
  cornerMoved();
}

void HeldThroughWindowMove::cornerMoved() {
  if (!fitted_) {
    return; // not on screen yet: the content takes the whole area
  }
  const QPointF c = corner();
  if (c == latest_) {
    return;
  }
  settle(c);
}

void HeldThroughWindowMove::settle(QPointF corner) {
  latest_ = corner;
  const auto now = clock_.uptime();
  const bool live = lastChange_ && now - *lastChange_ < liveGap;
  lastChange_ = now;
  std::chrono::milliseconds delay = settleDelay;
  if (live) {
    if (pending_.isRunning()) {
      return; // the waiting settle takes the newest corner
    }
    delay = liveDelay;
  }
  pending_ = TaskHandle::start([this, delay](CancelToken cancel) -> QCoro::Task<> {
    // The widget can be destroyed during the sleep, so self is tested before a member is touched
    // afterwards.
    QPointer self(this);
    if (!co_await clock_.sleep(delay, cancel) || !self) {
      co_return;
    }
    // Reading latest_ only now includes the moves made during the wait.
    fitted_ = latest_;
    place();
  });
}

} // namespace vto
