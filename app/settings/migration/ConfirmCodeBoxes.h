#pragma once

#include "design/foundation/FrameClock.h"

#include <QWidget>

namespace vto {

class ConfirmStep;

// The six boxes of the confirmation step, over its hidden code field: each shows the step's
// digit at its place in the border colour the step gives it, a press anywhere on them focuses
// the field, and the row shakes on a spring.
class ConfirmCodeBoxes final : public QWidget {
public:
  explicit ConfirmCodeBoxes(ConfirmStep *step);

  // Moves the boxes toward `target` on the spring, from where they stand now.
  void shiftTo(double target);
  // How far the boxes stand to the right now: an underdamped spring released at rest from its
  // last start.
  double offset() const;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  ConfirmStep *step_;
  double from_ = 0;
  double target_ = 0;
  double startedAt_ = 0;
  FrameClock::Subscription frames_;
};

} // namespace vto
