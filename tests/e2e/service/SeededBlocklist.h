#pragma once

#include "models/settings/BlockEntry.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

// The blocklist of one seeded workspace: a handful of entries of every reason, one of them a
// whole domain, and one waiting in Archived. Pages are cut by an offset cursor; a search matches
// any part of the value, ignoring case.
class SeededBlocklist {
public:
  static SeededBlocklist seeded();

  BlockPage page(const QString &search, bool archived, const QString &cursor, qint64 limit) const;
  // Splits the text at line breaks, commas and blanks; skips what is there already or holds no
  // dot.
  BlockAdded add(const QString &text);
  // The ids moved to Archived.
  BlockIds remove(const QList<QString> &ids);
  BlockRestored restore(const QList<QString> &ids);
  // False when there is no such entry.
  bool drop(const QString &id, bool permanent);

private:
  BlockEntry *find(const QString &id);

  QList<BlockEntry> entries_;
  int nextId_ = 1;
};

} // namespace vto::e2e
