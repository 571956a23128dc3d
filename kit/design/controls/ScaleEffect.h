#pragma once

#include <QGraphicsEffect>

#include <functional>

class QWidget;

namespace vto {

// Draws a widget, children and all, scaled about its centre by `scale()`, for a card that
// grows a little while hovered. Its bounds hold the largest scale, `maxScale`, so that they
// never change as the widget grows; at 1 or below the widget draws as it is.
class ScaleEffect final : public QGraphicsEffect {
public:
  ScaleEffect(QWidget *widget, double maxScale, std::function<double()> scale);

protected:
  QRectF boundingRectFor(const QRectF &rect) const override;
  void draw(QPainter *painter) override;

private:
  double maxScale_;
  std::function<double()> scale_;
};

} // namespace vto
