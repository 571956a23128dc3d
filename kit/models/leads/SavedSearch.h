#pragma once

#include "api/Record.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One saved lead search. Its identity is `id`. Open it with LeadSearch::fromSaved(search).
struct SavedSearch {
  QString id;
  QString name;
  // The search in saved form (LeadSearch::saved()): filter key to stored text.
  QMap<QString, QString> search;
  QString updatedAt;
  // When it went to the Archived view; absent for a live one.
  std::optional<QString> archivedAt;

  VTO_RECORD(SavedSearch);
};

struct SavedSearchPage {
  QList<SavedSearch> items;

  VTO_RECORD(SavedSearchPage);
};

// A new saved search: the name as typed and LeadSearch::saved() of the current search.
struct SavedSearchBody {
  QString name;
  QMap<QString, QString> search;

  VTO_BODY(SavedSearchBody);
};

size_t qHash(const SavedSearch &search, size_t seed = 0);
size_t qHash(const SavedSearchPage &page, size_t seed = 0);

} // namespace vto
