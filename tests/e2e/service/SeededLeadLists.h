#pragma once

#include "models/leads/LeadList.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

// The lead lists of one seeded workspace, live and archived, and the changes the service's
// list actions make to them. North has a few lists (one with a description, one never
// changed) and three archived ones; other workspaces start with none.
class SeededLeadLists {
public:
  static SeededLeadLists of(const QString &slug);

  LeadListPage page(bool archived) const;
  // A new empty list; a name already taken gets a number after it, as the service does.
  LeadList create(const QString &name);
  std::optional<LeadList> rename(const QString &id, const QString &name);
  // Into the archive, or gone for good. False when the id names no list.
  bool remove(const QString &id, bool permanent);
  std::optional<LeadList> restore(const QString &id);
  // Counts `count` more leads into a live list; none when the id names no live list.
  std::optional<LeadList> addLeads(const QString &id, qint64 count);
  // The live list of that id, if any.
  std::optional<LeadList> live(const QString &id) const;

private:
  QList<LeadList> live_;
  QList<LeadList> archived_;
  int made_ = 0;
};

} // namespace vto::e2e
