#pragma once

#include "api/Record.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// A number of leads, exact or estimated.
struct LeadCount {
  qint64 value = 0;
  // False when `value` is an estimate.
  bool exact = false;
  // A text the service may send with the count; carried, never read.
  std::optional<QString> by;

  // "12,345" when exact, else "About 12.5K".
  QString label() const;

  VTO_RECORD(LeadCount);
};

// How many leads of a search lie in each pool a search can choose.
struct LeadPools {
  LeadCount all;
  // The pool "new" (key "new").
  std::optional<qint64> fresh;
  std::optional<qint64> used;

  VTO_RECORD(LeadPools);
};

// The size of the whole lead database and of each source database.
struct LeadTotals {
  // The whole database; not the sum of `bySource`.
  qint64 all = 0;
  // "linkedin", "instagram", ... to their totals.
  QMap<QString, qint64> bySource;
  // When the service last refreshed the totals, as it writes it.
  std::optional<QString> refreshedAt;

  // "all" gives `all`; any other name its entry of `bySource`, or 0 when there is none.
  qint64 size(const QString &of) const;

  VTO_RECORD(LeadTotals);
};

// The values one filter key takes, with labels and counts, in the service's order.
struct FacetPage {
  struct Item {
    // What a search stores for the filter key when the item is picked.
    QString value;
    QString label;
    // Leads with this value.
    qint64 n = 0;

    // Items are told apart by their value.
    const QString &id() const { return value; }

    VTO_RECORD(Item);
  };

  QList<Item> items;

  VTO_RECORD(FacetPage);
};

size_t qHash(const LeadCount &count, size_t seed = 0);
size_t qHash(const LeadPools &pools, size_t seed = 0);
size_t qHash(const LeadTotals &totals, size_t seed = 0);
size_t qHash(const FacetPage::Item &item, size_t seed = 0);
size_t qHash(const FacetPage &page, size_t seed = 0);

} // namespace vto
