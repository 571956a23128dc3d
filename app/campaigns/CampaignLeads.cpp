// The leads of an open campaign: the filters, the pages, the ticked leads and the actions on
// them and on single leads.

#include "campaigns/CampaignLeads.h"

#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignStoreSupport.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/leads/LeadList.h"
#include "models/leads/RequestsLeads.h"
#include "overlays/widgets/ListEnd.h"

namespace vto {

using namespace std::chrono_literals;

namespace {

// The success word of a bulk action.
QString campaignBulkVerb(const QString &action) {
  if (action == QLatin1String("pause")) {
    return QStringLiteral("paused");
  }
  if (action == QLatin1String("resume")) {
    return QStringLiteral("resumed");
  }
  if (action == QLatin1String("remove")) {
    return QStringLiteral("removed");
  }
  // An action without a past form here is shown as it came.
  return action;
}

// " · 2 skipped" when some leads were left alone, else nothing.
QString campaignSkippedSuffix(qint64 skipped) {
  return skipped >= 1
             ? QStringLiteral(" \u00b7 ") + Format::num(skipped) + QStringLiteral(" skipped")
             : QString();
}

} // namespace

// The store is the QObject parent and the two resources are children of this object, so none of
// them needs an explicit delete.
CampaignLeads::CampaignLeads(CampaignStore &store)
    : QObject(&store), store_(store), page_(campaignstore::heldResource<LeadPage>(this)),
      lists_(campaignstore::heldResource<LeadListPage>(this)) {}

// As a child, this object may be destroyed as late as the QObject part of the store's destructor,
// when the store's own members have gone. Nothing called from here may use store_.
CampaignLeads::~CampaignLeads() {
  stop();
}

void CampaignLeads::stop() {
  searchTask_.cancel();
}

void CampaignLeads::setSelected(QSet<QString> selected) {
  // An equal set emits nothing, so listeners can write the selection back without causing a loop.
  if (selected_ == selected) {
    return;
  }
  selected_ = std::move(selected);
  emit selectedChanged();
}

void CampaignLeads::setLoadingMore(bool loading) {
  if (loadingMore_ == loading) {
    return;
  }
  loadingMore_ = loading;
  emit loadingMoreChanged();
}

CampaignLeads::Filter CampaignLeads::filter() const {
  Filter filter;
  // "all" exists only on this side: the request then carries no status at all.
  if (status_ != QLatin1String("all")) {
    filter.status = LeadStatus(status_);
  }
  // Line breaks stay: only what a search field's ends usually carry goes.
  const QString q = campaignstore::trimEnds(query_, u" \t");
  // A typed "  ann " is sent as "ann"; a query of spaces and tabs alone leaves q unset instead of
  // sending an empty search.
  if (!q.isEmpty()) {
    filter.q = q;
  }
  filter.archived = archived_;
  return filter;
}

QCoro::Task<> CampaignLeads::load() {
  if (!store_.session()) {
    co_return;
  }
  // The filters are read once, at the call. No member is touched after the wait, so no guard on
  // this object's life is needed here.
  const Filter current = filter();
  auto loading = page_->load(
      campaignstore::fetchThrough(store_.sessionLink(),
                                  Requests::campaignLeads(store_.id(), current.status, current.q,
                                                          current.archived, std::nullopt, 100),
                                  store_.lifetime()),
      campaignstore::reporter(store_.sessionLink()));
  co_await loading;
}

void CampaignLeads::setStatus(const QString &status) {
  if (status_ == status) {
    return;
  }
  status_ = status;
  emit filtersChanged();
  // Ticked leads may be missing from the new view, so they are cleared before the reload;
  // otherwise a bulk action could hit rows the user no longer sees.
  setSelected({});
  auto reloading = load(); // not kept: a newer load overtakes it in the holder
  Q_UNUSED(reloading);
}

void CampaignLeads::setQuery(const QString &query) {
  if (query_ != query) {
    query_ = query;
    emit filtersChanged();
  }
  // Each call starts the wait anew, even with the same text, and ends the one before: keys at 0,
  // 100 and 200 ms lead to a single load at 450 ms. Unlike status and archived, a new query keeps
  // the ticked leads.
  searchTask_ = TaskHandle::start([this](CancelToken cancelled) -> QCoro::Task<> {
    QPointer<CampaignLeads> self(this);
    auto session = store_.session();
    if (!session) {
      co_return;
    }
    Clock &clock = session->clock();
    // Let go before the wait, so a pending search does not keep the session alive; load asks the
    // store for it again.
    session.reset();
    if (!co_await clock.sleep(250ms, cancelled) || !self) {
      co_return; // a newer keystroke, or the store or its session went
    }
    auto reloading = load();
    co_await reloading;
  });
}

void CampaignLeads::setArchived(bool archived) {
  if (archived_ == archived) {
    return;
  }
  archived_ = archived;
  emit filtersChanged();
  setSelected({});
  auto reloading = load();
  Q_UNUSED(reloading);
}

QCoro::Task<> CampaignLeads::loadMore(bool hold) {
  auto session = store_.session();
  if (!session) {
    co_return;
  }
  const LeadPage *held = page_->value();
  // A missing and an empty cursor both mean the last page is held. The flag turns a second call
  // into nothing while a page is in flight, so no page is appended twice by quick scrolling.
  if (held == nullptr || !held->nextCursor || held->nextCursor->isEmpty() || loadingMore_) {
    co_return;
  }
  QPointer<CampaignLeads> self(this);
  Clock &clock = session->clock();
  // Taken before the request is sent, so the time the request takes counts towards the hold.
  const Clock::Duration started = clock.uptime();
  setLoadingMore(true);
  // Kept to compare with the filters after the wait: if the user turns from "all" to another
  // status meanwhile, the answer is dropped.
  const Filter sent = filter();
  // held is used only up to here, because a reload during the wait may replace the value it points
  // to; the update below reaches the page afresh.
  auto sending = session->send(Requests::campaignLeads(store_.id(), sent.status, sent.q,
                                                       sent.archived, held->nextCursor, 100),
                               store_.lifetime());
  auto next = co_await sending;
  if (!self) {
    co_return;
  }
  if (!next) {
    // The cursor is left as it was, so the next call asks for the same page again. The flag must
    // be cleared on this path too, or no further page would ever load.
    session->report(next.error());
    setLoadingMore(false);
    co_return;
  }
  if (hold) {
    // A cancelled wait goes on at once, unless the store itself has gone.
    co_await ListEnd::afterHold(clock, started, store_.lifetime());
    if (!self) {
      co_return;
    }
  }
  // Rows of other filters would mix into the list the user now sees.
  if (sent == filter()) {
    // Only the rows and the cursor are taken over; the counts stay those of the first page.
    page_->update([&next](LeadPage &list) {
      list.items.append(next->items);
      list.nextCursor = next->nextCursor;
    });
  }
  setLoadingMore(false);
}

// Prefers the server's count to the rows at hand: with 100 rows loaded and a "total" of 340 it
// gives 340, without counts 100.
qint64 CampaignLeads::total() const {
  const LeadPage *page = page_->value();
  if (page == nullptr) {
    return 0;
  }
  if (page->counts) {
    if (const auto found = page->counts->constFind(QStringLiteral("total"));
        found != page->counts->constEnd()) {
      return *found;
    }
  }
  return page->items.size();
}

// An empty result means the count is not known, which is different from a known 0.
std::optional<qint64> CampaignLeads::count(const QString &status) const {
  const LeadPage *page = page_->value();
  if (page == nullptr || !page->counts) {
    return std::nullopt;
  }
  const auto found = page->counts->constFind(status);
  if (found == page->counts->constEnd()) {
    return std::nullopt;
  }
  return *found;
}

QCoro::Task<> CampaignLeads::reloadAfterChange(bool campaignToo) {
  QPointer<CampaignLeads> self(this);
  auto leads = load();
  // The campaign is loaded only after the page has finished, and not at all if this object went
  // during the wait.
  co_await leads;
  if (!self || !campaignToo) {
    co_return;
  }
  auto campaign = store_.load();
  co_await campaign;
}

// Shared path of the actions on leads. Callers name Answer themselves, because it cannot be
// deduced from a lambda passed as a std::function. The session is held through the waits, so the
// report or toast reaches the one that sent the request. The result is true only once the reloads
// are done.
template <typename Answer>
QCoro::Task<bool> CampaignLeads::sendLeadChange(APIRequest<Answer> request,
                                                std::function<QString(const Answer &)> done,
                                                QList<QString> sentIds, bool campaignToo) {
  auto session = store_.session();
  if (!session) {
    co_return false;
  }
  QPointer<CampaignLeads> self(this);
  auto sending = session->send(std::move(request), store_.lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error());
    co_return false;
  }
  session->toast(done(*answer), Toasts::Tone::success);
  if (!sentIds.isEmpty()) {
    // Works on the selection as it is now, not as it was when sent: with a and b sent and c ticked
    // meanwhile, {a, b, c} becomes {c}. Setting it once emits one signal.
    QSet<QString> kept = selected_;
    for (const QString &id : sentIds) {
      kept.remove(id);
    }
    setSelected(std::move(kept));
  }
  auto reloading = reloadAfterChange(campaignToo);
  co_await reloading;
  co_return true;
}

QCoro::Task<> CampaignLeads::runBulkAction(QString action) {
  auto session = store_.session();
  if (!session || selected_.isEmpty()) {
    co_return;
  }
  QPointer<CampaignLeads> self(this);
  // Copied before the question is asked, so the number in its title is the number sent, whatever
  // is ticked while the dialog is open.
  const QList<QString> ids = selected_.values();
  if (action == QLatin1String("remove")) {
    auto asking = session->confirm(
        QStringLiteral("Remove ") +
            Format::plural(ids.size(), QStringLiteral("lead"), QStringLiteral("leads")) +
            QLatin1Char('?'),
        QStringLiteral("They stop at once and wait in Archived, so you can restore them."),
        QStringLiteral("Remove"), ButtonVariant::danger);
    if (!co_await asking || !self) {
      co_return;
    }
  }
  // sendLeadChange fetches the session itself and gives up if it has gone since.
  session.reset();
  auto changing = sendLeadChange<BulkResult>(
      Requests::bulkLeads(store_.id(), action, ids),
      [action](const BulkResult &result) {
        // With 3 changed and 2 skipped, "pause" reads "3 leads paused · 2 skipped".
        return Format::plural(result.changed, QStringLiteral("lead"), QStringLiteral("leads")) +
               QLatin1Char(' ') + campaignBulkVerb(action) + campaignSkippedSuffix(result.skipped);
      },
      ids, true);
  co_await changing;
}

QCoro::Task<bool> CampaignLeads::restoreSelected() {
  if (selected_.isEmpty()) {
    co_return false;
  }
  const QList<QString> ids = selected_.values();
  // The ids go in twice: once to the server, once to be taken out of the selection after success.
  auto changing = sendLeadChange<RestoredResult>(
      Requests::restoreLeads(store_.id(), ids),
      [](const RestoredResult &result) {
        return Format::plural(result.restored, QStringLiteral("lead"), QStringLiteral("leads")) +
               QStringLiteral(" restored");
      },
      ids, true);
  co_return co_await changing;
}

QCoro::Task<> CampaignLeads::moveSelected(QString toCampaignId, QString name) {
  if (selected_.isEmpty()) {
    co_return;
  }
  const QList<QString> ids = selected_.values();
  auto changing = sendLeadChange<MoveResult>(
      Requests::moveLeads(store_.id(), ids, toCampaignId),
      [name](const MoveResult &result) {
        return Format::plural(result.moved, QStringLiteral("lead"), QStringLiteral("leads")) +
               QStringLiteral(" moved to ") + name + campaignSkippedSuffix(result.skipped);
      },
      ids, true);
  co_await changing;
}

QCoro::Task<bool> CampaignLeads::removeLead(CampaignLead lead) {
  // The empty list of ids leaves the selection alone; the campaign is reloaded along with the
  // page.
  auto changing = sendLeadChange<Empty>(
      Requests::removeLead(store_.id(), lead.id, false),
      [email = lead.email](const Empty &) {
        return email + QStringLiteral(" removed. It\u2019s in Archived.");
      },
      {}, true);
  co_return co_await changing;
}

QCoro::Task<> CampaignLeads::pauseOrResumeLead(CampaignLead lead, QString action) {
  // Sent as a bulk action on one lead. The result's numbers are not shown, any action but "pause"
  // reads as "resumed", and only the page is reloaded, not the campaign.
  auto changing = sendLeadChange<BulkResult>(
      Requests::bulkLeads(store_.id(), action, {lead.id}),
      [email = lead.email, action](const BulkResult &) {
        return email + QLatin1Char(' ') +
               (action == QLatin1String("pause") ? QStringLiteral("paused")
                                                 : QStringLiteral("resumed"));
      },
      {}, false);
  co_await changing;
}

QCoro::Task<std::expected<AddLeadsResult, APIError>> CampaignLeads::addLeads(AddLeadsBody body) {
  auto session = store_.session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<CampaignLeads> self(this);
  auto sending = session->send(Requests::addLeads(store_.id(), body), store_.lifetime());
  auto result = co_await sending;
  // Nothing was added on a failure, so nothing is reloaded and nothing reported here.
  if (!self || !result) {
    co_return result;
  }
  auto reloading = reloadAfterChange(true);
  co_await reloading;
  // The leads are already added, so the caller gets the result even if this object has gone; only
  // the list's reload is left out.
  if (!self) {
    co_return result;
  }
  auto listing = reloadCampaignList(session);
  co_await listing;
  co_return result;
}

QCoro::Task<std::expected<LeadDetail, APIError>> CampaignLeads::leadDetail(QString leadId) {
  auto session = store_.session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto sending = session->send(Requests::campaignLead(store_.id(), leadId), store_.lifetime());
  // The request is already under way, as a QCoro task starts when called, so the session need not
  // be held while waiting.
  session.reset();
  co_return co_await sending;
}

QCoro::Task<std::expected<LeadListPage, APIError>>
CampaignLeads::fetchLeadLists(std::shared_ptr<WorkspaceSession> session) {
  // Bound to the session's lifetime and not to a store's: this is static, and closing a campaign
  // does not end the request.
  auto sending = session->send(Requests::leadLists(), session->lifetime());
  session.reset();
  co_return co_await sending;
}

} // namespace vto
