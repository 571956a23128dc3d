#pragma once

#include "design/controls/ControlHooks.h"
#include "design/foundation/Palette.h"
#include "tables/table/TileCell.h"
#include "tables/table/VtoSort.h"

#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QPainter;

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
// and size paint the same. A piece that `fills` takes the room its cell has left, `size`
// being the least it needs (a bar across the cell over a line of text).
struct CellCustom {
  QString key;
  QSizeF size;
  std::function<void(QPainter &, const QRectF &, ColorScheme, bool lit)> paint;
  bool fills = false;

  friend bool operator==(const CellCustom &a, const CellCustom &b) {
    return a.key == b.key && a.size == b.size && a.fills == b.fills;
  }
};

using CellPiece = std::variant<CellText, RowName, NumText, CellCustom>;

// A status badge: a capsule in the tone's colours with a dot (unless `dot` is false) and a
// caption, the caption cut to the rectangle it is given. `key` names what it shows (see
// `CellCustom`).
CellCustom badgeCell(const QString &key, const QString &text, BadgeTone tone, bool dot = true);

// A running animation drawn over a piece, such as a status dot's pulse ring: `paint` draws
// the frame at `now` (seconds on the frame clock) for the piece standing in `piece`, within
// `area`, given relative to the piece's top left corner (it may reach past the piece), and
// leaves the painter as it found it. Only that area repaints on each frame. With reduced
// motion the piece is drawn still, without it. `key` names what it draws, so two motions with
// the same key and area draw the same.
struct PieceMotion {
  QString key;
  QRectF area;
  std::function<void(QPainter &, const QRectF &piece, ColorScheme, double now)> paint;
  // For a motion drawn from a set of frames: which one `paint` draws at `now`, two moments
  // with the same frame drawing the same. Rows alike then share one picture of each frame.
  // None for a motion that draws something new at every moment.
  std::function<int(double now)> frame;

  // The design kit's pulse ring around a dot of `diameter` centred at `centre` in the piece.
  static PieceMotion pulse(QPointF centre, double diameter, ThemedColor color);

  friend bool operator==(const PieceMotion &a, const PieceMotion &b) {
    return a.key == b.key && a.area == b.area;
  }
};

// The pulse ring around the dot of a `badgeCell` in `tone`, placed relative to the badge.
PieceMotion badgePulse(BadgeTone tone);

// What a piece answers besides painting, all optional:
// - a click target: a press and release on the piece go to the screen's handler with `id`
//   instead of being the row's click;
// - the pointer shape shown over the piece (none: the row's);
// - a tooltip, shown while the pointer rests on the piece;
// - `ticked`: the target changes data (a tick box); it can be reached and pressed with the
//   keyboard on the focused row, and assistive technology reads it as ticked or not, by
//   `name`; a click target with a `name` and no `ticked` is reached the same way and read as a
//   button;
// - a running animation.
struct PieceTarget {
  QString id;
  std::optional<VtoCursor> cursor;
  QString tooltip;
  TooltipPlacement placement = TooltipPlacement::bottom;
  std::optional<bool> ticked;
  QString name;
  std::optional<PieceMotion> motion;

  bool isClickTarget() const { return !id.isEmpty(); }

  friend bool operator==(const PieceTarget &, const PieceTarget &) = default;
};

// A marked piece of a row: which cell, which piece of it, and what it answers.
struct MarkedPiece {
  int column = 0;
  int piece = 0;
  PieceTarget target;

  friend bool operator==(const MarkedPiece &, const MarkedPiece &) = default;
};

// What a column's cell builder paints into: the pieces of one cell, placed left to right
// with a small gap, aligned as the column is and centred vertically. The marking calls act
// on the piece added last:
//
//   cell.add(progressPiece);
//   cell.tooltip(QStringLiteral("5 of 8 leads are through the sequence"));
class CellBuilder {
public:
  CellBuilder() = default;
  // `measuring`: only the pieces' natural widths are read, so the marks (targets, tooltips,
  // ticks, motion) are left out.
  explicit CellBuilder(bool measuring) : measuring_(measuring) {}

  bool measuring() const { return measuring_; }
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
  void add(CellCustom piece) {
    pieces_.emplace_back(std::in_place_type<CellCustom>, std::move(piece));
  }

  // Makes the last piece a click target with `id`, showing `cursor` under the pointer.
  void target(QString id, std::optional<VtoCursor> cursor = VtoCursor::link);
  // Shows `cursor` while the pointer is over the last piece.
  void cursor(VtoCursor cursor);
  // Gives the last piece a tooltip.
  void tooltip(QString text, TooltipPlacement placement = TooltipPlacement::bottom);
  // The same, its text made only when the mark is kept (not while measuring).
  void tooltip(const std::function<QString()> &text,
               TooltipPlacement placement = TooltipPlacement::bottom);
  // Makes the last piece a click target that changes data, ticked or not, named `name` for
  // assistive technology and reachable with the keyboard.
  void tick(QString id, bool ticked, QString name);
  // Names the last piece, a click target that is no tick box, for assistive technology: it
  // reads as a button by `name` and is reached and pressed with the keyboard on the focused row.
  void name(QString name);
  // Runs `motion` over the last piece.
  void animate(PieceMotion motion);

  std::vector<CellPiece> take() { return std::exchange(pieces_, {}); }
  // The marks, each with its piece's place in the cell.
  std::vector<MarkedPiece> takeMarks() { return std::exchange(marks_, {}); }

private:
  // The last piece's mark, made on first use; null before any piece.
  PieceTarget *lastMark();

  std::vector<CellPiece> pieces_;
  std::vector<MarkedPiece> marks_;
  bool measuring_ = false;
};

// How wide a cell's pieces are at their natural size, with the gaps between them (the side
// insets not counted).
double naturalWidth(const std::vector<CellPiece> &cell);

// How the cells of every row of a table sit: shared by all rows of one layout.
struct RowLayout {
  std::vector<double> widths; // each column's width, in order; 0 for a column left out
  std::vector<bool> left;     // the columns left out (none when empty)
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
// the marks of their pieces, and whether it is selected.
struct TableRow {
  std::shared_ptr<const RowLayout> layout;
  std::vector<std::vector<CellPiece>> cells;
  std::vector<MarkedPiece> marks;
  bool selected = false;

  // The height the row's content asks for, never below 36.
  double naturalHeight() const;

  friend bool operator==(const TableRow &a, const TableRow &b);
};

// A marked piece where the row's paint laid it out, in the row's coordinates.
struct PlacedTarget {
  QRectF bounds;
  int column = 0;
  int piece = 0;
  PieceTarget target;

  // The area its motion repaints, in the row's coordinates; empty without one.
  QRectF motionArea() const;
};

// A table row made ready to paint. Its marked pieces stay where the paint placed them, so that
// the table maps the pointer onto them with the very layout it drew.
class TableRowPaint final : public TilePaint {
public:
  TableRowPaint();
  ~TableRowPaint() override;

  void paint(QPainter &painter, const QRectF &row, bool lit, const QRect &exposed) const override;
  const std::vector<QRectF> &motionAreas() const override { return motionAreas_; }
  // Only a frame of the motions alone covers what it paints: with a picture of the strip.
  bool covers(const QRectF &row, const QRect &exposed) const override;

  const std::vector<PlacedTarget> &targets() const { return targets_; }
  // The marked piece under `point` (row coordinates), if any.
  const PlacedTarget *targetAt(QPointF point) const;

private:
  friend class TableCell;
  struct Ready;

  // Everything but the motions.
  // Pieces that lie wholly in `left` are left out.
  void paintStill(QPainter &painter, const QRectF &row, bool lit, const QRect &exposed,
                  const QRectF &left = QRectF()) const;
  // The strip of the row, its whole height, across its moving areas; empty without any.
  QRectF movingStrip(const QRectF &row) const;

  QColor selection_; // invalid when the row is not selected
  QColor hover_;
  QColor line_; // invalid under the last row
  std::vector<Ready> pieces_;
  std::vector<PlacedTarget> targets_;
  std::vector<QRectF> motionAreas_;
  std::pair<double, double> motionSpan_; // from the left of the moving areas to their right
  bool stillOpaque_ = false;             // the still strip's picture is made on an opaque card
  ColorScheme scheme_ = ColorScheme::light;
  // The still content of the moving strip, lit and not, made on the first frame that repaints
  // the strip alone: each later frame copies it and draws the motions over it.
  // Rows whose still strips are alike share one picture of each frame of their motions.
  struct SharedStrip;
  struct Still {
    QPixmap picture;
    QSizeF row;
    double dpr = 0;
    std::shared_ptr<SharedStrip> shared; // null when the row's motions are not shared
  };
  mutable std::array<Still, 2> still_;

  // The row's still strip as made once (and shared where it can be), for `painter`'s device.
  Still &stillFor(const QPainter &painter, const QRectF &strip, const QRectF &row, bool lit) const;
  // The rows' still strip with its motions drawn over it at `now`, as one picture; false when
  // it cannot stand for drawing them here (a painter that does more than place the picture).
  bool paintShared(QPainter &painter, const Still &still, const QRectF &strip, const QRectF &row,
                   double now) const;
  // The still strip's picture as every row alike shows it (the same pieces in the same places,
  // lit or not), made by the first of them; null where rows cannot share it.
  std::shared_ptr<SharedStrip> sharedStill(const QRectF &strip, const QRectF &row, bool lit,
                                           double dpr) const;
  // The still strip painted into a picture of its own.
  QPixmap stillPicture(const QRectF &strip, const QRectF &row, bool lit, double dpr) const;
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
