#pragma once

#include "models/leads/SavedSearch.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vto::e2e {

// The saved lead searches of one seeded workspace, live and archived, and the changes the
// service's actions make to them. North has two saved searches and one archived; other
// workspaces start with none.
class SeededSavedSearches {
public:
  static SeededSavedSearches of(const QString &slug);

  SavedSearchPage page(bool archived) const;
  // A new saved search; one of the same name (ignoring case) is replaced in its place.
  SavedSearch save(const QString &name, const QMap<QString, QString> &search);
  // Into the archive, or gone for good. False when the id names no saved search.
  bool remove(const QString &id, bool permanent);
  std::optional<SavedSearch> restore(const QString &id);

private:
  QList<SavedSearch> live_;
  QList<SavedSearch> archived_;
  int made_ = 0;
};

} // namespace vto::e2e
