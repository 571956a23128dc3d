/*
 * Edits a held page of leads in place: it appends a next page, removes rows, fills in unlocked
 * contacts and undoes a removal. For an undo, rowsToTake() must run before removeRows(), and
 * putBack() then works from what it recorded.
 */
#include "leads/LeadPageEdits.h"

#include "models/leads/Lead.h"

#include <algorithm>

namespace vto {

void LeadRowIndex::rebuild(const QList<Lead> &rows) {
  first_.clear();
  first_.reserve(rows.size());
  extend(rows, 0);
}

void LeadRowIndex::extend(const QList<Lead> &rows, qsizetype from) {
  for (qsizetype i = from; i < rows.size(); ++i) {
    // The first position wins, so a repeated id resolves to its topmost row.
    if (!first_.contains(rows[i].id)) {
      first_.insert(rows[i].id, i);
    }
  }
}

void appendPage(LeadSearchPage &held, const LeadSearchPage &next, LeadRowIndex &index) {
  const qsizetype from = held.items.size();
  for (const Lead &row : next.items) {
    if (!index.contains(row.id)) {
      held.items.append(row);
    }
  }
  held.nextCursor = next.nextCursor;
  // Extended only after the loop, so the test above sees just the old rows: a, b followed by b, c,
  // c gives a, b, c, c, with c indexed at 2.
  index.extend(held.items, from);
}

void removeRows(LeadSearchPage &held, const QSet<QString> &ids) {
  if (ids.isEmpty()) {
    return;
  }
  held.items.removeIf([&ids](const Lead &row) { return ids.contains(row.id); });
  if (held.count.exact) {
    // Ids without a loaded row count too: an exact 100 and three ids, one of them loaded, give 97.
    held.count.value = std::max<qint64>(0, held.count.value - ids.size());
  }
}

void reveal(LeadSearchPage &held, const QHash<QString, UnlockResult::Item> &items) {
  if (items.isEmpty()) {
    return;
  }
  const QList<Lead> &rows = std::as_const(held.items);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const auto found = items.constFind(rows[i].id);
    if (found == items.constEnd()) {
      continue;
    }
    // Written only where a row matches: a page without unlocked rows is never copied.
    Lead &row = held.items[i];
    row.email = found->email;
    row.phone = found->phone;
    row.locked = false;
  }
}

TakenRows rowsToTake(const LeadSearchPage &held, const QSet<QString> &ids) {
  TakenRows taken;
  taken.countBefore = held.count;
  for (qsizetype i = 0; i < held.items.size(); ++i) {
    if (ids.contains(held.items[i].id)) {
      taken.rows.append({i, held.items[i]});
    }
  }
  // A page without rows goes through removeRows() for its count alone, so the predicted count
  // follows the same rule as the real removal.
  LeadSearchPage after;
  after.count = held.count;
  removeRows(after, ids);
  taken.countAfter = after.count;
  return taken;
}

void putBack(LeadSearchPage &held, const TakenRows &taken) {
  QSet<QString> present;
  present.reserve(held.items.size());
  for (const Lead &row : std::as_const(held.items)) {
    present.insert(row.id);
  }
  // In ascending positions, so that each lands where it stood among the others.
  for (const auto &[position, row] : taken.rows) {
    if (present.contains(row.id)) {
      continue;
    }
    // With b (1) and d (3) taken from a, b, c, d, inserting b restores a, b, c, and d then fits at
    // 3. The minimum keeps the position inside a list that has become shorter since.
    held.items.insert(std::min(position, held.items.size()), row);
    present.insert(row.id);
  }
  if (held.count == taken.countAfter) {
    held.count = taken.countBefore;
  }
}

} // namespace vto
