/*
 * Keeps an in-memory blocklist and answers paging, adding, archiving, restoring and deleting on
 * it. An entry is active while archivedAt is empty; archiving sets that time and restoring clears
 * it, so the entry keeps its id and place. Changes by id go through find, while add puts new
 * entries in front under the next number.
 */
#include "e2e/service/SeededBlocklist.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vto::e2e {

namespace {

QString seededBlocklistNow(int daysAgo = 0) {
  return QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODate);
}

BlockEntry seededBlocklistEntry(const QString &id, const QString &value, const QString &reason,
                                int daysAgo) {
  BlockEntry entry;
  entry.id = id;
  entry.kind =
      value.contains(QLatin1Char('@')) ? QStringLiteral("email") : QStringLiteral("domain");
  entry.value = value;
  entry.reason = reason;
  entry.createdAt = seededBlocklistNow(daysAgo);
  return entry;
}

} // namespace

SeededBlocklist SeededBlocklist::seeded() {
  SeededBlocklist list;
  list.entries_ << seededBlocklistEntry("bl-1", "noreply@rival.example", "manual", 20);
  list.entries_ << seededBlocklistEntry("bl-2", "sam@harbour.example", "unsubscribe", 12);
  list.entries_ << seededBlocklistEntry("bl-3", "competitor.example", "manual", 9);
  list.entries_ << seededBlocklistEntry("bl-4", "old@gone.example", "bounce", 5);
  list.entries_ << seededBlocklistEntry("bl-5", "angry@mail.example", "complaint", 2);
  BlockEntry archived = seededBlocklistEntry("bl-6", "back@again.example", "manual", 30);
  archived.archivedAt = seededBlocklistNow(4);
  list.entries_ << archived;
  // Must lie past the highest seeded number: with 6 here the next added entry would share bl-6
  // with the archived one, and find would return just the first of the two.
  list.nextId_ = 7;
  return list;
}

BlockPage SeededBlocklist::page(const QString &search, bool archived, const QString &cursor,
                                qint64 limit) const {
  BlockPage page;
  QList<BlockEntry> matching;
  for (const BlockEntry &entry : entries_) {
    // Counted before the filter below, so both totals cover the whole list whatever the search or
    // view.
    if (entry.archivedAt.has_value()) {
      ++page.archivedCount;
    } else {
      ++page.total;
    }
    if (entry.archivedAt.has_value() == archived &&
        (search.isEmpty() || entry.value.contains(search, Qt::CaseInsensitive))) {
      matching << entry;
    }
  }
  // An empty cursor reads as 0, the first page, and a limit of 0 or less takes everything. With 5
  // matches, limit 2 and cursor "2", the page holds the third and fourth and nextCursor is "4";
  // the page after that holds the last one and sets no cursor.
  const qsizetype from = cursor.toLongLong();
  const qsizetype size = limit > 0 ? qsizetype(limit) : matching.size();
  page.items = matching.mid(from, size);
  if (from + size < matching.size()) {
    page.nextCursor = QString::number(from + size);
  }
  return page;
}

BlockAdded SeededBlocklist::add(const QString &text) {
  BlockAdded added;
  static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
  for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
    const QString value = part.toLower();
    // Archived entries don't count, so an archived value can be added again under a new id. The
    // list is searched afresh for each part, so a value repeated in the text is added once and
    // then skipped.
    const bool present = std::any_of(entries_.cbegin(), entries_.cend(), [&](const BlockEntry &e) {
      return e.value == value && !e.archivedAt;
    });
    if (present || !value.contains(QLatin1Char('.'))) {
      ++added.skipped;
      continue;
    }
    entries_.prepend(seededBlocklistEntry(QStringLiteral("bl-") + QString::number(nextId_++), value,
                                          "manual", 0));
    ++added.added;
  }
  return added;
}

BlockIds SeededBlocklist::remove(const QList<QString> &ids) {
  BlockIds out;
  for (const QString &id : ids) {
    BlockEntry *entry = find(id);
    if (entry != nullptr && !entry->archivedAt) {
      entry->archivedAt = seededBlocklistNow();
      out.ids << id;
    }
  }
  return out;
}

BlockRestored SeededBlocklist::restore(const QList<QString> &ids) {
  BlockRestored out;
  for (const QString &id : ids) {
    BlockEntry *entry = find(id);
    if (entry == nullptr) {
      continue;
    }
    if (entry->archivedAt) {
      entry->archivedAt.reset();
      ++out.restored;
    } else {
      ++out.already;
    }
  }
  return out;
}

bool SeededBlocklist::drop(const QString &id, bool permanent) {
  BlockEntry *entry = find(id);
  if (entry == nullptr) {
    return false;
  }
  if (permanent) {
    entries_.removeIf([&](const BlockEntry &held) { return held.id == id; });
  } else if (!entry->archivedAt) {
    // An entry archived earlier keeps its first time, and the call still answers true.
    entry->archivedAt = seededBlocklistNow();
  }
  return true;
}

// The pointer goes straight into entries_, so it must not be used after an entry is added or
// removed.
BlockEntry *SeededBlocklist::find(const QString &id) {
  for (BlockEntry &entry : entries_) {
    if (entry.id == id) {
      return &entry;
    }
  }
  return nullptr;
}

} // namespace vto::e2e
