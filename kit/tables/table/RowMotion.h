#pragma once

#include "design/foundation/FrameClock.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QWidget;

namespace vto {

// Runs the moving pieces of a list's rows (a pulsing dot) on the app's frame clock: each
// frame repaints only their areas in the rows in view, those of one column together as one
// strip. It holds a subscription to the clock
// only while such an area is in view and motion is not reduced, so a list without one makes
// no wake-ups; the clock itself sleeps while the list is hidden or its window minimised.
class RowMotion final : public QObject {
  Q_OBJECT

public:
  // `areas` lists the moving areas in view, in `viewport`'s coordinates.
  RowMotion(QWidget *viewport, std::function<std::vector<QRect>()> areas);
  ~RowMotion() override;

  // The rows in view, or what they show, changed: starts or stops the frames.
  void check();
  // The rows moved: starts the frames if a moving area came into view. While they run, the
  // next frame looks again and stops them when none is left.
  void poke();
  bool isRunning() const { return subscription_.isActive(); }

private:
  void frame();
  void reduceMotionChanged();

  QPointer<QWidget> viewport_;
  std::function<std::vector<QRect>()> areas_;
  FrameClock::Subscription subscription_;
  std::vector<QRect> shown_;
};

} // namespace vto
