#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace vto {

// A column's width rule: exactly `value` wide, or flexible, taking the free width and never
// narrower than `value`.
struct ColumnWidth {
  enum class Kind { fixed, flex };

  Kind kind = Kind::fixed;
  double value = 0;

  static constexpr ColumnWidth fixed(double width) { return {Kind::fixed, width}; }
  static constexpr ColumnWidth flex(double min) { return {Kind::flex, min}; }

  bool isFixed() const { return kind == Kind::fixed; }
  // The fixed width, or the flexible minimum: tables add these up.
  double base() const { return value; }
  // The frame the rule gives a header cell, a data cell or a placeholder: a fixed column is
  // exactly its width; a flexible one has a minimum and no maximum.
  double minWidth() const { return value; }
  std::optional<double> maxWidth() const {
    return kind == Kind::fixed ? std::optional(value) : std::nullopt;
  }

  friend constexpr bool operator==(const ColumnWidth &, const ColumnWidth &) = default;
};

// What a table knows of one column when it lays its columns out: the width rule, how wide its
// content is at its natural size (header and cells, side insets included; 0 when unknown), and
// for a column that may be left out when the table is too narrow, its place in that order (the
// highest goes first).
struct ColumnDemand {
  ColumnWidth width;
  double content = 0;
  std::optional<int> leaveOut;

  // The least the column keeps when another's content is cut: a fixed column wider than
  // anything it shows may lend what it does not use; a flexible one keeps its minimum.
  double floor() const;
  // How much more than its rule gives it the content needs to be shown whole.
  double cut() const;

  friend constexpr bool operator==(const ColumnDemand &, const ColumnDemand &) = default;
};

// How a table's columns sit in the width it is offered.
struct ColumnPlan {
  std::vector<double> widths; // each column's width; 0 for one left out
  std::vector<bool> left;     // the columns left out
  double width = 0;           // the row's width, with the actions column
  bool atMinimum = false;     // at its minimum width: it scrolls sideways and rows draw only the
                              // columns near the visible band

  friend bool operator==(const ColumnPlan &, const ColumnPlan &) = default;
};

// A half-open run of column indexes.
struct ColumnRange {
  int lower = 0;
  int upper = 0;

  int count() const { return upper - lower; }
  friend constexpr bool operator==(const ColumnRange &, const ColumnRange &) = default;
};

// The measures and width rules of the table: all in logical pixels.
namespace TableMetrics {

inline constexpr double headerHeight = 32;
inline constexpr double actionsWidth = 56;
// Rows without a fixed height are at least this tall, and placeholders and the height of a
// table that follows its content count with it.
inline constexpr double naturalRowHeight = 36;
inline constexpr double emptyPadding = 16;
inline constexpr int contentRowCap = 12;
inline constexpr int placeholderCap = 40;
// Fixed columns at least this wide share the spare width of a table without flexible columns.
inline constexpr double stretchFrom = 80;
// Columns this far outside the visible band are still drawn while the table scrolls sideways.
inline constexpr double bandMargin = 90;
// Widths closer than this count as equal.
inline constexpr double tolerance = 0.5;
inline constexpr double cardRadius = 16;
inline constexpr double cellInset = 16;
// A column's title may reach into the cell's inset on the side away from its alignment, up to
// this far from the column's edge: cells hold their content to the aligned side.
inline constexpr double titleGap = 4;

// Taller rows are drawn this tall, so that heights in pixels stay countable.
inline constexpr double maxRowHeight = 10'000;

// A row height counts only when it is a positive finite number: nothing divides by it
// otherwise.
std::optional<double> validRowHeight(std::optional<double> height);

// The functions below take whether the rows have actions and, last, the actions column's width.

// The sum of the columns' base widths, with the row-actions column when there is one.
double minimumWidth(const std::vector<ColumnWidth> &columns, bool actions,
                    double slot = actionsWidth);
// The sum of the fixed columns of `stretchFrom` or more.
double stretchableWidth(const std::vector<ColumnWidth> &columns);
// The width the header, rows and placeholders are laid out at: the offered width, never
// below the minimum.
double contentWidth(const std::vector<ColumnWidth> &columns, bool actions, double offered,
                    double slot = actionsWidth);
// The columns fitted to `width`: without a flexible column, the wide fixed columns share the
// spare width in proportion to their widths.
std::vector<ColumnWidth> fittedColumns(const std::vector<ColumnWidth> &columns, bool actions,
                                       double width, double slot = actionsWidth);
// The columns' base widths while the table sits at its minimum width (when it can scroll
// sideways); none otherwise.
std::optional<std::vector<double>> columnSpans(const std::vector<ColumnWidth> &columns,
                                               bool actions, double width,
                                               double slot = actionsWidth);
// Each fitted column's width in a row `width` wide: flexible columns share the free width.
std::vector<double> columnFrames(const std::vector<ColumnWidth> &fitted, bool actions, double width,
                                 double slot = actionsWidth);
// The columns to draw while the table scrolls sideways: those within `bandMargin` of the
// visible band; all of them when none is. None when the table is wider than its minimum or
// nothing is visible.
std::optional<ColumnRange> shownColumns(const std::vector<ColumnWidth> &columns, bool actions,
                                        double offset, double viewport, double width,
                                        double slot = actionsWidth);
// The columns laid out in `offered` points. When their own widths do not fit, optional columns
// are left out, highest first; when they still do not, the table sits at its minimum width and
// scrolls sideways. Spare width goes first to columns whose content is cut, smallest need
// first, and fixed columns wider than what they show lend their unused width to them; what is
// left goes as the width rules say (to the flexible columns, or shared by the wide fixed ones).
// Fixed columns are served before flexible ones, which are made to take what is left and cut
// their texts. Without content widths, or with nothing cut, this is the plain rule above.
ColumnPlan plan(const std::vector<ColumnDemand> &columns, bool actions, double offered,
                double slot = actionsWidth);
// The columns to draw while the table scrolls sideways, for columns of widths `spans`.
std::optional<ColumnRange> shownColumns(const std::vector<double> &spans, double offset,
                                        double viewport);
// The height of a table that follows its content: 3 rows while the rows are absent, 4 when
// there are none, otherwise the rows up to 12, under the header.
double fixedHeight(std::optional<double> rowHeight, std::optional<qsizetype> rows);
// How many placeholder rows fill `offered` pixels: one more than fit whole, at most 40.
int placeholderCount(double offered, std::optional<double> rowHeight);

} // namespace TableMetrics

} // namespace vto
