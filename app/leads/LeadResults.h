#pragma once

#include "leads/LeadPageEdits.h"

#include "api/Clock.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadSearch.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;

// One paged, selectable result set of the lead database: the search that defines it, the rows
// loaded so far (30 first, then 20 a page by cursor), the selection over them (ticked ids, or
// the first N leads of the search) and the paging flags. The Search tab has one, and every
// lead list opened has one. Main thread only.
class LeadResults final : public QObject {
  Q_OBJECT

public:
  explicit LeadResults(LeadSearch search, QObject *parent = nullptr);
  ~LeadResults() override;

  WorkspaceSession *session() const;
  // Requests go through it; a set without one loads nothing. Always notifies.
  void setSession(WorkspaceSession *session);

  // The rows; never in the empty state (a search without matches is a page of no rows).
  Resource<LeadSearchPage> &page() const { return *page_; }
  const LeadSearch &search() const { return search_; }
  // The ticked ids; after Ctrl+A over many rows the first call builds the set.
  const QSet<QString> &selected() const;
  const std::optional<qint64> &firstN() const { return firstN_; }
  bool loadingMore() const { return loadingMore_; }
  bool moreFailed() const { return moreFailed_; }
  const std::optional<QString> &anchor() const { return anchor_; }
  qint64 generation() const { return generation_; }

  // Shows `search` and reloads the first page: at once without a delay, else once `delay`
  // has passed without a newer search. An equal search changes nothing.
  void setSearch(const LeadSearch &search, std::optional<Clock::Duration> delay = std::nullopt);
  // Loads the first page of the current search.
  QCoro::Task<> refresh(CancelToken cancel = {});
  // Loads the next page; with `hold` the rows wait until the list-end loader has shown for
  // its beat. Does nothing while a first page waits or loads, while one is loading or after
  // one failed.
  QCoro::Task<> loadMore(bool hold, CancelToken cancel = {});
  // Adds a next page after the rows held, as a finished load of more rows does; the rows
  // already held keep their places. Nothing without a held page.
  void appendNext(const LeadSearchPage &next);
  // Clears the failure and loads the next page without the hold, as work of the set's own.
  void retryMore();

  // Ticked ids, or the capped first N.
  qint64 selectedCount() const;
  bool isSelected(const QString &id) const;
  bool allLoadedSelected() const;
  bool someLoadedSelected() const;
  // A click on a row's box; with `shift` a range from the last clicked row.
  void toggle(const QString &id, bool shift);
  void selectLoaded(bool on);
  void selectFirst(qint64 n);
  void clearSelection();
  // Forgets the row a Shift-click would start its range from.
  void dropAnchor() { anchor_.reset(); }
  void replaceSelection(const QSet<QString> &ids);
  // The ticked ids (loaded rows in row order, then the others sorted), or the search capped
  // at the first N.
  LeadTarget target() const;
  // Takes rows out of the held page and their ids out of the ticks.
  void remove(const QSet<QString> &ids);

  // The first N measured against an exact total smaller than it.
  qint64 cappedFirstN() const;

signals:
  void sessionChanged();
  void searchChanged();
  void selectedChanged();
  void firstNChanged();
  void loadingMoreChanged();
  void moreFailedChanged();

private:
  bool alive() const;
  const LeadRowIndex &index() const;
  const QList<Lead> &rows() const;
  // How many loaded rows are ticked. Counted once over the rows, then only over the rows an
  // append adds: a page coming in costs its own rows, not every row held.
  qsizetype tickedRows() const;
  void setSelected(QSet<QString> selected);
  // Turns ticks held as a block of rows into the set of their ids.
  void materialize() const;
  // After a change of the ticks whose effect on the loaded rows is known: `ticked` loaded rows
  // now, counted over every held row. Nothing once the count is stale: it is counted anew.
  void keepTickedRows(qsizetype ticked) const;
  // One loaded or unloaded id ticked or unticked in place, the count following without a walk.
  void flipOne(const QString &id, bool wasTicked);
  void setFirstN(std::optional<qint64> n);
  void setLoadingMore(bool on);
  void setMoreFailed(bool on);
  void stopWork();

  QPointer<WorkspaceSession> session_;
  Resource<LeadSearchPage> *page_;
  LeadSearch search_;
  mutable QSet<QString> selected_;
  // Every loaded row ticked at once is held as a block, the first `wholeSize_` rows, rather
  // than as a set of their ids: building that set over 100 000 rows takes longer than a key
  // press may. The block lasts until the ticks change otherwise or the rows change otherwise
  // than by an append of new ids; then it becomes the set (`selected_` is empty while it
  // lasts). Its rows are held by a shared copy of the list, which costs nothing until the
  // list is edited: before an append of ours they are let go for their ids, so that the
  // append edits the list in place.
  void keepBlockIds();
  mutable bool whole_ = false;
  mutable QList<Lead> wholeRows_;
  mutable QList<QString> wholeIds_;
  qsizetype wholeSize_ = 0;
  // The distinct ids among them.
  qsizetype wholeCount_ = 0;
  std::optional<qint64> firstN_;
  bool loadingMore_ = false;
  bool moreFailed_ = false;
  std::optional<QString> anchor_;
  qint64 generation_ = 0;
  TaskHandle reloadTask_;

  // The search the held page was fetched with: what its next page continues.
  std::optional<LeadSearch> pageSearch_;
  mutable LeadRowIndex index_;
  mutable bool indexStale_ = true;
  // The ticked rows among the first `countedRows_`; stale after any change of the ticks or of
  // the rows but an append of ours.
  mutable qsizetype tickedRows_ = 0;
  mutable qsizetype countedRows_ = 0;
  mutable bool tickedStale_ = true;
  bool appending_ = false;
  std::vector<TaskHandle> work_;
  CancelToken::Registration sessionEnd_;
};

} // namespace vto
