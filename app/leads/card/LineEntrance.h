#pragma once

#include "overlays/widgets/Tween.h"

#include <QGraphicsEffect>

namespace vto {

// The entry of a line that takes another's place: it fades in while growing from 0.98 of its
// size, anchored at the middle of its leading edge. At rest it draws the line as it is.
class LineEntrance final : public QGraphicsEffect {
  Q_OBJECT

public:
  static constexpr double startScale = 0.98;

  explicit LineEntrance(QWidget *line);
  // 0 hidden, 1 at rest.
  double progress() const { return tween_.isStarted() ? tween_.value() : 1; }

protected:
  void draw(QPainter *painter) override;

private:
  QWidget *line_;
  Tween tween_;
};

} // namespace vto
