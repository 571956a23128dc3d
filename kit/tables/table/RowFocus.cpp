/*
 * Keeps one keyboard focus on a table's rows and acts on the table through the `host_` callbacks.
 * The focused row is held by its key and its position looked up when needed, so the focus stays
 * with the row when others are inserted above it. A key sets `shown_` before it calls focus(), so
 * the repaints that focus() asks for already find the focus shown.
 */
#include "tables/table/RowFocus.h"

#include <QKeyEvent>

#include <algorithm>

namespace vto {

std::optional<qsizetype> RowFocus::index() const {
  return key_ ? host_.locate(*key_) : std::nullopt;
}

void RowFocus::focus(std::optional<qsizetype> row, std::optional<int> target) {
  const std::optional<QString> old = key_;
  key_ = row ? std::optional(host_.key(*row)) : std::nullopt;
  target_ = row ? target : std::nullopt;
  // The old row is repainted even if it keeps the focus, since its target may have changed; the
  // check below spares the same row a second repaint.
  if (old) {
    host_.repaint(*old);
  }
  if (key_) {
    if (key_ != old) {
      host_.repaint(*key_);
    }
    host_.reveal(*row);
  }
  if (host_.moved) {
    host_.moved();
  }
}

bool RowFocus::key(QKeyEvent *event) {
  const qsizetype count = host_.rowCount();
  if (count <= 0) {
    return false;
  }
  const bool wasShown = shown_;
  shown_ = true;
  const std::optional<qsizetype> at = index();
  const qsizetype row = at.value_or(0);
  const auto targets = [&] { return host_.targets(row); };
  switch (event->key()) {
  case Qt::Key_Down:
    focus(at ? std::min(count - 1, row + 1) : 0, std::nullopt);
    return true;
  case Qt::Key_Up:
    focus(at ? std::max<qsizetype>(0, row - 1) : 0, std::nullopt);
    return true;
  case Qt::Key_Home:
    focus(0, std::nullopt);
    return true;
  case Qt::Key_End:
    focus(count - 1, std::nullopt);
    return true;
  case Qt::Key_Right: {
    const int n = int(targets().size());
    if (n > 0) {
      // With three targets, repeated presses go from none to 0, 1, 2 and stay at 2. Left counts
      // down and from 0 returns to the row itself.
      focus(row, target_ ? std::min(n - 1, *target_ + 1) : 0);
    }
    return true;
  }
  case Qt::Key_Left:
    focus(row, target_ && *target_ > 0 ? std::optional(*target_ - 1) : std::nullopt);
    return true;
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    if (!at) {
      // The first key only shows where the focus is.
      focus(0, std::nullopt);
      return true;
    }
    const std::vector<MarkedPiece> list = targets();
    if (event->key() == Qt::Key_Space && target_ && *target_ < int(list.size())) {
      host_.press(row, list[size_t(*target_)]);
    } else {
      host_.activate(row);
    }
    return true;
  }
  default:
    // The key is not the table's, so it must not make a hidden focus show.
    shown_ = wasShown;
    return false;
  }
}

void RowFocus::focusIn(bool shown) {
  shown_ = shown;
  if (shown && !index() && host_.rowCount() > 0) {
    focus(0, std::nullopt);
  } else if (key_) {
    host_.repaint(*key_);
  }
}

void RowFocus::focusOut() {
  shown_ = false;
  if (key_) {
    host_.repaint(*key_);
  }
}

void RowFocus::pointerUsed() {
  if (shown_ && key_) {
    shown_ = false;
    host_.repaint(*key_);
  }
}

void RowFocus::rowsChanged() {
  if (key_ && !index()) {
    key_.reset();
    target_.reset();
    if (host_.moved) {
      host_.moved();
    }
  } else if (key_ && target_ && *target_ >= int(host_.targets(*index()).size())) {
    // The row stayed but has fewer targets: with two left, a focus on place 2 falls back to the
    // row itself, without a call to moved().
    target_.reset();
  }
}

} // namespace vto
