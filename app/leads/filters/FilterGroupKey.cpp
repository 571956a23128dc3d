/*
 * Answers questions about a filter group from static tables: its raw name, title, icon and the
 * search keys it edits. The tables are indexed by the enum's numeric value, so their rows must
 * stay in the order of FilterGroupKey. Counting walks a group's keys over a search, and the list
 * of visible groups is the full list less those that do not fit the database.
 */
#include "leads/filters/FilterGroupKey.h"

#include "design/foundation/Icons.h"
#include "models/leads/LeadSearch.h"

namespace vto {

namespace {

struct FilterGroupRow {
  FilterGroupKey group;
  const char *raw;
  const char *title;
  QLatin1StringView icon;
};

// Indexes without a bounds check: title is row 0 and lists is row 7. A new enumerator needs its
// row at the same position here and in keys(), and an entry in all().
const FilterGroupRow &filterGroupRow(FilterGroupKey group) {
  static const FilterGroupRow rows[] = {
      {FilterGroupKey::title, "title", "Job title", Icons::briefcase},
      {FilterGroupKey::company, "company", "Company", Icons::building},
      {FilterGroupKey::tech, "tech", "Technologies", Icons::cpu},
      {FilterGroupKey::industry, "industry", "Industry", Icons::factory},
      {FilterGroupKey::location, "location", "Location", Icons::mapPin},
      {FilterGroupKey::followers, "followers", "Followers", Icons::leads},
      {FilterGroupKey::email, "email", "Email", Icons::accounts},
      {FilterGroupKey::lists, "lists", "Campaigns", Icons::listChecks},
      {FilterGroupKey::more, "more", "More", Icons::slidersHorizontal},
  };
  return rows[int(group)];
}

QList<QString> filterGroupKeyList(std::initializer_list<const char *> keys) {
  QList<QString> out;
  for (const char *key : keys) {
    out.append(QString::fromLatin1(key));
  }
  return out;
}

// Keys that hold a single value rather than a list, so they add at most 1 to a group's count.
bool filterGroupCountsOnce(const QString &key) {
  return key == QLatin1String("campaign") || key == QLatin1String("hasPhone") ||
         key == QLatin1String("domain");
}

} // namespace

namespace FilterGroups {

const QList<FilterGroupKey> &all() {
  static const QList<FilterGroupKey> groups{
      FilterGroupKey::title,    FilterGroupKey::company,  FilterGroupKey::tech,
      FilterGroupKey::industry, FilterGroupKey::location, FilterGroupKey::followers,
      FilterGroupKey::email,    FilterGroupKey::lists,    FilterGroupKey::more,
  };
  return groups;
}

QString raw(FilterGroupKey group) {
  return QString::fromLatin1(filterGroupRow(group).raw);
}

// Only industry depends on the database; the other groups take their title straight from the
// table.
QString title(FilterGroupKey group, const QString &database) {
  if (group == FilterGroupKey::industry && database == QLatin1String("instagram")) {
    return QStringLiteral("Category");
  }
  return QString::fromLatin1(filterGroupRow(group).title);
}

QString icon(FilterGroupKey group) {
  return filterGroupRow(group).icon.toString();
}

// The keys with a leading x hold the excluded values. Both counting and clearing go through this
// list, so a key left out here would be neither counted in the badge nor removed by the clear
// button.
const QList<QString> &keys(FilterGroupKey group) {
  static const QList<QString> lists[] = {
      filterGroupKeyList({"title", "xtitle", "seniority", "department"}),
      filterGroupKeyList({"company", "band", "xcompany", "xband", "revenue", "funding"}),
      filterGroupKeyList({"tech", "xtech"}),
      filterGroupKeyList({"industry", "niche", "xindustry", "xniche"}),
      filterGroupKeyList({"country", "state", "city", "xcountry", "xstate", "xcity"}),
      filterGroupKeyList({"followersMin", "followersMax"}),
      filterGroupKeyList({"esp", "verification", "xesp", "xverification"}),
      filterGroupKeyList({"campaign"}),
      filterGroupKeyList({"hasPhone", "domain"}),
  };
  return lists[int(group)];
}

// Two values in "title" and one in "xtitle" give 3 for the title group, while both follower bounds
// together still give 1.
qint64 count(FilterGroupKey group, const LeadSearch &search) {
  // A key that is absent reads as an empty value, so it counts the same as one that was emptied.
  const auto holds = [&search](const QString &key) { return !search.values.value(key).isEmpty(); };
  if (group == FilterGroupKey::followers) {
    return holds(QStringLiteral("followersMin")) || holds(QStringLiteral("followersMax")) ? 1 : 0;
  }
  qint64 total = 0;
  for (const QString &key : keys(group)) {
    total += filterGroupCountsOnce(key) ? (holds(key) ? 1 : 0) : search.list(key).size();
  }
  return total;
}

// Instagram gets six groups and LinkedIn eight. A database that is neither gets all nine.
QList<FilterGroupKey> visible(const QString &database) {
  const bool instagram = database == QLatin1String("instagram");
  const bool linkedin = database == QLatin1String("linkedin");
  QList<FilterGroupKey> out;
  for (FilterGroupKey group : all()) {
    const bool linkedinOnly = group == FilterGroupKey::title || group == FilterGroupKey::company ||
                              group == FilterGroupKey::tech;
    if ((instagram && linkedinOnly) || (linkedin && group == FilterGroupKey::followers)) {
      continue;
    }
    out.append(group);
  }
  return out;
}

} // namespace FilterGroups

} // namespace vto
