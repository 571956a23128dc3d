#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

namespace vto {

// A 6-pixel bar of a filled fraction on a faint track, as wide as it is given: the fill is in
// the brand colour, or the danger colour when something failed. A value outside 0 … 1 is drawn
// clamped; each change of the value glides over 0.44 s (at once under reduce motion).
class ProgressBar final : public QWidget {
  Q_OBJECT

public:
  explicit ProgressBar(double value = 0, bool danger = false, QWidget *parent = nullptr);

  double value() const { return value_; }
  void setValue(double value);
  bool danger() const { return danger_; }
  void setDanger(bool danger);

  // The fraction drawn now, 0 to 1, and the width of its fill.
  double shownFraction() const { return fill_.value(); }
  double fillWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double value_;
  bool danger_;
  AnimatedValue fill_;
};

} // namespace vto
