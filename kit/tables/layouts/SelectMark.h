#pragma once

#include "design/foundation/Tokens.h"

#include <QWidget>

class QPainter;

namespace vto {

// The tick box of a table row: a 16-pixel rounded square centred in a 28-pixel frame, filled
// with the action colour and a check when on, faintly filled with a strong border when off.
// It only shows the value; `SelectBox` is the one that takes clicks.
class SelectMark final : public QWidget {
  Q_OBJECT

public:
  static constexpr double frame = 28;

  explicit SelectMark(bool isOn, QWidget *parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);

  static constexpr double box = 16;

  // Draws the mark centred in `frame`, `on` of the way from off (0) to on (1); rows that
  // paint their cells draw it this way. `side` is the box's edge; the check scales with it.
  static void paint(QPainter &painter, const QRectF &frame, double on, ColorScheme scheme,
                    double side = box);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool on_;
};

} // namespace vto
