/*
 * Holds the lead lists of one workspace in memory as two lists, live and archived, and moves
 * entries between them. Removing takes a list out of the live side and, unless it is permanent,
 * puts it at the front of the archive; restoring does the reverse. Callers get copies, so a change
 * reaches the stored list only through these methods. An id that matches nothing comes back as an
 * empty optional or false.
 */
#include "e2e/service/SeededLeadLists.h"

#include <QDateTime>

#include <algorithm>

namespace vto::e2e {

namespace {

// Times are counted back from the moment of the call, in UTC, so the seeded ages stay the same
// whatever day the tests run.
QString seededListsTime(qint64 daysAgo) {
  return QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODateWithMs);
}

LeadList seededList(const QString &id, const QString &name, qint64 count, const QString &by,
                    qint64 createdDaysAgo, std::optional<qint64> updatedDaysAgo) {
  LeadList list;
  list.id = id;
  list.name = name;
  list.leadCount = count;
  list.createdBy = by;
  list.createdAt = seededListsTime(createdDaysAgo);
  if (updatedDaysAgo) {
    list.updatedAt = seededListsTime(*updatedDaysAgo);
  }
  return list;
}

} // namespace

SeededLeadLists SeededLeadLists::of(const QString &slug) {
  SeededLeadLists lists;
  if (slug != QStringLiteral("north")) {
    return lists;
  }
  LeadList owners = seededList(QStringLiteral("list-1"), QStringLiteral("Insurance owners, US"),
                               12480, QStringLiteral("Ada Lovelace"), 40, 2);
  owners.description = QStringLiteral("Owners and founders of agencies with 5 to 50 people");
  lists.live_ << owners
              << seededList(QStringLiteral("list-2"), QStringLiteral("Dentists, Texas"), 842,
                            QStringLiteral("Grace Hopper"), 30, 9)
              << seededList(QStringLiteral("list-3"), QStringLiteral("Q3 webinar sign-ups"), 1,
                            QStringLiteral("Ada Lovelace"), 12, std::nullopt)
              << seededList(QStringLiteral("list-4"), QStringLiteral("Imported from CSV"), 0,
                            QString(), 3, 3);
  // The helper always sets a creator, here an empty string, so it is cleared to make list-4 a list
  // with no creator at all. This acts on the last entry and must come before anything else is
  // appended.
  lists.live_.last().createdBy.reset();
  for (int i = 0; i < 3; ++i) {
    LeadList old = seededList(QStringLiteral("list-old-%1").arg(i + 1),
                              QStringLiteral("Old list %1").arg(i + 1), 100 * (i + 1),
                              QStringLiteral("Ada Lovelace"), 90, 20);
    // Archived 5, 12 and 19 days ago, so the archive starts newest first, the order that remove()
    // keeps by prepending.
    old.archivedAt = seededListsTime(5 + i * 7);
    lists.archived_ << old;
  }
  return lists;
}

LeadListPage SeededLeadLists::page(bool archived) const {
  LeadListPage page;
  page.items = archived ? archived_ : live_;
  return page;
}

LeadList SeededLeadLists::create(const QString &name) {
  QString taken = name;
  // Only live names count, compared exactly. With "Leads" and "Leads (2)" both live, a third
  // "Leads" tries those two and settles on "Leads (3)".
  for (int n = 2;; ++n) {
    const bool used = std::any_of(live_.cbegin(), live_.cend(),
                                  [&](const LeadList &list) { return list.name == taken; });
    if (!used) {
      break;
    }
    taken = name + QStringLiteral(" (%1)").arg(n);
  }
  // The counter only goes up, so an id is not used again after its list is removed.
  LeadList list = seededList(QStringLiteral("list-new-%1").arg(++made_), taken, 0,
                             QStringLiteral("Ada Lovelace"), 0, 0);
  live_.prepend(list);
  return list;
}

std::optional<LeadList> SeededLeadLists::rename(const QString &id, const QString &name) {
  for (LeadList &list : live_) {
    if (list.id == id) {
      list.name = name;
      list.updatedAt = seededListsTime(0);
      return list;
    }
  }
  return std::nullopt;
}

bool SeededLeadLists::remove(const QString &id, bool permanent) {
  for (qsizetype i = 0; i < live_.size(); ++i) {
    if (live_[i].id == id) {
      LeadList list = live_.takeAt(i);
      if (!permanent) {
        list.archivedAt = seededListsTime(0);
        archived_.prepend(list);
      }
      return true;
    }
  }
  // An archived list can only be deleted for good; archiving it a second time reports false.
  if (!permanent) {
    return false;
  }
  return archived_.removeIf([&](const LeadList &list) { return list.id == id; }) > 0;
}

std::optional<LeadList> SeededLeadLists::restore(const QString &id) {
  for (qsizetype i = 0; i < archived_.size(); ++i) {
    if (archived_[i].id == id) {
      LeadList list = archived_.takeAt(i);
      list.archivedAt.reset();
      live_.prepend(list);
      return list;
    }
  }
  return std::nullopt;
}

std::optional<LeadList> SeededLeadLists::addLeads(const QString &id, qint64 count) {
  for (LeadList &list : live_) {
    if (list.id == id) {
      list.leadCount += count;
      list.updatedAt = seededListsTime(0);
      return list;
    }
  }
  return std::nullopt;
}

std::optional<LeadList> SeededLeadLists::live(const QString &id) const {
  for (const LeadList &list : live_) {
    if (list.id == id) {
      return list;
    }
  }
  return std::nullopt;
}

} // namespace vto::e2e
