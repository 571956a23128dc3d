#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace vto {

// Holds a block of figures and fades it to `dimmedOpacity` while a reload runs over the
// figures on show, eased over the standard duration. The effect is off at full opacity so the
// block at rest draws as it would without it.
class InsightsDimmer final : public QWidget {
public:
  InsightsDimmer(QWidget *content, double dimmedOpacity);

  void setDimmed(bool dimmed);
  // The opacity drawn now.
  double opacity() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void apply();

  QGraphicsOpacityEffect *effect_;
  double dimmedOpacity_;
  AnimatedValue dim_{1};
};

} // namespace vto
