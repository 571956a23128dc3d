#pragma once

#include "design/controls/ControlHooks.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

namespace vto {

class AnimatedValue;
class Overlays;

// Draws the model's tooltip: a bubble beside its anchor on the preferred side (or once the
// opposite one, `TipPlacer::side`), clamped inside the layer. A new tooltip comes in over
// 0.17 s (a plain fade over 0.12 s with reduce motion on) and a hidden one vanishes at once.
// The layer covers the host and never takes the mouse, so a bubble never stands in the way
// of what it explains.
class TooltipLayer final : public QWidget {
  Q_OBJECT

public:
  explicit TooltipLayer(Overlays &overlays, QWidget *parent = nullptr);
  ~TooltipLayer() override;

  // The side the shown bubble took, and where it stands in the layer; none without a tooltip.
  std::optional<TooltipPlacement> shownSide() const;
  QRectF bubbleFrame() const { return bubble_; }
  // How far the shown bubble has come in, 0 to 1.
  double presence() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void follow();
  void place();

  QPointer<Overlays> overlays_;
  std::optional<QUuid> id_;
  TooltipPlacement side_ = TooltipPlacement::top;
  QRectF bubble_;
  // The bubble drawn once, shadows and tail included, for its entrance.
  QPixmap picture_;
  std::unique_ptr<AnimatedValue> presence_;
};

} // namespace vto
