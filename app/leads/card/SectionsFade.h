#pragma once

#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QWidget>

namespace vto {

// A picture of the sections as they were, fading out over the new ones while they glide in.
class SectionsFade final : public QWidget {
  Q_OBJECT

public:
  SectionsFade(QPixmap picture, QWidget *parent);
  bool isFading() const { return fade_.isRunning(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap picture_;
  Tween fade_;
};

} // namespace vto
