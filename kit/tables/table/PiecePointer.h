#pragma once

#include "design/controls/ControlHooks.h"
#include "tables/table/TableCell.h"

#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vto {

class RowSurface;
class TooltipAnchor;

// Where a pointer position falls among the marked pieces of a table's rows.
struct PieceHit {
  int row = -1;         // the row's place in the display order
  QString key;          // the row's key
  QString column;       // the column's id
  int columnIndex = -1; // the column's place
  int piece = -1;       // the piece's place in its cell
  QString id;           // the click target's id; empty for a piece that only explains itself
  QPointF at;           // the point inside the piece
  QRectF bounds;        // the piece, in the rows' viewport
  PieceTarget target;

  // The same piece of the same row.
  bool samePiece(const PieceHit &other) const {
    return key == other.key && columnIndex == other.columnIndex && piece == other.piece;
  }
};

// The pointer over the marked pieces of a table's rows: it maps positions onto them with the
// layout their rows were painted with, shows the hovered piece's pointer shape and tooltip, and
// turns a press and release on one click target into a piece click. Everything else is left to
// the rows (the row's hover and click).
class PiecePointer {
public:
  struct Host {
    std::function<RowSurface *()> surface;
    std::function<QString(int row)> key;
    std::function<QString(int column)> columnId;
    // The pointer shape of the rows outside any piece that has its own.
    std::function<VtoCursor()> rowCursor;
    std::function<void(const PieceHit &hit, Qt::KeyboardModifiers modifiers)> clicked;
    // The pointer came onto another marked piece, or off every one.
    std::function<void()> hoverChanged;
  };

  explicit PiecePointer(Host host);
  ~PiecePointer();

  // The marked piece at `point` in the rows' viewport, if any.
  std::optional<PieceHit> hitAt(QPoint point) const;
  const std::optional<PieceHit> &hovered() const { return hovered_; }

  // The pointer moved to `point` over the rows.
  void moved(QPoint point);
  // A left press at `point`: true when a click target took it from the row.
  bool pressed(QPoint point);
  // The release after it: true when it belonged to a click target.
  bool released(QPoint point, Qt::KeyboardModifiers modifiers);
  // The pointer left the rows, or they went from the screen.
  void left();
  // The view of the rows goes: its tooltip with it; nothing else is asked of it.
  void drop();
  // The rows moved or changed under a still pointer: the piece under it is looked up again,
  // and its tooltip follows what the row shows now.
  void follow();
  // The rows scroll: the tooltip goes until the pointer rests again.
  void scrolled();

private:
  void hover(std::optional<PieceHit> hit);
  void showTip(const PieceHit &hit);

  Host host_;
  std::optional<PieceHit> hovered_;
  std::optional<PieceHit> pressed_;
  QPointer<QWidget> tipWidget_;
  QPointer<TooltipAnchor> tip_;
};

} // namespace vto
