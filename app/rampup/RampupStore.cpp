/*
 * Holds one session's ramp-up rows and templates and answers the page's questions about them,
 * mostly by a pass over the rows held. A load sends requests through the session and fills the
 * resources; each state change of the rows drops the cached phase counts and totals, which the
 * next read works out again. The session is looked up afresh at the start of each load and held
 * weakly across the awaits, since store and session can both go while a request runs. Work handed
 * to `run` is kept here as handles, so it belongs to the store and not to the view that asked.
 */
#include "rampup/RampupStore.h"

#include "core/AppModel.h"
#include "core/MailboxPageSource.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupCaches.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupTemplateOperations.h"

#include "api/Saturating.h"
#include "models/mailboxes/Mailbox.h"
#include "models/rampup/RequestsRampup.h"
#include "models/workspace/Role.h"

#include <algorithm>

namespace vto {

namespace {

// The session is handed over only after construction, so the constructor and the parts it makes
// run without one and must not need it.
const PageStore::Registration
    rampupPageRegistration(Page::rampup,
                           [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                             auto store = std::make_unique<RampupStore>();
                             store->setSession(&session);
                             return store;
                           });

// The rows held, or none.
const QList<RampupItem> &rampupStoreRows(const Resource<RampupList> &list) {
  // One shared empty list lets the function return a reference in both cases. A reference to held
  // rows is good only while the resource keeps that value, so don't keep it over a `co_await` or
  // an update of the list.
  static const QList<RampupItem> none;
  const RampupList *held = list.value();
  return held ? held->items : none;
}

} // namespace

// Members are initialised in the order they are declared: the resources exist when the parts are
// given the store, but `work_`, `phaseCounts_` and `totals_` don't yet. A part's constructor must
// therefore not call `run`, `totals` or `counts`. The function given to each resource decides
// whether a loaded value counts as empty.
RampupStore::RampupStore(QObject *parent)
    : QObject(parent),
      list_(new Resource<RampupList>([](const RampupList &l) { return l.items.isEmpty(); }, this)),
      templates_(new Resource<TemplatePage>([](const TemplatePage &) { return false; }, this)),
      archived_(new Resource<TemplatePage>([](const TemplatePage &p) { return p.items.isEmpty(); },
                                           this)),
      selection_(new RampupSelection(*this)), caches_(new RampupCaches(*this)),
      operations_(new RampupOperations(*this)),
      templateOperations_(new RampupTemplateOperations(*this)) {
  // Connected before anything else can read them: every change of the rows comes through here.
  connect(list_, &ResourceBase::stateChanged, this, [this] {
    phaseCounts_.reset();
    totals_.reset();
  });
}

// The members go before the QObject base deletes its children, so the handles in `work_` are let
// go while the resources still exist.
RampupStore::~RampupStore() = default;

RampupStore *RampupStore::of(const WorkspaceSession &session) {
  return dynamic_cast<RampupStore *>(session.store(Page::rampup));
}

WorkspaceSession *RampupStore::session() const {
  // A session that has ended can still be alive as an object; both cases come out as null, so
  // callers need one test only.
  return session_ && !session_->hasEnded() ? session_.data() : nullptr;
}

void RampupStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

MailboxPageSource *RampupStore::mailboxSource() const {
  WorkspaceSession *live = session();
  return live ? dynamic_cast<MailboxPageSource *>(live->store(Page::accounts)) : nullptr;
}

void RampupStore::setFilter(const RampupFilter &filter) {
  if (filter_ != filter) {
    filter_ = filter;
    emit filterChanged();
  }
}

// Gives a copy, which stays good after the rows are replaced.
std::optional<RampupItem> RampupStore::item(const QString &mailboxId) const {
  for (const RampupItem &row : rampupStoreRows(*list_)) {
    if (row.mailboxId == mailboxId) {
      return row;
    }
  }
  return std::nullopt;
}

std::optional<RoadmapTemplate> RampupStore::roadmapTemplate(const QString &id) const {
  if (const TemplatePage *page = templates_->value()) {
    for (const RoadmapTemplate &held : page->items) {
      if (held.id == id) {
        return held;
      }
    }
  }
  return std::nullopt;
}

QList<RampupItem> RampupStore::filteredItems() const {
  const QList<RampupItem> &rows = rampupStoreRows(*list_);
  if (filter_.isAll()) {
    return rows; // shared, not copied
  }
  QList<RampupItem> shown;
  for (const RampupItem &row : rows) {
    if (filter_.matches(row)) {
      shown.append(row);
    }
  }
  return shown;
}

qint64 RampupStore::count(const RampupFilter &filter) const {
  const QList<RampupItem> &rows = rampupStoreRows(*list_);
  return std::count_if(rows.cbegin(), rows.cend(),
                       [&](const RampupItem &row) { return filter.matches(row); });
}

// Made on the first read after a change of the rows, then kept; the reference holds until the next
// change. With five rows, one of them "pool", three in one phase and one in another, `rows` is 5
// while the phases hold 3 and 1, so the phases needn't add up to the whole.
const RampupStore::PhaseCounts &RampupStore::phaseCounts() const {
  if (!phaseCounts_) {
    PhaseCounts made;
    for (const RampupItem &row : rampupStoreRows(*list_)) {
      ++made.rows;
      // A "pool" row has no phase: only "all" counts it.
      if (!row.isPool()) {
        ++made.byPhase[RampupWords::phase(row).id()];
      }
    }
    phaseCounts_ = std::move(made);
  }
  return *phaseCounts_;
}

QList<qint64> RampupStore::counts(const QList<RampupFilter> &filters) const {
  const PhaseCounts &held = phaseCounts();
  QList<qint64> out;
  out.reserve(filters.size());
  for (const RampupFilter &filter : filters) {
    // A filter without a phase takes the count of all rows. A phase that no row is in has no entry
    // in the hash and gives 0.
    out.append(filter.phase ? held.byPhase.value(filter.phase->id(), 0) : held.rows);
  }
  return out;
}

QList<RampupItem> RampupStore::items(const QString &onTemplate) const {
  QList<RampupItem> on;
  for (const RampupItem &row : rampupStoreRows(*list_)) {
    if (row.plan && row.plan->templateId == onTemplate) {
      on.append(row);
    }
  }
  return on;
}

QList<RampupItem> RampupStore::selectedItems() const {
  QList<RampupItem> chosen;
  const QSet<QString> &ids = selection_->selected();
  if (ids.isEmpty()) {
    return chosen;
  }
  for (const RampupItem &row : rampupStoreRows(*list_)) {
    // Ticks can remain on rows the filter hides, so being selected is not enough: the row must
    // also match.
    if (filter_.matches(row) && ids.contains(row.mailboxId)) {
      chosen.append(row);
    }
  }
  return chosen;
}

std::optional<Mailbox> RampupStore::mailbox(const QString &id) const {
  const MailboxPageSource *source = mailboxSource();
  const MailboxPage *page = source ? source->page().value() : nullptr;
  if (page == nullptr) {
    return std::nullopt;
  }
  for (const Mailbox &held : page->items) {
    if (held.id == id) {
      return held;
    }
  }
  return std::nullopt;
}

RampupStore::Totals RampupStore::totals() const {
  if (totals_) {
    return *totals_;
  }
  // Filled in place: the cache starts at zeros and the reference writes straight into it.
  Totals &totals = totals_.emplace();
  // Scores summed wide, so that no list of them can overflow before the division.
  __extension__ using Wide = __int128;
  Wide scoreSum = 0;
  qint64 scored = 0;
  for (const RampupItem &row : rampupStoreRows(*list_)) {
    totals.warmupSent = saturatingAdd(totals.warmupSent, row.sent.warmup);
    // A planned count on the row wins even when it is 0. A row with 0 and a plan of 20 adds 0, a
    // row with no count and that plan adds 20, and one with neither adds 0.
    const qint64 planned = row.sent.warmupPlanned ? *row.sent.warmupPlanned
                           : row.plan             ? row.plan->warmupToday.value_or(0)
                                                  : 0;
    totals.warmupPlanned = saturatingAdd(totals.warmupPlanned, planned);
    totals.campaignSent = saturatingAdd(totals.campaignSent, row.sent.campaign);
    totals.campaignCap =
        saturatingAdd(totals.campaignCap, row.plan ? row.plan->campaignCapToday : 0);
    // Only this count leaves "pool" rows out; their sends, checks and scores still go into the
    // other figures.
    if (!row.isPool() && row.health.low) {
      ++totals.lowHealth;
    }
    totals.healthChecked = saturatingAdd(totals.healthChecked, row.health.checked);
    totals.healthSaved = saturatingAdd(totals.healthSaved, row.health.saved);
    if (row.health.score) {
      scoreSum += *row.health.score;
      ++scored;
    }
  }
  if (scored > 0) {
    // Division cuts toward zero and the remainder takes the sum's sign. Scores 90 and 91 give 181
    // / 2 = 90, rest 1; twice the rest reaches 2, so the mean becomes 91. Scores 80, 85 and 88
    // give 84, rest 1, and 2 is below 3, so it stays 84.
    Wide mean = scoreSum / scored;
    const Wide rest = scoreSum % scored;
    // Half away from zero: a remainder of at least half the count moves away from zero.
    if (2 * (rest < 0 ? -rest : rest) >= scored) {
      mean += scoreSum < 0 ? -1 : 1;
    }
    totals.averageHealth = qint64(mean);
  }
  return totals;
}

// Summed on each call and not kept in `totals_`, because the accounts list can change without any
// state change of the ramp-up rows that would drop the cache.
qint64 RampupStore::receivedToday() const {
  const MailboxPageSource *source = mailboxSource();
  if (source == nullptr) {
    return 0;
  }
  qint64 sum = 0;
  for (const Mailbox &row : source->rows()) {
    sum = saturatingAdd(sum, row.warmup.receivedToday);
  }
  return sum;
}

bool RampupStore::isMember() const {
  const WorkspaceSession *live = session();
  return live != nullptr && live->workspace().role.atLeast(Role::member);
}

QCoro::Task<> RampupStore::load(CancelToken cancel) {
  WorkspaceSession *live = session();
  if (live == nullptr) {
    co_return;
  }
  // Taken before the first await: afterwards neither `this` nor the session may be used without a
  // test.
  QPointer<RampupStore> self(this);
  QPointer<WorkspaceSession> session(live);
  const auto report = [session](const APIError &error) {
    if (session) {
      session->reportAPIError(error);
    }
  };
  // Started together, each on its own; the selection is pruned once the last has ended.
  auto rows = list_->load(
      [session, cancel]() -> QCoro::Task<std::expected<RampupList, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::rampup(), cancel);
        co_return co_await sending;
      },
      report);
  auto active = templates_->load(
      [session, cancel]() -> QCoro::Task<std::expected<TemplatePage, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::rampupTemplates(false), cancel);
        co_return co_await sending;
      },
      report);
  MailboxPageSource *source = mailboxSource();
  // Without the accounts page's store an empty coroutine stands in, so the awaits below need no
  // branch.
  auto mailboxes = source ? source->reload(cancel) : []() -> QCoro::Task<> { co_return; }();
  co_await rows;
  co_await active;
  co_await mailboxes;
  if (!self) {
    co_return;
  }
  self->selection_->keepOnly(rampupStoreRows(*self->list_));
}

QCoro::Task<> RampupStore::loadOnce(CancelToken cancel) {
  if (loaded_ || session() == nullptr) {
    co_return;
  }
  // Marked before the await, so a second caller during the load returns at once instead of sending
  // the same requests; it doesn't wait for the first to end.
  loaded_ = true;
  QPointer<RampupStore> self(this);
  auto loading = load(cancel);
  co_await loading;
  // Only a cancel clears the mark. A load that failed keeps it, and trying again is then up to
  // `refresh` or a direct `load`. The token was passed on as a copy so that it can still be read
  // here.
  if (self && cancel.isCancelled()) {
    self->loaded_ = false;
  }
}

TaskHandle RampupStore::startLoadOnce() {
  QPointer<RampupStore> self(this);
  return TaskHandle::start([self](CancelToken cancel) -> QCoro::Task<> {
    if (self) {
      auto loading = self->loadOnce(std::move(cancel));
      co_await loading;
    }
  });
}

QCoro::Task<> RampupStore::loadArchivedTemplates(CancelToken cancel) {
  WorkspaceSession *live = session();
  if (live == nullptr) {
    co_return;
  }
  QPointer<WorkspaceSession> session(live);
  // Nothing of the store is touched after this await, so only the session is held weakly.
  auto loading = archived_->load(
      [session, cancel]() -> QCoro::Task<std::expected<TemplatePage, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::rampupTemplates(true), cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

void RampupStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are swept out at each new start, which keeps the list from growing over a
  // long session.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

bool RampupStore::hasData() const {
  return !list_->isLoading();
}

void RampupStore::refresh() {
  if (session() != nullptr) {
    // Leaves `loaded_` alone: a refresh doesn't count as the first load, and a later `loadOnce`
    // can still run.
    run([this](CancelToken cancel) { return load(std::move(cancel)); });
  }
}

} // namespace vto
