#pragma once

#include "design/foundation/Tokens.h"

#include <QWidget>

namespace vto {

class RepeatingAnimation;

// The one spinner: a faint circular track with an arc that turns and stretches. Under reduce
// motion it stands still, showing 31 % of the circle from the top, clockwise. It lets clicks
// through to what lies beneath.
class LoadingRing final : public QWidget {
  Q_OBJECT

public:
  explicit LoadingRing(double size, const ThemedColor &color, QWidget *parent = nullptr);

  ThemedColor color() const { return color_; }
  void setColor(const ThemedColor &color);
  // Turning: shown, and motion not reduced.
  bool isSpinning() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double size_;
  ThemedColor color_;
  RepeatingAnimation *spin_;
};

} // namespace vto
