/*
 * Keeps the saved searches of one workspace in two in-memory lists, live and archived, and moves
 * entries between them. An entry is made or overwritten by save(), goes to the archive or is
 * dropped by remove(), and comes back by restore(). save() finds its entry by name, the other two
 * by id. Times are read from the clock at each call, so they differ from run to run while the
 * seeded ids, names and search fields do not.
 */
#include "e2e/service/SeededSavedSearches.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

QString seededSavedTime(qint64 daysAgo) {
  return QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODateWithMs);
}

SavedSearch seededSaved(const QString &id, const QString &name,
                        const QMap<QString, QString> &search) {
  SavedSearch entry;
  entry.id = id;
  entry.name = name;
  entry.search = search;
  entry.updatedAt = seededSavedTime(3);
  return entry;
}

} // namespace

SeededSavedSearches SeededSavedSearches::of(const QString &slug) {
  SeededSavedSearches searches;
  if (slug != QStringLiteral("north")) {
    return searches;
  }
  searches.live_ << seededSaved(QStringLiteral("saved-1"), QStringLiteral("US founders"),
                                {{QStringLiteral("seniority"), QStringLiteral("owner")},
                                 {QStringLiteral("country"), QStringLiteral("United States")}})
                 << seededSaved(QStringLiteral("saved-2"), QStringLiteral("Gmail senders"),
                                {{QStringLiteral("esp"), QStringLiteral("google")}});
  SavedSearch old = seededSaved(QStringLiteral("saved-old-1"), QStringLiteral("Old agencies"),
                                {{QStringLiteral("band"), QStringLiteral("2")}});
  old.archivedAt = seededSavedTime(5);
  searches.archived_ << old;
  return searches;
}

SavedSearchPage SeededSavedSearches::page(bool archived) const {
  SavedSearchPage page;
  page.items = archived ? archived_ : live_;
  return page;
}

SavedSearch SeededSavedSearches::save(const QString &name, const QMap<QString, QString> &search) {
  // Names are compared case-folded, so saving "gmail SENDERS" overwrites "Gmail senders": it keeps
  // the id "saved-2" and its place, and takes the new spelling.
  for (SavedSearch &entry : live_) {
    if (entry.name.toCaseFolded() == name.toCaseFolded()) {
      entry.name = name;
      entry.search = search;
      entry.updatedAt = seededSavedTime(0);
      return entry;
    }
  }
  // made_ only goes up, so the id of a removed search is not given out again.
  SavedSearch entry = seededSaved(QStringLiteral("saved-new-%1").arg(++made_), name, search);
  entry.updatedAt = seededSavedTime(0);
  live_.append(entry);
  return entry;
}

bool SeededSavedSearches::remove(const QString &id, bool permanent) {
  for (qsizetype i = 0; i < live_.size(); ++i) {
    if (live_[i].id == id) {
      SavedSearch entry = live_.takeAt(i);
      if (!permanent) {
        entry.archivedAt = seededSavedTime(0);
        archived_.prepend(entry);
      }
      return true;
    }
  }
  for (qsizetype i = 0; i < archived_.size(); ++i) {
    if (archived_[i].id == id) {
      if (permanent) {
        archived_.removeAt(i);
      }
      // Archiving an entry that is already archived succeeds and leaves its time as it was.
      return true;
    }
  }
  return false;
}

std::optional<SavedSearch> SeededSavedSearches::restore(const QString &id) {
  for (qsizetype i = 0; i < archived_.size(); ++i) {
    if (archived_[i].id == id) {
      SavedSearch entry = archived_.takeAt(i);
      entry.archivedAt.reset();
      live_.append(entry);
      return entry;
    }
  }
  // An id that is already live is answered unchanged, so a repeated restore succeeds too.
  for (const SavedSearch &entry : live_) {
    if (entry.id == id) {
      return entry;
    }
  }
  return std::nullopt;
}

} // namespace vto::e2e
