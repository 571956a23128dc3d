#pragma once

#include "design/foundation/FrameClock.h"

#include <QObject>

class QWidget;

namespace vto {

// Keeps a widget on the shared frame clock for a repeating animation (a spinner, a pulse, a
// shimmer) while the widget wants one and motion is not reduced. It remembers when the
// animation last started: on each show and each time it starts running again.
class RepeatingAnimation final : public QObject {
  Q_OBJECT

public:
  explicit RepeatingAnimation(QWidget *owner);

  void setWanted(bool wanted);
  bool isWanted() const { return wanted_; }
  // Wanted, and motion is not reduced.
  bool isRunning() const;
  // Seconds on the frame clock since the animation last started.
  double elapsed() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void refresh();

  QWidget *owner_;
  bool wanted_ = false;
  double startedAt_ = 0;
  FrameClock::Subscription subscription_;
};

} // namespace vto
