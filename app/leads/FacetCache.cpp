/*
 * Keeps facet answers in a hash under one joined key, so that dropping a database's answers is a
 * search in the key.
 */
#include "leads/FacetCache.h"

#include <iterator>

namespace vto {

QString FacetCache::key(const QString &filter, const QString &database,
                        const std::optional<QString> &text) {
  return filter + QLatin1Char('|') + database + QLatin1Char('|') + text.value_or(QString());
}

const QList<FacetPage::Item> *FacetCache::find(const QString &key) const {
  const auto found = entries_.constFind(key);
  return found == entries_.constEnd() ? nullptr : &*found;
}

void FacetCache::insert(const QString &key, const QList<FacetPage::Item> &items) {
  // Only a new key empties a full cache; replacing a held one does not make it grow.
  if (entries_.size() >= limit && !entries_.contains(key)) {
    entries_.clear();
  }
  entries_.insert(key, items);
}

void FacetCache::keepDatabase(const QString &database) {
  // With both bars, "link" does not match the key "industry|linkedin|soft".
  const QString part = QLatin1Char('|') + database + QLatin1Char('|');
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it.key().contains(part) ? std::next(it) : entries_.erase(it);
  }
}

QStringList FacetCache::keys() const {
  QStringList out = entries_.keys();
  out.sort();
  return out;
}

} // namespace vto
