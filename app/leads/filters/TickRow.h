#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <optional>

class QPainter;

namespace vto {

// One ticked choice of a filter: the tick box, the label cut at its tail and, when there is
// one of at least 1, the number of leads at the right end. A click is `clicked()`.
class TickRow final : public VtoControl {
  Q_OBJECT

public:
  static constexpr double rowHeight = 28;
  static constexpr double padding = 6;
  static constexpr double gap = 10;
  static constexpr double radius = 6;
  static constexpr double box = 15;
  static constexpr double hoverFill = 0.04;

  TickRow(const QString &label, std::optional<qint64> count, bool on, QWidget *parent = nullptr);

  QString label() const { return label_; }
  bool isOn() const { return on_; }
  void setOn(bool on);
  // The count text shown; none for no count or one below 1.
  std::optional<QString> countText() const;
  // The label as drawn in the row's width now.
  QString shownLabel() const;

  QSize sizeHint() const override;

  // Draws one row into `row` as the widget does: lists that paint many rows in one widget
  // share the look. `on` runs from 0 (clear) to 1 (ticked).
  static void paint(QPainter &painter, const QRectF &row, const QString &label,
                    const std::optional<QString> &count, double on, bool hovered,
                    const QWidget *owner);
  static std::optional<QString> countText(std::optional<qint64> count);

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *event) override;

private:
  QRectF labelRect() const;

  QString label_;
  std::optional<qint64> count_;
  bool on_;
  AnimatedValue onLook_;
};

} // namespace vto
