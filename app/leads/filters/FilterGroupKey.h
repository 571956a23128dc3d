#pragma once

#include <QList>
#include <QString>

namespace vto {

struct LeadSearch;

// The nine filter groups of the lead filter column, in the order they are shown. Each names
// the search keys it edits, its icon and its title, which for industry depends on the
// database; the raw value is what the store's set of open groups holds.
enum class FilterGroupKey {
  title,
  company,
  tech,
  industry,
  location,
  followers,
  email,
  lists,
  more
};

namespace FilterGroups {
// All nine, in order.
const QList<FilterGroupKey> &all();
QString raw(FilterGroupKey group);
QString title(FilterGroupKey group, const QString &database);
QString icon(FilterGroupKey group);
// The search keys of the group, in order.
const QList<QString> &keys(FilterGroupKey group);
// The number of active values: followers counts 1 for either bound; "campaign", "hasPhone"
// and "domain" count 1 each; every other key counts its values.
qint64 count(FilterGroupKey group, const LeadSearch &search);
// The groups shown for a database: Instagram has no job title, company or technology,
// LinkedIn no followers.
QList<FilterGroupKey> visible(const QString &database);
} // namespace FilterGroups

} // namespace vto
