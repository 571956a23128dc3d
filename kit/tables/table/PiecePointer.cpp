/*
 * Maps pointer positions to marked pieces through the row's own paint data and keeps two states,
 * the hovered piece and the pressed one. Moves, leaving, scrolling and row changes end in hover(),
 * which swaps the hovered piece, then notifies the host, sets the pointer shape and updates the
 * tooltip. A press is remembered until its release, which looks the piece up again and clicks only
 * on a match. The surface is asked for at each use and may be null.
 */
#include "tables/table/PiecePointer.h"

#include "overlays/menus/TooltipAnchor.h"
#include "tables/table/RowSurface.h"

#include <QCursor>
#include <QWidget>

namespace vto {

PiecePointer::PiecePointer(Host host) : host_(std::move(host)) {}

PiecePointer::~PiecePointer() {
  delete tip_.data();
}

std::optional<PieceHit> PiecePointer::hitAt(QPoint point) const {
  RowSurface *surface = host_.surface ? host_.surface() : nullptr;
  if (surface == nullptr) {
    return std::nullopt;
  }
  const std::optional<int> row = surface->rowAtPoint(point);
  if (!row) {
    return std::nullopt;
  }
  const auto *paint = dynamic_cast<const TableRowPaint *>(surface->rowPaint(*row));
  if (paint == nullptr) {
    return std::nullopt; // not drawn yet: the row stands alone
  }
  const QPointF origin = surface->rowRect(*row).topLeft();
  const QPointF inRow = QPointF(point) - origin;
  const PlacedTarget *placed = paint->targetAt(inRow);
  if (placed == nullptr) {
    return std::nullopt;
  }
  PieceHit hit;
  hit.row = *row;
  hit.key = host_.key(*row);
  hit.columnIndex = placed->column;
  hit.column = host_.columnId(placed->column);
  hit.piece = placed->piece;
  hit.id = placed->target.id;
  // For a row at (0, 80) and a piece at (100, 8) inside it, the point (112, 95) is (112, 15) in
  // the row and (12, 7) in the piece, whose bounds start at (100, 88) in the viewport.
  hit.at = inRow - placed->bounds.topLeft();
  hit.bounds = placed->bounds.translated(origin);
  hit.target = placed->target;
  return hit;
}

void PiecePointer::moved(QPoint point) {
  hover(hitAt(point));
}

bool PiecePointer::pressed(QPoint point) {
  std::optional<PieceHit> hit = hitAt(point);
  // A piece that is no click target leaves the press to the row, and any earlier press is
  // forgotten.
  pressed_ = hit && hit->target.isClickTarget() ? hit : std::nullopt;
  return pressed_.has_value();
}

bool PiecePointer::released(QPoint point, Qt::KeyboardModifiers modifiers) {
  // Cleared before the callback runs, so one press gives at most one click.
  const std::optional<PieceHit> pressed = std::exchange(pressed_, std::nullopt);
  if (!pressed) {
    return false;
  }
  // Released off the piece it was pressed on: nothing, as for a button.
  const std::optional<PieceHit> hit = hitAt(point);
  // samePiece() ignores the id, so it is compared separately: a target replaced under the pointer
  // between press and release is not clicked.
  if (hit && hit->samePiece(*pressed) && hit->id == pressed->id && host_.clicked) {
    host_.clicked(*hit, modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
  }
  // Still true when the pointer slid off the piece, since the press had been taken from the row.
  return true;
}

void PiecePointer::left() {
  pressed_.reset();
  hover(std::nullopt);
}

void PiecePointer::drop() {
  // Reset directly, because hover() would notify the host and could touch the viewport.
  pressed_.reset();
  hovered_.reset();
  delete tip_.data();
}

void PiecePointer::follow() {
  RowSurface *surface = host_.surface ? host_.surface() : nullptr;
  QWidget *viewport = surface != nullptr ? surface->rowsViewport() : nullptr;
  if (viewport == nullptr || !viewport->isVisible()) {
    hover(std::nullopt);
    return;
  }
  const QPoint at = viewport->mapFromGlobal(QCursor::pos());
  hover(viewport->rect().contains(at) ? hitAt(at) : std::nullopt);
  // The rows set their own pointer shape when they change; a hovered piece keeps its own.
  if (hovered_ && hovered_->target.cursor) {
    applyPointer(viewport, *hovered_->target.cursor);
  }
}

void PiecePointer::scrolled() {
  if (tip_) {
    tip_->hide();
  }
  hover(std::nullopt);
}

void PiecePointer::hover(std::optional<PieceHit> hit) {
  const std::optional<PieceHit> old = std::exchange(hovered_, std::move(hit));
  // The second test runs only when both or neither are set, so a set old value means hovered_ can
  // be dereferenced.
  if (host_.hoverChanged &&
      (old.has_value() != hovered_.has_value() || (old && !old->samePiece(*hovered_)))) {
    host_.hoverChanged();
  }
  RowSurface *surface = host_.surface ? host_.surface() : nullptr;
  QWidget *viewport = surface != nullptr ? surface->rowsViewport() : nullptr;
  const bool hadOwn = old && old->target.cursor;
  const bool hasOwn = hovered_ && hovered_->target.cursor;
  if (viewport != nullptr && (hadOwn || hasOwn)) {
    const VtoCursor rows = host_.rowCursor ? host_.rowCursor() : VtoCursor::arrow;
    const VtoCursor was = hadOwn ? *old->target.cursor : rows;
    const VtoCursor now = hasOwn ? *hovered_->target.cursor : rows;
    // Compared by shape, so moving between two pieces with the same cursor sets nothing.
    if (was != now) {
      applyPointer(viewport, now);
    }
  }
  const QString oldTip = old ? old->target.tooltip : QString();
  const QString newTip = hovered_ ? hovered_->target.tooltip : QString();
  if (newTip.isEmpty()) {
    if (!oldTip.isEmpty() && tip_) {
      tip_->hide();
    }
    return;
  }
  // The same piece saying the same thing where it was: the bubble stays as it is.
  if (old && old->samePiece(*hovered_) && oldTip == newTip && old->bounds == hovered_->bounds &&
      tip_ && tip_->isShown()) {
    return;
  }
  // A tooltip text that is not empty can only come from hovered_, so it is set here.
  showTip(*hovered_);
}

void PiecePointer::showTip(const PieceHit &hit) {
  RowSurface *surface = host_.surface ? host_.surface() : nullptr;
  QWidget *viewport = surface != nullptr ? surface->rowsViewport() : nullptr;
  if (viewport == nullptr) {
    return;
  }
  // The anchor is tied to one viewport; it is rebuilt when the surface offers another or when the
  // old anchor has been destroyed.
  if (tipWidget_ != viewport || !tip_) {
    delete tip_.data();
    tip_ = new TooltipAnchor(viewport);
    tipWidget_ = viewport;
  }
  tip_->show(hit.target.tooltip, hit.bounds, hit.target.placement);
}

} // namespace vto
