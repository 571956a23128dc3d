#pragma once

#include "design/foundation/Motion.h"
#include "overlays/widgets/Tween.h"

#include <QGraphicsEffect>

#include <optional>

namespace vto {

// The fade, rise and sharpening of the sign-in column as the screen comes on screen: from
// nothing, 10 lower and blurred by 6, to the column as it draws itself.
class SignInEntrance final : public QGraphicsEffect {
public:
  explicit SignInEntrance(QWidget *column);

  void start(std::optional<Animation> animation) { tween_.start(animation); }
  // 0 hidden, 1 in place.
  double progress() const { return tween_.isStarted() ? tween_.value() : 0; }
  bool isDone() const { return tween_.isStarted() && !tween_.isRunning(); }

protected:
  QRectF boundingRectFor(const QRectF &rect) const override;
  void draw(QPainter *painter) override;

private:
  Tween tween_;
};

} // namespace vto
