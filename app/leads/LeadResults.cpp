/*
 * Keeps one search's loaded rows, their paging and the selection over them in step. A first page
 * comes through refresh() and the page resource; later ones come through loadMore() and
 * appendNext(), which extends the row index in place. Other changes of the page mark the index and
 * the ticked count stale, to be rebuilt when next read. The selection has three forms that exclude
 * one another: a set of ids, a block of loaded rows, or the first N of the search. A generation
 * number, raised by each new search or refresh, lets a late next page be recognised and dropped.
 */
#include "leads/LeadResults.h"

#include "leads/EitherCancel.h"

#include "core/WorkspaceSession.h"

#include "models/leads/RequestsLeads.h"
#include "overlays/widgets/ListEnd.h"

#include <algorithm>
#include <utility>

namespace vto {

namespace {

constexpr qint64 firstPageSize = 30;
constexpr qint64 nextPageSize = 20;

const QString refreshFailed = QStringLiteral("Couldn\u2019t refresh the leads.");
const QString moreFailedText = QStringLiteral("Couldn\u2019t load more leads.");

// rows() returns a reference, so its answer for a missing page has to outlive the call.
const QList<Lead> noRows;

} // namespace

LeadResults::LeadResults(LeadSearch search, QObject *parent)
    : QObject(parent),
      page_(new Resource<LeadSearchPage>([](const LeadSearchPage &) { return false; }, this)),
      search_(std::move(search)) {
  // Any change of the held page but an append of ours moves rows: the index is built again
  // when next asked.
  connect(page_, &ResourceBase::stateChanged, this, [this] {
    if (!appending_) {
      // Must run before the flags are set: it marks the ticked count as fresh, but that count
      // belongs to the rows before this change.
      materialize();
      indexStale_ = true;
      tickedStale_ = true;
    }
  });
}

LeadResults::~LeadResults() = default;

WorkspaceSession *LeadResults::session() const {
  return session_;
}

void LeadResults::setSession(WorkspaceSession *session) {
  // Work begun for the previous session is cancelled before the new one takes its place.
  stopWork();
  session_ = session;
  sessionEnd_ = session != nullptr ? session->lifetime().onCancel([this] { stopWork(); })
                                   : CancelToken::Registration();
  emit sessionChanged();
}

bool LeadResults::alive() const {
  return session_ && !session_->hasEnded();
}

void LeadResults::stopWork() {
  reloadTask_.cancel();
  for (TaskHandle &work : work_) {
    work.cancel();
  }
}

const QList<Lead> &LeadResults::rows() const {
  const LeadSearchPage *held = page_->value();
  return held != nullptr ? held->items : noRows;
}

const LeadRowIndex &LeadResults::index() const {
  if (indexStale_) {
    index_.rebuild(rows());
    indexStale_ = false;
  }
  return index_;
}

const QSet<QString> &LeadResults::selected() const {
  materialize();
  return selected_;
}

void LeadResults::materialize() const {
  if (!whole_) {
    return;
  }
  whole_ = false;
  const QList<Lead> held = std::exchange(wholeRows_, {});
  const QList<QString> ids = std::exchange(wholeIds_, {});
  selected_ = {};
  selected_.reserve(wholeSize_);
  for (qsizetype i = 0; i < wholeSize_; ++i) {
    // selectLoaded() never makes a block of no rows, so an empty list here means that
    // keepBlockIds() has already traded the rows for their ids.
    selected_.insert(held.isEmpty() ? ids[i] : held[i].id);
  }
  // The block's rows are ticked and the rows appended since are not; after another change of
  // the rows the count is made anew.
  keepTickedRows(wholeSize_);
}

void LeadResults::keepBlockIds() {
  if (!whole_ || wholeRows_.isEmpty()) {
    return;
  }
  wholeIds_.reserve(wholeSize_);
  for (qsizetype i = 0; i < wholeSize_; ++i) {
    wholeIds_.append(wholeRows_[i].id);
  }
  wholeRows_ = {};
}

void LeadResults::setSelected(QSet<QString> selected) {
  // A standing block always counts as a change. `selected_` is empty while it lasts, so a
  // comparison alone would take clearing the block for no change and send no signal.
  if (std::exchange(whole_, false) || selected_ != selected) {
    wholeRows_ = {};
    wholeIds_ = {};
    selected_ = std::move(selected);
    tickedStale_ = true;
    emit selectedChanged();
  }
}

void LeadResults::setFirstN(std::optional<qint64> n) {
  if (firstN_ != n) {
    firstN_ = n;
    emit firstNChanged();
  }
}

void LeadResults::setLoadingMore(bool on) {
  if (loadingMore_ != on) {
    loadingMore_ = on;
    emit loadingMoreChanged();
  }
}

void LeadResults::setMoreFailed(bool on) {
  if (moreFailed_ != on) {
    moreFailed_ = on;
    emit moreFailedChanged();
  }
}

void LeadResults::setSearch(const LeadSearch &search, std::optional<Clock::Duration> delay) {
  if (search == search_) {
    return;
  }
  search_ = search;
  emit searchChanged();
  anchor_.reset();
  clearSelection();
  // A next page still out belongs to the old search: its rows must not join the new one.
  ++generation_;
  reloadTask_ = TaskHandle::start([this, delay](CancelToken cancel) -> QCoro::Task<> {
    QPointer<LeadResults> self(this);
    if (delay) {
      const QPointer<WorkspaceSession> session = session_;
      if (!session || session->hasEnded()) {
        co_return;
      }
      // The set may be destroyed during the wait, so from here on its members are reached only
      // through `self`, once that has been tested.
      if (!co_await session->clock().sleep(*delay, cancel) || !self) {
        co_return;
      }
    }
    auto refreshing = self->refresh(cancel);
    co_await refreshing;
  });
}

QCoro::Task<> LeadResults::refresh(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  // Raising the number makes a next page still under way outdated; the local copy tells this load
  // later whether a newer one has begun.
  const qint64 generation = ++generation_;
  // A failed next page blocks loadMore() until the flag is cleared, and a new first page starts
  // paging over.
  setMoreFailed(false);
  const LeadSearch search = search_;
  const QPointer<LeadResults> self(this);
  const QPointer<WorkspaceSession> session = session_;
  auto loading = page_->load(
      [self, session, search, generation,
       cancel]() -> QCoro::Task<std::expected<LeadSearchPage, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        const EitherCancel stop(cancel, session->lifetime());
        auto sending =
            session->send(Requests::leads(search, std::nullopt, firstPageSize), stop.token());
        auto answer = co_await sending;
        if (!self || !session || session->hasEnded()) {
          // The set or its session went meanwhile: nothing is applied.
          co_return std::unexpected(APIError::cancelled());
        }
        // Only the newest load records its search: if load 5 answers after load 6 has begun,
        // `pageSearch_` stays as it is.
        if (answer && self->generation_ == generation) {
          self->pageSearch_ = search;
        }
        co_return answer;
      },
      [session](const APIError &error) {
        if (session) {
          session->report(error, refreshFailed);
        }
      });
  co_await loading;
}

QCoro::Task<> LeadResults::loadMore(bool hold, CancelToken cancel) {
  if (!alive() || loadingMore_ || moreFailed_) {
    co_return;
  }
  // A first page that waits or loads replaces the rows held; their cursor is out of date.
  if (reloadTask_.isRunning() || page_->refreshing()) {
    co_return;
  }
  const LeadSearchPage *held = page_->value();
  if (held == nullptr || !held->nextCursor) {
    co_return;
  }
  const qint64 generation = generation_;
  // `search_` may have moved on from the rows held, and a cursor only fits the search that
  // produced it. The current search stands in when no fetch has been recorded.
  const LeadSearch search = pageSearch_.value_or(search_);
  const QPointer<LeadResults> self(this);
  const QPointer<WorkspaceSession> session = session_;
  Clock &clock = session->clock();
  const Clock::Duration started = clock.uptime();
  setLoadingMore(true);

  const EitherCancel stop(cancel, session->lifetime());
  auto sending =
      session->send(Requests::leads(search, held->nextCursor, nextPageSize), stop.token());
  auto answer = co_await sending;
  // The set can go away during either wait below or above, so `self` is tested after each one
  // before a member is used.
  if (!self) {
    co_return;
  }
  if (answer && hold && session && !session->hasEnded()) {
    // An interrupted hold is not a reason to drop the rows; only what went away is.
    static_cast<void>(co_await ListEnd::afterHold(clock, started, stop.token()));
    if (!self) {
      co_return;
    }
  }
  // A new search or refresh during the request raises the number: a page asked for at generation 4
  // is dropped once the set is at 5. A stale failure is not reported either.
  const bool current = self->generation_ == generation && session && !session->hasEnded();
  if (answer) {
    if (current) {
      self->appendNext(*answer);
    }
  } else if (current && !answer.error().isCancelled()) {
    // A cancelled request does not get here, so it leaves the flag down and the next call may try
    // again.
    self->setMoreFailed(true);
    session->report(answer.error(), moreFailedText);
  }
  // Reached for dropped answers and failures as well; were the flag left up, loadMore() would
  // return at once from then on.
  self->setLoadingMore(false);
}

void LeadResults::appendNext(const LeadSearchPage &next) {
  if (page_->value() == nullptr) {
    return;
  }
  // Lets go of the block's shared copy of the rows first, so that the append below need not copy
  // the whole list.
  keepBlockIds();
  // Tells the stateChanged handler that the rows held keep their places, so the block, the index
  // and the ticked count all survive the append.
  appending_ = true;
  // Fetched before the update, because appendPage() needs an index of exactly the rows held so far
  // and extends it itself. The cast is sound as `index_` is a mutable member.
  LeadRowIndex &held = const_cast<LeadRowIndex &>(index());
  page_->update([&](LeadSearchPage &page) { appendPage(page, next, held); });
  appending_ = false;
}

void LeadResults::retryMore() {
  // Cleared first, since loadMore() does nothing while the flag is up.
  setMoreFailed(false);
  // Finished tasks are dropped here, so repeated retries do not make the list grow.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(
      TaskHandle::start([this](CancelToken cancel) { return loadMore(false, std::move(cancel)); }));
}

qint64 LeadResults::cappedFirstN() const {
  if (!firstN_) {
    return 0;
  }
  const LeadSearchPage *held = page_->value();
  // With N at 500, an exact count of 120 gives 120, while an estimate of 120 leaves 500.
  if (held != nullptr && held->count.exact && held->count.value < *firstN_) {
    return held->count.value;
  }
  return *firstN_;
}

qint64 LeadResults::selectedCount() const {
  if (firstN_) {
    return cappedFirstN();
  }
  return whole_ ? wholeCount_ : selected_.size();
}

bool LeadResults::isSelected(const QString &id) const {
  if (whole_) {
    // Appends bring only ids not held before, so a block row is found before them.
    const qsizetype position = index().position(id);
    return position >= 0 && position < wholeSize_;
  }
  if (!firstN_) {
    return selected_.contains(id);
  }
  const qsizetype position = index().position(id);
  return position >= 0 && position < cappedFirstN();
}

qsizetype LeadResults::tickedRows() const {
  if (whole_) {
    // Rows appended after the block was made are not ticked: a block of 30 followed by a page of
    // 20 counts 30 of 50, so only some rows are selected.
    return wholeSize_;
  }
  const QList<Lead> &held = rows();
  if (tickedStale_ || countedRows_ > held.size()) {
    tickedStale_ = false;
    tickedRows_ = 0;
    countedRows_ = 0;
  }
  if (!selected_.isEmpty()) {
    // Resumes where the last count ended: with 30 rows counted and 20 appended, only positions 30
    // to 49 are looked at.
    for (qsizetype i = countedRows_; i < held.size(); ++i) {
      tickedRows_ += selected_.contains(held[i].id) ? 1 : 0;
    }
  }
  countedRows_ = held.size();
  return tickedRows_;
}

bool LeadResults::allLoadedSelected() const {
  const qsizetype held = rows().size();
  return held > 0 && tickedRows() == held;
}

bool LeadResults::someLoadedSelected() const {
  const qsizetype ticked = tickedRows();
  return ticked > 0 && ticked < rows().size();
}

void LeadResults::keepTickedRows(qsizetype ticked) const {
  tickedStale_ = false;
  tickedRows_ = ticked;
  countedRows_ = rows().size();
}

void LeadResults::flipOne(const QString &id, bool wasTicked) {
  const QList<Lead> &held = rows();
  // The count moves by one only when no id repeats among the rows and it was up to date.
  const bool counted =
      !tickedStale_ && countedRows_ == held.size() && index().size() == held.size();
  // An index as large as the row list means that no id repeats, so one id stands for one row at
  // most.
  const qsizetype before = counted ? tickedRows_ : 0;
  const bool loaded = index().contains(id);
  if (wasTicked) {
    selected_.remove(id);
  } else {
    selected_.insert(id);
  }
  // An id that is not loaded changes the set but not this count: 12 ticked rows stay 12, while
  // ticking a loaded row makes them 13.
  if (counted) {
    keepTickedRows(before + (loaded ? (wasTicked ? -1 : 1) : 0));
  } else {
    tickedStale_ = true;
  }
  emit selectedChanged();
}

void LeadResults::toggle(const QString &id, bool shift) {
  materialize();
  const QList<Lead> &held = rows();
  // A plain click on a box among ticked rows changes one id: the set is changed in place rather
  // than copied, and the loaded count follows, so a click over 100 000 rows costs one lookup.
  if (!firstN_ && !(shift && anchor_)) {
    anchor_ = id;
    flipOne(id, selected_.contains(id));
    return;
  }
  QSet<QString> working;
  if (firstN_) {
    // Leaving the first N keeps just its loaded part: the first 100 over 30 loaded rows becomes
    // those 30 ids, and the click is then applied to them.
    const qsizetype covered = std::min<qsizetype>(cappedFirstN(), held.size());
    working.reserve(covered);
    for (qsizetype i = 0; i < covered; ++i) {
      working.insert(held[i].id);
    }
  } else {
    working = selected_;
  }
  // The clicked row's state before the click decides for the whole range: with the anchor at row 2
  // and an unticked row 5 clicked, rows 2 to 5 all become ticked.
  const bool wasTicked = working.contains(id);
  // Stays -1 without Shift, without an anchor, or when the anchor's row is no longer held; the
  // click then changes its own id alone.
  const qsizetype from = shift && anchor_ ? index().position(*anchor_) : -1;
  const qsizetype to = from >= 0 ? index().position(id) : -1;
  if (from >= 0 && to >= 0) {
    for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
      if (wasTicked) {
        working.remove(held[i].id);
      } else {
        working.insert(held[i].id);
      }
    }
  } else if (wasTicked) {
    working.remove(id);
  } else {
    working.insert(id);
  }
  anchor_ = id;
  replaceSelection(working);
}

void LeadResults::replaceSelection(const QSet<QString> &ids) {
  setFirstN(std::nullopt);
  setSelected(ids);
}

void LeadResults::selectLoaded(bool on) {
  setFirstN(std::nullopt);
  const QList<Lead> &held = rows();
  if (!on || held.isEmpty()) {
    setSelected({});
    // Must follow setSelected(), which may mark the count stale, although no ticks surely means no
    // ticked rows.
    keepTickedRows(0);
    return;
  }
  // Already so: every loaded row ticked and nothing else.
  if (selectedCount() == index().size() && tickedRows() == held.size()) {
    return;
  }
  // Ids and rows are counted apart: rows a, b, b make a count of 2 and a block size of 3.
  wholeCount_ = index().size();
  wholeSize_ = held.size();
  wholeRows_ = held;
  wholeIds_ = {};
  whole_ = true;
  selected_ = {};
  tickedStale_ = true;
  emit selectedChanged();
}

void LeadResults::selectFirst(qint64 n) {
  // Drops the ids or the block before N is set, so the forms of selection never overlap.
  setSelected({});
  setFirstN(n);
}

void LeadResults::clearSelection() {
  setSelected({});
  setFirstN(std::nullopt);
}

LeadTarget LeadResults::target() const {
  materialize();
  if (firstN_) {
    const LeadSearchPage *held = page_->value();
    return LeadTarget::filter(
        search_, held != nullptr ? std::optional<LeadCount>(held->count) : std::nullopt,
        cappedFirstN());
  }
  const QList<Lead> &held = rows();
  const LeadRowIndex &positions = index();
  // One lookup per ticked id: loaded ones mark their first row, the others wait to be sorted.
  std::vector<bool> marked(held.size(), false);
  QList<QString> ids;
  ids.reserve(selected_.size());
  QList<QString> rest;
  for (const QString &id : selected_) {
    const qsizetype position = positions.position(id);
    if (position >= 0) {
      marked[position] = true;
    } else {
      rest.append(id);
    }
  }
  for (qsizetype i = 0; i < held.size(); ++i) {
    if (marked[i]) {
      ids.append(held[i].id);
    }
  }
  std::sort(rest.begin(), rest.end());
  ids.append(rest);
  return LeadTarget::ids(std::move(ids));
}

void LeadResults::remove(const QSet<QString> &ids) {
  // Turned into ids first, so that no block shares the row list while it is edited and the
  // subtraction below covers every tick.
  materialize();
  page_->update([&ids](LeadSearchPage &page) { removeRows(page, ids); });
  QSet<QString> kept = selected_;
  kept.subtract(ids);
  setSelected(std::move(kept));
}

} // namespace vto
