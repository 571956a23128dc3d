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
  index.extend(held.items, from);
}

void removeRows(LeadSearchPage &held, const QSet<QString> &ids) {
  if (ids.isEmpty()) {
    return;
  }
  held.items.removeIf([&ids](const Lead &row) { return ids.contains(row.id); });
  if (held.count.exact) {
    held.count.value = std::max<qint64>(0, held.count.value - ids.size());
  }
}

} // namespace vto
