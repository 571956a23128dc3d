#pragma once

#include "models/leads/LeadCount.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vto {

// The facet answers of the filter panel by filter key, database and typed text. It is emptied
// whole when a new key would pass `limit`: it grows with every text typed, and the desktop
// may never warn of memory pressure.
class FacetCache {
public:
  static constexpr qsizetype limit = 1000;

  // "industry|linkedin|soft"; without a text "industry|linkedin|".
  static QString key(const QString &filter, const QString &database,
                     const std::optional<QString> &text);

  const QList<FacetPage::Item> *find(const QString &key) const;
  void insert(const QString &key, const QList<FacetPage::Item> &items);
  // Keeps only the answers of `database`.
  void keepDatabase(const QString &database);
  void clear() { entries_.clear(); }

  qsizetype size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.isEmpty(); }
  bool contains(const QString &key) const { return entries_.contains(key); }
  // Sorted.
  QStringList keys() const;

private:
  QHash<QString, QList<FacetPage::Item>> entries_;
};

} // namespace vto
