#pragma once

#include "api/Record.h"
#include "models/leads/LeadCount.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringTokenizer>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <variant>

namespace vto {

struct QueryItem;

// The JSON form of a lead search that list-add, own-leads and unlock bodies carry as
// "filter". Every field is optional and left out when absent; nothing is ever written as
// null.
struct LeadFilterBody {
  std::optional<QString> q;
  std::optional<QString> qin;
  std::optional<QList<QString>> title;
  std::optional<QList<QString>> company;
  std::optional<QList<QString>> industry;
  std::optional<QList<QString>> niche;
  std::optional<QList<QString>> country;
  std::optional<QList<QString>> state;
  std::optional<QList<QString>> city;
  std::optional<QList<QString>> esp;
  std::optional<QList<QString>> verification;
  std::optional<QList<QString>> source;
  std::optional<QList<qint64>> band;
  std::optional<QString> domain;
  std::optional<bool> hasPhone;
  std::optional<qint64> followersMin;
  std::optional<qint64> followersMax;
  std::optional<QString> list;
  std::optional<QString> campaign;
  std::optional<QString> only;
  std::optional<QString> xq;
  std::optional<QList<QString>> xtitle;
  std::optional<QList<QString>> xcompany;
  std::optional<QList<QString>> xindustry;
  std::optional<QList<QString>> xniche;
  std::optional<QList<QString>> xcountry;
  std::optional<QList<QString>> xstate;
  std::optional<QList<QString>> xcity;
  std::optional<QList<QString>> xesp;
  std::optional<QList<QString>> xverification;
  std::optional<QList<qint64>> xband;
  std::optional<QList<QString>> tech;
  std::optional<QList<QString>> xtech;
  std::optional<QList<qint64>> revenue;
  std::optional<QList<QString>> funding;
  std::optional<QList<QString>> seniority;
  std::optional<QList<QString>> department;

  VTO_BODY(LeadFilterBody);
};

// One search of the service's lead database: filter values by key, and the lead pool. The
// filter panel and the leads store edit it; it turns itself into the query of the search
// requests, the JSON filter body and the saved form of a saved search.
//
// A key holding several values stores them joined by "|", in the order they were added. A
// stored empty text counts as no value everywhere: it makes no query item, no body field, no
// saved entry and no filter count. Only the keys of filterKeys() ever leave the client.
struct LeadSearch {
  // Filter key to stored text.
  QMap<QString, QString> values;
  // The lead pool, "all" or "used"; absent means "new".
  std::optional<QString> only;

  // "|".
  static const QString &separator();
  // The 12 exclusion keys, "xq" … "xtech".
  static const QList<QString> &excludeKeys();
  // The 24 filter keys and then the 12 exclusion keys: the order of the query items.
  static const QList<QString> &filterKeys();
  // The keys that apply to one database only: "linkedin" and "instagram" to their keys.
  static const QMap<QString, QList<QString>> &onlyIn();
  // filterKeys() without "source" and "list": what clearFilters() removes.
  static const QList<QString> &clearable();
  // The keys that hold one value and count once.
  static const QSet<QString> &singleValued();

  // The stored text of `key`, or nothing.
  std::optional<QString> operator[](const QString &key) const;
  // Stores `text` under `key`; nothing or an empty text removes the key.
  void setValue(const QString &key, const std::optional<QString> &text);

  // The values of `key`: split at "|", each trimmed of tabs and spaces (not line breaks),
  // empty ones dropped; order and repeats as stored.
  QList<QString> list(const QString &key) const;
  // Calls `visit` with each value of `key` as list() gives them, in order, as views of the
  // stored text: no list and no string is built. The views last until the search changes.
  template <typename Visit> void forEachValue(const QString &key, Visit &&visit) const;
  // One stored piece trimmed of tabs and spaces as list() trims it.
  static QStringView trimmedValue(QStringView piece);
  // Replaces every value of `key` with `values` as they are; an empty list removes the key.
  void set(const QString &key, const QList<QString> &values);
  // Adds `value` at the end, or removes its first occurrence (exact match). The stored text is
  // rewritten from the cleaned list; a key left with no values is removed.
  void toggle(const QString &key, const QString &value);

  // "linkedin", "instagram" or "all".
  QString database() const;
  // Switches to `database` ("all" removes "source") and drops the keys of the other databases.
  // Picking the database in effect changes nothing.
  void pick(const QString &database);

  // The pool in effect: "all" on a list, else `only`, else "new".
  QString use() const;

  // Whether any filter the user can clear is set ("qin", "source", "list" and the pool never
  // count).
  bool hasFilters() const;
  // The number of active filters the panel shows: one per single-valued key, one per value of
  // the others.
  qint64 filterCount() const;
  // Removes every clearable key; the database, the list and the pool stay.
  void clearFilters();

  // The filter body of the search.
  LeadFilterBody body() const;

  // The saved form: each filter key but "list" with a value, and "only" unless it is "new".
  QMap<QString, QString> saved() const;
  // The search a saved form describes; keys that are not filter keys are dropped.
  static LeadSearch fromSaved(const QMap<QString, QString> &saved);

  // One item per filter key with a value, in filterKeys() order, the texts as stored; then
  // always "only" = use().
  QList<QueryItem> queryItems() const;

  friend bool operator==(const LeadSearch &, const LeadSearch &) = default;
};

template <typename Visit> void LeadSearch::forEachValue(const QString &key, Visit &&visit) const {
  const auto found = values.constFind(key);
  if (found == values.cend())
    return;
  for (const QStringView piece : qTokenize(*found, u'|')) {
    if (const QStringView value = trimmedValue(piece); !value.isEmpty())
      visit(value);
  }
}

size_t qHash(const LeadFilterBody &body, size_t seed = 0);
size_t qHash(const LeadSearch &search, size_t seed = 0);

// The leads an action applies to: picked one by one, or every lead of a search.
struct LeadTarget {
  struct Ids {
    QList<QString> ids;

    friend bool operator==(const Ids &, const Ids &) = default;
  };
  struct Filter {
    LeadSearch search;
    // The size of the result as the service reported it, when the caller has it.
    std::optional<LeadCount> count;
    // Only the first that many matching leads.
    std::optional<qint64> first;

    friend bool operator==(const Filter &, const Filter &) = default;
  };

  std::variant<Ids, Filter> value;

  static LeadTarget ids(QList<QString> ids);
  static LeadTarget filter(LeadSearch search, std::optional<LeadCount> count = std::nullopt,
                           std::optional<qint64> first = std::nullopt);

  // What pickers show: "3 selected leads", "500 selected leads", "about 12.5K matching leads",
  // "all matching leads".
  QString words() const;

  friend bool operator==(const LeadTarget &, const LeadTarget &) = default;
};

size_t qHash(const LeadTarget &target, size_t seed = 0);

} // namespace vto
