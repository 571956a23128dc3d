#pragma once

#include "design/foundation/Tokens.h"
#include "tables/table/VtoSort.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace vto {

// The clickable title of a sortable column: the title and an arrow (the up-down chevrons
// while the table is sorted by another column), the arrow before the title in `end` columns.
// Muted, with a faint arrow, unless the column is sorted or hovered.
struct SortHeader {
  QString title;
  bool end = false;
  std::optional<bool> ascending;
  bool hovered = false;

  // The title and arrow, at their natural width, aligned in `cell` (the header cell less its
  // side insets): the area that takes clicks.
  QRectF labelRect(const QRectF &cell) const;
  // The title and arrow at their natural width.
  double naturalWidth() const;
  void paint(QPainter &painter, const QRectF &cell, ColorScheme scheme) const;
};

// How the columns of a table sit in a row: what its header, placeholder and skeleton rows are
// laid out by, the same as its data rows.
struct ColumnStrip {
  std::vector<double> widths;
  std::vector<ColumnAlign> aligns;
  std::vector<double> skeletons; // each column's placeholder share
  double width = 0;              // the whole row
  bool actions = false;

  friend bool operator==(const ColumnStrip &, const ColumnStrip &) = default;

  // The inside of column `index` (less the side insets) in a row at `row`.
  QRectF cellRect(int index, const QRectF &row) const;
  // Where column `index`'s title may stand: its inside, and the inset on the side away from its
  // alignment but `TableMetrics::titleGap`.
  QRectF titleRect(int index, const QRectF &row) const;
};

namespace TablePainters {

// The header row's fill and the line under it.
void headerBackground(QPainter &painter, const QRectF &row, ColorScheme scheme);
// The natural width of a plain column title.
double titleWidth(const QString &title);
// A plain column title: the label style in the muted colour.
void headerTitle(QPainter &painter, const QRectF &cell, const QString &title, ColumnAlign align,
                 ColorScheme scheme);
// A row of loading bars for the list while the first page loads; the highlight sweeps across
// at `now` when `shimmer` is set.
void skeletonRow(QPainter &painter, const QRectF &row, const ColumnStrip &strip, ColorScheme scheme,
                 std::optional<double> shimmerNow);
// What a row of the tile list looks like before it is built: a faint bar per column.
void placeholderRow(QPainter &painter, const QRectF &row, const ColumnStrip &strip,
                    ColorScheme scheme);

} // namespace TablePainters

} // namespace vto
