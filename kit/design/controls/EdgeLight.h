#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QPointF>
#include <QWidget>

#include <optional>

namespace vto {

// A hover light for cards: the part of a card's border nearest to the pointer lights up. It
// lies over its card, takes no clicks, follows the pointer anywhere over the card (its content
// included) without lag, and fades in and out in 0.16 s as the pointer comes and goes.
class EdgeLight final : public QWidget {
  Q_OBJECT

public:
  EdgeLight(QWidget *surface, double radius);
  ~EdgeLight() override;

  // Where the light is centred, in the surface's coordinates; none once it has faded out.
  std::optional<QPointF> at() const;
  double opacity() const { return fade_.value(); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void pointerAt(const QPointF &point);
  void pointerLeft();
  void watchPointer(bool watch);
  void raiseOverOverlays();

  double radius_;
  std::optional<QPointF> at_;
  bool watchingPointer_ = false;
  AnimatedValue fade_;
};

// Gives a surface the edge light; returns it.
EdgeLight *vtoEdgeLight(QWidget *surface, double radius);

} // namespace vto
