#pragma once

#include "models/leads/LeadCount.h"
#include "models/leads/UnlockUsage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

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
  // How many distinct ids the rows hold.
  qsizetype size() const { return first_.size(); }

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
// Writes unlocked contacts into the rows they belong to, in place: the e-mail, the phone (none
// when the item has none) and `locked` false. Other rows, the count and the cursor stay.
void reveal(LeadSearchPage &held, const QHash<QString, UnlockResult::Item> &items);

// Rows taken out of a page, each with the position it had, and the count before and after, so
// that a refused removal can put them back where they were.
struct TakenRows {
  QList<std::pair<qsizetype, Lead>> rows;
  LeadCount countBefore;
  LeadCount countAfter;
};
// The rows of `held` whose ids are in `ids`, with their positions, before they are removed.
TakenRows rowsToTake(const LeadSearchPage &held, const QSet<QString> &ids);
// Puts the taken rows back at their positions (those still there are left alone), and the
// count as it was when nothing else changed it since.
void putBack(LeadSearchPage &held, const TakenRows &taken);

} // namespace vto
