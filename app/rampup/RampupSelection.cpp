/*
 * Holds the ticked ids and changes them through setSelected, the one place that writes the set and
 * emits selectedChanged. The other methods build a whole new set and hand it over, so listeners
 * hear once per action, however many rows it touches. The anchor is written by a plain toggle
 * alone.
 */
#include "rampup/RampupSelection.h"

#include "rampup/RampupStore.h"

#include "models/rampup/RampupItem.h"

#include <algorithm>

namespace vto {

RampupSelection::RampupSelection(RampupStore &store) : QObject(&store), store_(store) {}

void RampupSelection::setSelected(QSet<QString> selected) {
  if (selected_ != selected) {
    selected_ = std::move(selected);
    emit selectedChanged();
  }
}

void RampupSelection::toggle(const QString &id, bool shift) {
  if (shift && anchor_) {
    const QList<RampupItem> rows = store_.filteredItems();
    const auto at = [&](const QString &wanted) -> qsizetype {
      const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const RampupItem &row) {
        return row.mailboxId == wanted;
      });
      // An id the filter hides gives -1, and toggle then falls back to flipping the clicked row
      // alone.
      return found == rows.cend() ? -1 : qsizetype(found - rows.cbegin());
    };
    const qsizetype from = at(*anchor_);
    const qsizetype to = at(id);
    if (from >= 0 && to >= 0) {
      // With rows A, B, C, D, anchor A and only A ticked, Shift on C ticks A to C. Shift on B then
      // finds B ticked and clears A and B, leaving C.
      const bool clear = selected_.contains(id);
      QSet<QString> next = selected_;
      for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
        if (clear) {
          next.remove(rows.at(i).mailboxId);
        } else {
          next.insert(rows.at(i).mailboxId);
        }
      }
      setSelected(std::move(next));
      return;
    }
  }
  QSet<QString> next = selected_;
  if (!next.remove(id)) {
    next.insert(id);
  }
  setSelected(std::move(next));
  // Set after the signal, so a directly connected listener still sees the old anchor.
  anchor_ = id;
}

void RampupSelection::selectAllFiltered() {
  QSet<QString> next;
  const QList<RampupItem> rows = store_.filteredItems();
  next.reserve(rows.size());
  for (const RampupItem &row : rows) {
    next.insert(row.mailboxId);
  }
  setSelected(std::move(next));
}

void RampupSelection::keepOnly(const QList<RampupItem> &rows) {
  if (selected_.isEmpty()) {
    return;
  }
  QSet<QString> listed;
  listed.reserve(rows.size());
  for (const RampupItem &row : rows) {
    listed.insert(row.mailboxId);
  }
  setSelected(selected_ & listed);
}

} // namespace vto
