#pragma once

#include "design/foundation/Tokens.h"

#include <QWidget>

class QPainter;

namespace vto {

// The drawn switch alone: a 36 × 20 capsule track with a 16-pixel round knob, on at the
// trailing end over the action colour, off at the leading end over the off track with its
// border. It only shows a value and takes no input; a view that contains it animates it.
class VtoSwitch final : public QWidget {
  Q_OBJECT

public:
  explicit VtoSwitch(bool isOn = false, QWidget *parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);

  // Paints a switch at `topLeft`; `on` runs from 0 (off) to 1 (on) while it moves.
  static void paint(QPainter &painter, const QPointF &topLeft, double on, ColorScheme scheme);
  static QSize switchSize();

  QSize sizeHint() const override { return switchSize(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool on_;
};

} // namespace vto
