#pragma once

#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

#include <QList>
#include <QWidget>

namespace vto {

// A compact trend line of whole numbers over a faint fill, 40 high and as wide as it is
// given. The scale starts at 0, 4 above the bottom edge; negative values fall below that line
// unclipped. The first time it shows with two values or more, the line draws in from the left
// after a short pause; the fill is there from the start.
class Sparkline final : public QWidget {
  Q_OBJECT

public:
  Sparkline(QList<qint64> values, const ThemedColor &color, QWidget *parent = nullptr);

  // Where each value lies in a drawing area of `size`, oldest first; none for fewer than 2.
  static QList<QPointF> points(const QList<qint64> &values, const QSizeF &size);

  QList<qint64> values() const { return values_; }
  // New values redraw at once, without a new draw-in.
  void setValues(QList<qint64> values);
  void setColor(const ThemedColor &color);

  // How much of the line's length is drawn, 0 to 1.
  double drawn() const { return drawn_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void drawInOnce();

  QList<qint64> values_;
  ThemedColor color_;
  Tween drawn_;
};

} // namespace vto
