#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace vto {

struct Lead;
struct LeadSearchPage;

// Where each lead id first occurs among a page's rows, so that selection tests and ranges
// never walk every row held.
class LeadRowIndex {
public:
  // Indexes `rows` from scratch.
  void rebuild(const QList<Lead> &rows);
  // Adds the rows from `from` on; ids already indexed keep their first position.
  void extend(const QList<Lead> &rows, qsizetype from);
  // The first position of `id`, or -1 when no row has it.
  qsizetype position(const QString &id) const { return first_.value(id, -1); }
  bool contains(const QString &id) const { return first_.contains(id); }

private:
  QHash<QString, qsizetype> first_;
};

// Appends the rows of `next` whose ids are not among the rows `held` had before (rows
// repeated inside `next` itself all stay) and takes its cursor; the first page's count stays.
// `index` describes `held` before the call and describes it after.
void appendPage(LeadSearchPage &held, const LeadSearchPage &next, LeadRowIndex &index);
// Removes every row whose id is in `ids`, keeping the order of the others. An exact count
// drops by the number of ids, not below 0; an estimate stays.
void removeRows(LeadSearchPage &held, const QSet<QString> &ids);

} // namespace vto
