#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>

#include <functional>
#include <limits>
#include <optional>

namespace vto {

// The column kind of one child of a `RowColumns` row.
struct RowColumn {
  enum class Kind { fixed, flex, trailing, reserved };

  Kind kind = Kind::fixed;
  // fixed: the width; flex: the width it starts at.
  double min = 0;
  // flex: the most it grows to (infinity for unbounded); trailing: the width it is offered,
  // none to let it take its own.
  std::optional<double> max;

  // Exactly `width` wide.
  static RowColumn fixed(double width) { return {Kind::fixed, width, std::nullopt}; }
  // Starts at `min` and grows toward `max` from the width left over.
  static RowColumn flex(double min, double max = std::numeric_limits<double>::infinity()) {
    return {Kind::flex, min, max};
  }
  // Measured at its own width (offered `max` when given) and stacked against the right edge.
  static RowColumn trailing(std::optional<double> max = std::nullopt) {
    return {Kind::trailing, 0, max};
  }
  // Placed in the reserved slot at the right end, with the slot's width.
  static RowColumn reserved() { return {Kind::reserved, 0, std::nullopt}; }

  friend bool operator==(const RowColumn &, const RowColumn &) = default;
};

// Gives a child of a `RowColumns` row its column kind. A child that is given none is a
// zero-width fixed column.
void rowColumn(QWidget *widget, const RowColumn &column);
// The column kind a child carries.
RowColumn rowColumnOf(const QWidget *widget);

// A one-row layout for row cells: fixed and flexible columns from the left, trailing columns
// stacked against the right edge and one reserved slot at the far right, `padding` in from
// both ends and `spacing` apart. The row takes exactly the size it is offered and asks for
// none: its owner gives it its width and height. Every child gets the row's height unless it
// stays smaller (its own height, centred), and overflows to the right when the fixed and
// minimum widths do not fit; nothing shrinks.
class RowColumns final : public QLayout {
  Q_OBJECT

public:
  // Where one child goes along the row.
  struct Span {
    double x = 0;
    double width = 0;

    friend bool operator==(const Span &, const Span &) = default;
  };

  // The horizontal place of each child, in order, within `left`…`right`. `measure(i, max)`
  // is the width trailing child i takes when offered `max` (none: its own width).
  static QList<Span> place(const QList<RowColumn> &columns,
                           const std::function<double(qsizetype, std::optional<double>)> &measure,
                           double left, double right, double spacing, double padding,
                           double reserve);

  RowColumns(double spacing, double padding, double reserve, QWidget *parent = nullptr);
  ~RowColumns() override;

  double columnSpacing() const { return spacing_; }
  double padding() const { return padding_; }
  double reserve() const { return reserve_; }

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(items_.size()); }
  Qt::Orientations expandingDirections() const override;
  QSize sizeHint() const override { return {0, 0}; }
  QSize minimumSize() const override { return {0, 0}; }
  void setGeometry(const QRect &rect) override;

private:
  QList<QLayoutItem *> items_;
  double spacing_;
  double padding_;
  double reserve_;
};

} // namespace vto
