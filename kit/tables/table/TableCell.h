#pragma once

#include "design/foundation/Palette.h"
#include "tables/table/TileCell.h"
#include "tables/table/VtoSort.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;
class QRectF;

namespace vto {

// Text in the cell's font (the small UI font unless a style is given), on one line, cut with
// an ellipsis when the column is too narrow.
struct CellText {
  QString text;
  ThemedColor color = Palette::textPrimary;
  std::optional<TypeSpec> type;

  friend bool operator==(const CellText &, const CellText &) = default;
};

// The primary name of a row: the UI font at `size`, semibold from 16 points and medium below,
// at 0.72 opacity that turns full while its row is hovered.
struct RowName {
  QString text;
  double size = 14;

  friend bool operator==(const RowName &, const RowName &) = default;
};

// A count with tabular digits, in the cell's font.
struct NumText {
  QString text;
  ThemedColor color = Palette::textPrimary;

  // The count with the locale's grouping and no fraction.
  NumText(qint64 value, ThemedColor color = Palette::textPrimary);
  // A text already formatted (a compact count, a dash for a missing value), unchanged.
  NumText(QString text, ThemedColor color = Palette::textPrimary);

  friend bool operator==(const NumText &, const NumText &) = default;
};

// Anything else a cell shows (a badge, a dot, an avatar): `paint` draws into a rectangle of
// `size`, with the row's lit flag. `key` names what it shows, so two pieces with the same key
// and size paint the same.
struct CellCustom {
  QString key;
  QSizeF size;
  std::function<void(QPainter &, const QRectF &, ColorScheme, bool lit)> paint;

  friend bool operator==(const CellCustom &a, const CellCustom &b) {
    return a.key == b.key && a.size == b.size;
  }
};

using CellPiece = std::variant<CellText, RowName, NumText, CellCustom>;

// What a column's cell builder paints into: the pieces of one cell, placed left to right
// with a small gap, aligned as the column is and centred vertically.
class CellBuilder {
public:
  void text(QString text, ThemedColor color = Palette::textPrimary) {
    pieces_.push_back(CellText{std::move(text), color, std::nullopt});
  }
  void text(QString text, const TypeSpec &type, ThemedColor color) {
    pieces_.push_back(CellText{std::move(text), color, type});
  }
  void rowName(QString text, double size = 14) {
    pieces_.push_back(RowName{std::move(text), size});
  }
  void num(qint64 value, ThemedColor color = Palette::textPrimary) {
    pieces_.push_back(NumText(value, color));
  }
  void num(QString text, ThemedColor color = Palette::textPrimary) {
    pieces_.push_back(NumText(std::move(text), color));
  }
  void add(CellPiece piece) { pieces_.push_back(std::move(piece)); }

  std::vector<CellPiece> take() { return std::exchange(pieces_, {}); }

private:
  std::vector<CellPiece> pieces_;
};

// How the cells of every row of a table sit: shared by all rows of one layout.
struct RowLayout {
  std::vector<double> widths; // each column's width, in order
  std::vector<ColumnAlign> aligns;
  int shownFrom = 0; // the columns drawn: [shownFrom, shownTo)
  int shownTo = 0;
  double width = 0;  // the row's width
  double height = 0; // the row's height; 0 for rows of natural height
  bool actions = false;

  double x(int column) const;

  friend bool operator==(const RowLayout &, const RowLayout &) = default;
};

// One row as the table draws it: its cells, column by column (empty for columns not drawn),
// and whether it is selected.
struct TableRow {
  std::shared_ptr<const RowLayout> layout;
  std::vector<std::vector<CellPiece>> cells;
  bool selected = false;

  // The height the row's content asks for, never below 36.
  double naturalHeight() const;

  friend bool operator==(const TableRow &a, const TableRow &b);
};

// A row and the line under it (none under the last row): what the table hands its tile list.
class TableCell final : public TileCell {
public:
  TableCell(TableRow row, bool last) : row_(std::move(row)), last_(last) {}

  const TableRow &row() const { return row_; }
  bool last() const { return last_; }

  bool equals(const TileCell &other) const override;
  std::unique_ptr<TilePaint> prepare(ColorScheme scheme) const override;

private:
  TableRow row_;
  bool last_ = false;
};

} // namespace vto
