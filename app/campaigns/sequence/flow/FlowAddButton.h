#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

namespace vto {

// The round "+" of an edge, on the line or just right of the wait pill. Only its circle
// takes clicks.
class FlowAddButton final : public VtoControl {
  Q_OBJECT

public:
  // The circle's diameter; the edge is as wide.
  static constexpr int side = 24;

  explicit FlowAddButton(QWidget *parent = nullptr);
  QSize sizeHint() const override;
  // Drawn at this opacity: the edge fades it in while hovered.
  void setShown(bool shown);
  double shownAmount() const { return shown_.value(); }

protected:
  bool hitButton(const QPoint &pos) const override;
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  AnimatedValue shown_{0};
};

} // namespace vto
