// The leads tab's filters, pages and actions, the settings save and new subsequences of an
// open campaign.

#include "campaigns/CampaignStore.h"

#include "campaigns/CampaignStoreSupport.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/leads/LeadList.h"
#include "models/leads/RequestsLeads.h"
#include "overlays/widgets/ListEnd.h"

namespace vto {

using namespace std::chrono_literals;
using campaignstore::askToConfirm;
using campaignstore::showToast;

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
  // Any other action is shown as it was passed, so a new one needs its own branch above to read
  // well in the toast.
  return action;
}

// " · 2 skipped" when some leads were left alone, else nothing.
QString campaignSkippedSuffix(qint64 skipped) {
  // Zero gives an empty string, so the callers append the suffix without a test of their own.
  return skipped >= 1
             ? QStringLiteral(" \u00b7 ") + Format::num(skipped) + QStringLiteral(" skipped")
             : QString();
}

} // namespace

// Choosing the status already in force changes nothing: the selection survives and no request goes
// out. Otherwise the value is stored before loadLeads is called, which gets no filter passed in.
void CampaignStore::setLeadStatus(const QString &status) {
  if (leadStatus_ == status) {
    return;
  }
  leadStatus_ = status;
  emit leadFiltersChanged();
  // The selected ids were picked among the old filter's rows; if they were kept, a bulk action
  // could reach leads the user no longer sees.
  setSelected({});
  auto reloading = loadLeads(); // not kept: a newer load overtakes it in the holder
  Q_UNUSED(reloading);
}

// Debounces typing: the text and its signal change at once, only the load waits. Each call puts a
// new task in searchTask_ in place of the earlier one, so "a" and then "ab" 100 ms later lead to
// one load, 250 ms after the second. Unchanged text skips the signal but still restarts the wait
// and the load.
void CampaignStore::setLeadQuery(const QString &query) {
  if (leadQuery_ != query) {
    leadQuery_ = query;
    emit leadFiltersChanged();
  }
  searchTask_ = TaskHandle::start([this](CancelToken cancelled) -> QCoro::Task<> {
    // Taken before the first suspension: after it `this` may be gone, and only this pointer can
    // tell.
    QPointer<CampaignStore> self(this);
    auto session = this->session();
    if (!session) {
      co_return;
    }
    Clock &clock = session->clock();
    // Dropped before the sleep, so a waiting search does not keep the session alive.
    session.reset();
    if (!co_await clock.sleep(250ms, cancelled) || !self) {
      co_return; // a newer keystroke, or the store or its session went
    }
    auto reloading = loadLeads();
    co_await reloading;
  });
}

// Keeps the order of setLeadStatus: store the value, signal it, empty the selection, then start a
// load that runs on by itself.
void CampaignStore::setLeadsArchived(bool archived) {
  if (leadsArchived_ == archived) {
    return;
  }
  leadsArchived_ = archived;
  emit leadFiltersChanged();
  setSelected({});
  auto reloading = loadLeads();
  Q_UNUSED(reloading);
}

// Appends the next page, of at most 100 leads, to the list already held. It needs a page in the
// holder with a non-empty cursor, and loadingMore_ turns away a second call while one is running,
// which would otherwise fetch the same cursor twice. With `hold`, the rows wait for
// ListEnd::afterHold, measured from `started`, before they are added.
QCoro::Task<> CampaignStore::loadMoreLeads(bool hold) {
  auto session = this->session();
  if (!session) {
    co_return;
  }
  const LeadPage *held = leads_->value();
  if (held == nullptr || !held->nextCursor || held->nextCursor->isEmpty() || loadingMore_) {
    co_return;
  }
  QPointer<CampaignStore> self(this);
  Clock &clock = session->clock();
  const Clock::Duration started = clock.uptime();
  setLoadingMore(true);
  // The filters as they were when the page was asked for. They are compared again after the waits,
  // since the user may change them while the page is on its way.
  const LeadFilter filter = leadFilter();
  auto sending = session->send(
      Requests::campaignLeads(id_, filter.status, filter.q, filter.archived, held->nextCursor, 100),
      cancel());
  auto page = co_await sending;
  if (!self) {
    co_return;
  }
  if (!page) {
    session->report(page.error());
    setLoadingMore(false);
    co_return;
  }
  if (hold) {
    // A cancelled wait goes on at once, unless the store itself has gone.
    co_await ListEnd::afterHold(clock, started, cancel());
    if (!self) {
      co_return;
    }
  }
  // Rows of other filters would mix into the list the user now sees.
  if (filter == leadFilter()) {
    leads_->update([&page](LeadPage &list) {
      // Rows are added and the cursor moves on, while the counts in the holder stay as they were.
      list.items.append(page->items);
      list.nextCursor = page->nextCursor;
    });
  }
  // Reached also when the filters changed and the page was dropped, so that a further page can be
  // asked for.
  setLoadingMore(false);
}

// The "total" count wins over the number of rows, because the list is paged: with a total of 250
// and 100 rows loaded the answer is 250. Without that count it is the rows held, here 100, and 0
// while there is no page.
qint64 CampaignStore::leadsTotal() const {
  const LeadPage *page = leads_->value();
  if (page == nullptr) {
    return 0;
  }
  if (page->counts) {
    if (const auto total = page->counts->constFind(QStringLiteral("total"));
        total != page->counts->constEnd()) {
      return *total;
    }
  }
  return page->items.size();
}

// Null means unknown, not zero: there is no page, it has no counts, or none is listed under this
// status.
std::optional<qint64> CampaignStore::leadCount(const QString &status) const {
  const LeadPage *page = leads_->value();
  if (page == nullptr || !page->counts) {
    return std::nullopt;
  }
  const auto count = page->counts->constFind(status);
  if (count == page->counts->constEnd()) {
    return std::nullopt;
  }
  return *count;
}

// Loads the leads first and then, if asked, the campaign. The store can go during the first wait,
// hence the check before load() uses it.
QCoro::Task<> CampaignStore::reloadAfterLeadChange(bool campaignToo) {
  QPointer<CampaignStore> self(this);
  auto leads = loadLeads();
  co_await leads;
  if (!self || !campaignToo) {
    co_return;
  }
  auto campaign = load();
  co_await campaign;
}

// The shared path of the lead actions: it sends the request, reports a failure or shows the text
// `done` builds from the answer, then empties the selection if asked and reloads. True means the
// service accepted the change, whatever became of the reload. The toast comes first, so the user
// does not wait for the reload to see it.
template <typename Answer>
QCoro::Task<bool> CampaignStore::sendLeadChange(APIRequest<Answer> request,
                                                std::function<QString(const Answer &)> done,
                                                bool clearsSelection, bool campaignToo) {
  auto session = this->session();
  if (!session) {
    co_return false;
  }
  QPointer<CampaignStore> self(this);
  auto sending = session->send(std::move(request), cancel());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error());
    co_return false;
  }
  showToast(*session, done(*answer), Toasts::Tone::success);
  if (clearsSelection) {
    setSelected({});
  }
  auto reloading = reloadAfterLeadChange(campaignToo);
  // No member is used after this wait, so `self` needs no further check.
  co_await reloading;
  co_return true;
}

QCoro::Task<> CampaignStore::runBulkAction(QString action) {
  auto session = this->session();
  if (!session || selected_.isEmpty()) {
    co_return;
  }
  // Copied before the question is asked: the leads sent are the ones the dialog counted, even if
  // the selection changes while it is open.
  const QList<QString> ids = selected_.values();
  QPointer<CampaignStore> self(this);
  // Only a removal asks first; other actions go out at once.
  if (action == QLatin1String("remove")) {
    auto asking = askToConfirm(
        session,
        QStringLiteral("Remove ") +
            Format::plural(ids.size(), QStringLiteral("lead"), QStringLiteral("leads")) +
            QLatin1Char('?'),
        QStringLiteral("They stop at once and wait in Archived, so you can restore them."),
        QStringLiteral("Remove"), ButtonVariant::danger);
    if (!co_await asking || !self) {
      co_return;
    }
  }
  auto changing = sendLeadChange<BulkResult>(
      Requests::bulkLeads(id_, action, ids),
      [action](const BulkResult &result) {
        // After a pause with 3 changed and 2 skipped this reads "3 leads paused · 2 skipped".
        return Format::plural(result.changed, QStringLiteral("lead"), QStringLiteral("leads")) +
               QLatin1Char(' ') + campaignBulkVerb(action) + campaignSkippedSuffix(result.skipped);
      },
      true, true);
  co_await changing;
}

// Sends without a question. The two flags at the end empty the selection and reload the campaign
// along with the leads.
QCoro::Task<> CampaignStore::restoreSelectedLeads() {
  if (selected_.isEmpty()) {
    co_return;
  }
  auto changing = sendLeadChange<RestoredResult>(
      Requests::restoreLeads(id_, selected_.values()),
      [](const RestoredResult &result) {
        return Format::plural(result.restored, QStringLiteral("lead"), QStringLiteral("leads")) +
               QStringLiteral(" restored");
      },
      true, true);
  co_await changing;
}

// The service learns the target from its id; `name` serves only the toast.
QCoro::Task<> CampaignStore::moveSelectedLeads(QString toCampaignId, QString name) {
  if (selected_.isEmpty()) {
    co_return;
  }
  auto changing = sendLeadChange<MoveResult>(
      Requests::moveLeads(id_, selected_.values(), toCampaignId),
      [name](const MoveResult &result) {
        return Format::plural(result.moved, QStringLiteral("lead"), QStringLiteral("leads")) +
               QStringLiteral(" moved to ") + name + campaignSkippedSuffix(result.skipped);
      },
      true, true);
  co_await changing;
}

// Acts on one given lead and not on the selection, which therefore stays as it is.
QCoro::Task<bool> CampaignStore::removeLead(CampaignLead lead) {
  auto changing = sendLeadChange<Empty>(
      Requests::removeLead(id_, lead.id, false),
      [email = lead.email](const Empty &) {
        return email + QStringLiteral(" removed. It\u2019s in Archived.");
      },
      false, true);
  co_return co_await changing;
}

// Sends the bulk request with a list of one lead. Callers must pass "pause" or "resume", since
// anything but "pause" is worded as "resumed". The selection stays and only the leads are
// reloaded.
QCoro::Task<> CampaignStore::pauseOrResumeLead(CampaignLead lead, QString action) {
  auto changing = sendLeadChange<BulkResult>(
      Requests::bulkLeads(id_, action, {lead.id}),
      [email = lead.email, action](const BulkResult &) {
        return email + QLatin1Char(' ') +
               (action == QLatin1String("pause") ? QStringLiteral("paused")
                                                 : QStringLiteral("resumed"));
      },
      false, false);
  co_await changing;
}

// Shows neither a toast nor an error: the caller gets the result and has to tell the user. Once
// the service has answered, that result is returned on each path, even when the store goes during
// the reloads, because the leads were added by then.
QCoro::Task<std::expected<AddLeadsResult, APIError>> CampaignStore::addLeads(AddLeadsBody body) {
  auto session = this->session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<CampaignStore> self(this);
  auto sending = session->send(Requests::addLeads(id_, body), cancel());
  auto result = co_await sending;
  if (!self || !result) {
    co_return result;
  }
  auto reloading = reloadAfterLeadChange(true);
  co_await reloading;
  if (!self) {
    co_return result;
  }
  auto listing = reloadCampaignList(session);
  co_await listing;
  co_return result;
}

QCoro::Task<std::expected<LeadDetail, APIError>> CampaignStore::leadDetail(QString leadId) {
  auto session = this->session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  auto sending = session->send(Requests::campaignLead(id_, leadId), cancel());
  // Released before the wait, so the request does not keep the session alive.
  session.reset();
  co_return co_await sending;
}

// Uses no member of a store: the request is bound to the lifetime of the session passed in, which
// must not be null.
QCoro::Task<std::expected<LeadListPage, APIError>>
CampaignStore::fetchLeadLists(std::shared_ptr<WorkspaceSession> session) {
  auto sending = session->send(Requests::leadLists(), session->lifetime());
  session.reset();
  co_return co_await sending;
}

QCoro::Task<bool> CampaignStore::saveSettings(CampaignPatch patch, QString successText,
                                              std::optional<qint64> baseVersion) {
  auto session = this->session();
  if (!session) {
    co_return false;
  }
  // The version the form was filled from: a change someone made since is refused by the
  // service instead of silently overwritten.
  std::optional<qint64> version = baseVersion;
  // Falls back to the version now in the holder; with no campaign there either, the patch goes out
  // without an expected version.
  if (!version) {
    if (const Campaign *held = campaign_->value()) {
      version = held->version;
    }
  }
  QPointer<CampaignStore> self(this);
  auto sending = session->send(Requests::patchCampaign(id_, patch, version), cancel());
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  if (!answer) {
    // A version conflict goes through reloadAfterConflict, other errors get the plain message.
    // Both end in false, so the caller can tell that the save did not go through.
    if (campaignstore::isVersionConflict(answer.error())) {
      auto reloading = reloadAfterConflict(session);
      co_await reloading;
    } else {
      session->report(answer.error(), QStringLiteral("Couldn\u2019t save."));
    }
    co_return false;
  }
  // The answer is the campaign as saved, so it is applied directly without another read.
  applyCampaignAnswer(*answer);
  showToast(*session, successText, Toasts::Tone::success);
  auto reloading = reloadCampaignList(session);
  co_await reloading;
  co_return true;
}

// A failure goes back to the caller without a toast. After a success the new campaign is returned
// even if the store goes during the reloads, since it exists by then.
QCoro::Task<std::expected<Campaign, APIError>>
CampaignStore::createSubsequence(QString name, QList<QString> labels) {
  auto session = this->session();
  if (!session) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<CampaignStore> self(this);
  SubsequenceBody body;
  body.name = name;
  body.trigger.labels = labels;
  auto sending = session->send(Requests::createSubsequence(id_, body), cancel());
  auto created = co_await sending;
  if (!self || !created) {
    co_return created;
  }
  showToast(*session, created->name + QStringLiteral(" created. Write its steps next."),
            Toasts::Tone::success);
  auto loading = loadSubsequences();
  co_await loading;
  if (!self) {
    co_return created;
  }
  auto listing = reloadCampaignList(session);
  co_await listing;
  co_return created;
}

} // namespace vto
