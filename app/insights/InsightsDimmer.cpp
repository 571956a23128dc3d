/*
 * Fades a block of content through one opacity effect: `setDimmed` gives the eased value its
 * target, and each paint copies the value of that moment into the effect.
 */
#include "insights/InsightsDimmer.h"

#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace vto {

InsightsDimmer::InsightsDimmer(QWidget *content, double dimmedOpacity)
    : effect_(new QGraphicsOpacityEffect(content)), dimmedOpacity_(dimmedOpacity) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
  effect_->setOpacity(1);
  effect_->setEnabled(false);
  content->setGraphicsEffect(effect_);
  dim_.setOwner(this);
}

void InsightsDimmer::setDimmed(bool dimmed) {
  dim_.animateTo(dimmed ? dimmedOpacity_ : 1, Motion::resolved(Motion::standard, reduceMotion()));
  apply();
  update();
}

double InsightsDimmer::opacity() const {
  // A disabled effect does not touch the drawing, so the block shows at 1 whatever the effect
  // holds.
  return effect_->isEnabled() ? effect_->opacity() : 1;
}

void InsightsDimmer::paintEvent(QPaintEvent *) {
  apply();
}

void InsightsDimmer::apply() {
  const double value = dim_.value();
  if (effect_->opacity() != value) {
    effect_->setOpacity(value);
  }
  effect_->setEnabled(value < 1);
}

} // namespace vto
