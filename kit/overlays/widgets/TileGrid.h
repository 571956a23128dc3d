#pragma once

#include <QLayout>
#include <QList>

#include <functional>

namespace vto {

// Equal columns that wrap into rows, for rows of KPI cards and galleries of cards. The column
// count follows the width: as many columns of at least `minWidth` as fit, up to `maxColumns`;
// with `even`, only a count that divides the number of cards, so every row is full. Every
// card of a row gets the row's height, that of the tallest card at the column width.
class TileGrid final : public QLayout {
  Q_OBJECT

public:
  // The result of measuring: the column count, each row's height (top row first) and the
  // width of every column.
  struct Measure {
    int columns = 1;
    QList<double> rowHeights;
    double columnWidth = 0;

    friend bool operator==(const Measure &, const Measure &) = default;
  };

  // The column count for `count` cards in `width`: always at least 1. A fit that is not a
  // finite number within the range of a 64-bit integer (an infinite width, minWidth + spacing
  // of 0) counts as room for `maxColumns`.
  static int columnCount(qsizetype count, int maxColumns, bool even, double width, double minWidth,
                         double spacing);
  // Measures `count` cards in `width`; `heightOf(index, columnWidth)` is how tall card `index`
  // wants to be at that width.
  static Measure measure(qsizetype count, const std::function<double(qsizetype, double)> &heightOf,
                         int maxColumns, bool even, double width, double minWidth, double spacing);

  TileGrid(int maxColumns, double minWidth, double spacing, bool even, QWidget *parent = nullptr);
  ~TileGrid() override;

  int maxColumns() const { return maxColumns_; }
  double minWidth() const { return minWidth_; }
  double gridSpacing() const { return spacing_; }
  bool even() const { return even_; }

  // The width the grid asks for when none is offered: every column at its narrowest.
  double naturalWidth() const;

  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect &rect) override;

private:
  Measure measureAt(double width) const;
  double totalHeight(const Measure &measure) const;

  QList<QLayoutItem *> items_;
  int maxColumns_;
  double minWidth_;
  double spacing_;
  bool even_;
};

} // namespace vto
