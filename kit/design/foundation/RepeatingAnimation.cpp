/*
 * Starts and stops a widget's frame clock subscription from two inputs, the wanted flag and the
 * reduced motion setting, which both lead to refresh(). A show event only restarts the elapsed
 * time.
 */
#include "design/foundation/RepeatingAnimation.h"

#include "design/foundation/ThemeEnvironment.h"

#include <QEvent>
#include <QWidget>

namespace vto {

RepeatingAnimation::RepeatingAnimation(QWidget *owner) : QObject(owner), owner_(owner) {
  owner->installEventFilter(this);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::reduceMotionChanged, this,
          &RepeatingAnimation::refresh);
}

void RepeatingAnimation::setWanted(bool wanted) {
  if (wanted_ == wanted) {
    return;
  }
  wanted_ = wanted;
  refresh();
}

bool RepeatingAnimation::isRunning() const {
  return wanted_ && !reduceMotion();
}

double RepeatingAnimation::elapsed() const {
  return FrameClock::shared().now() - startedAt_;
}

void RepeatingAnimation::refresh() {
  const bool run = isRunning();
  // A subscription already active is left alone, so refreshing a running animation does not
  // restart its time.
  if (run && !subscription_.isActive()) {
    startedAt_ = FrameClock::shared().now();
    subscription_ = FrameClock::shared().subscribe(owner_);
  } else if (!run) {
    subscription_.reset();
  }
  // Also needed on stopping, so the widget can paint itself at rest.
  owner_->update();
}

bool RepeatingAnimation::eventFilter(QObject *watched, QEvent *event) {
  if (watched == owner_ && event->type() == QEvent::Show) {
    startedAt_ = FrameClock::shared().now();
  }
  // The base filter returns false, so the widget still gets the event.
  return QObject::eventFilter(watched, event);
}

} // namespace vto
