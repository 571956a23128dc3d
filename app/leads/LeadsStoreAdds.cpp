// Putting leads to use: adding them to a list or a campaign, and the unlock pass after an add.
#include "leads/LeadResults.h"
#include "leads/LeadsStoreSend.h"

#include "api/Format.h"
#include "models/campaigns/AddLeadsBody.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/leads/RequestsLeads.h"

#include <variant>

namespace vto {

namespace {

// The most ids one campaign add carries; above it the run reports how far it got.
constexpr qsizetype campaignBatch = 5'000;

// Shown only for runs above campaignBatch: once with 0 before the first batch, then after each
// batch except the last.
QString leadsStoreAddingText(qint64 done, qint64 total) {
  return QStringLiteral("Adding ") + Format::num(done) + QStringLiteral(" of ") +
         Format::num(total) + QStringLiteral("\u2026");
}

// The bodies of a list add: one per slice of ids, one for a search, or one without ids.
QList<ListAddBody> leadsStoreListBodies(const LeadTarget &target, std::optional<qint64> limit,
                                        bool skipInLists, bool skipInCampaigns) {
  // A filter gives exactly one body and is the only case where limit has an effect; for ids it is
  // ignored.
  if (const auto *filter = std::get_if<LeadTarget::Filter>(&target.value)) {
    return {
        ListAddBody::bySearch(filter->search, filter->first, limit, skipInLists, skipInCampaigns)};
  }
  const QList<QString> &ids = std::get<LeadTarget::Ids>(target.value).ids;
  if (ids.isEmpty()) {
    // No ids still gives one body, so addToList has a first() to carry the new list's name and a
    // request to send.
    return {ListAddBody::empty(skipInLists, skipInCampaigns)};
  }
  return ListAddBody::byIds(ids, skipInLists, skipInCampaigns);
}

} // namespace

// Sends the bodies one after another and sums their results into one outcome. When both a new name
// and an id are given, the new name wins and listId is ignored. With neither, nothing is sent and
// the answer is cancelled.
QCoro::Task<std::expected<ListAddOutcome, APIError>>
LeadsStore::addToList(LeadTarget target, std::optional<QString> listId,
                      std::optional<QString> newListName, std::optional<qint64> limit,
                      bool skipInLists, bool skipInCampaigns, CancelToken cancel) {
  if (!alive() || (!newListName && !listId)) {
    co_return std::unexpected(APIError::cancelled());
  }
  const QPointer<LeadsStore> self(this);
  QList<ListAddBody> bodies = leadsStoreListBodies(target, limit, skipInLists, skipInCampaigns);
  ListAddOutcome outcome;
  qsizetype next = 0;
  if (newListName) {
    // Only the first body carries the name, because it creates the list; the rest go to the id the
    // service returns. With three bodies, index 0 creates and the loop sends 1 and 2.
    bodies.first().name = *newListName;
    auto creating = sendOwn(Requests::createLeadList(bodies.first()), cancel);
    const auto answer = co_await creating;
    if (!answer) {
      co_return std::unexpected(answer.error());
    }
    outcome.id = answer->list.id;
    outcome.name = answer->list.name;
    outcome.result = answer->result();
    next = 1;
  } else {
    outcome.id = *listId;
    // The name is only looked up among the lists held here, so an unknown id is no error and gets
    // a general wording.
    const std::optional<LeadList> held = list(*listId);
    outcome.name = held ? held->name : QStringLiteral("the list");
  }
  for (; next < bodies.size(); ++next) {
    auto adding = self->sendOwn(Requests::addToLeadList(outcome.id, bodies[next]), cancel);
    const auto answer = co_await adding;
    if (!answer) {
      // Batches sent before stay on the service; the caller tells what happened.
      co_return std::unexpected(answer.error());
    }
    outcome.result.add(*answer);
  }
  if (!self || !self->alive()) {
    co_return std::unexpected(APIError::cancelled());
  }

  // The add has succeeded by now, so a failed reload does not change the outcome; loadListsInto
  // hands its error to the session instead.
  auto reloading = self->loadListsInto(false, cancel);
  co_await reloading;
  if (!self || !self->alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  // Only a list whose page is open needs this. The refresh runs as a task with its own token and
  // is not awaited, so the page may be gone when it starts, hence the QPointer.
  if (self->listPages_.contains(outcome.id)) {
    const QPointer<LeadResults> set(self->listPages_.at(outcome.id).get());
    self->run([set](CancelToken refreshCancel) -> QCoro::Task<> {
      if (set) {
        auto refreshing = set->refresh(std::move(refreshCancel));
        co_await refreshing;
      }
    });
  }
  auto unlocking = self->unlockPass(target, cancel);
  co_await unlocking;
  if (!self || !self->alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  co_return outcome;
}

// Works in two stages: ownLeads requests turn the target into ids, then addLeads requests put
// those ids into the campaign in batches. An error in a later batch is returned alone, without the
// sum of the batches before it.
QCoro::Task<std::expected<CampaignAddSum, APIError>>
LeadsStore::addToCampaign(LeadTarget target, QString campaignId, bool skipOthers, Progress progress,
                          CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const QPointer<LeadsStore> self(this);
  const auto tell = [&progress](const std::optional<QString> &text) {
    if (progress) {
      progress(text);
    }
  };
  // Failing exits after the first progress text go through here, so the caller's text is cleared
  // before the error arrives.
  const auto fail = [&tell](const APIError &error) {
    tell(std::nullopt);
    return std::unexpected(error);
  };
  tell(QStringLiteral("Preparing leads\u2026"));

  QList<OwnLeadsBody> windows;
  if (const auto *filter = std::get_if<LeadTarget::Filter>(&target.value)) {
    windows.append(OwnLeadsBody::bySearch(filter->search, filter->first));
  } else {
    windows = OwnLeadsBody::byIds(std::get<LeadTarget::Ids>(target.value).ids);
  }
  // All windows must be answered before the first add is sent, so a failure while preparing leaves
  // the campaign untouched.
  QList<QString> prepared;
  for (const OwnLeadsBody &window : windows) {
    auto owning = self->sendOwn(Requests::ownLeads(window), cancel);
    const auto answer = co_await owning;
    if (!answer) {
      co_return fail(answer.error());
    }
    prepared.append(answer->ids);
  }

  const qint64 total = prepared.size();
  CampaignAddSum sum;
  if (total > campaignBatch) {
    tell(leadsStoreAddingText(0, total));
  }
  // With 12,000 ids the batches start at 0, 5,000 and 10,000, and mid() cuts the last to 2,000.
  // The texts count 0, 5,000 and 10,000; the final batch reports none. With no ids the loop sends
  // nothing and the sum has a total of 0.
  for (qsizetype at = 0; at < prepared.size(); at += campaignBatch) {
    const AddLeadsBody body = AddLeadsBody::leads(prepared.mid(at, campaignBatch), !skipOthers);
    auto adding = self->sendOwn(Requests::addLeads(campaignId, body), cancel);
    const auto answer = co_await adding;
    if (!answer) {
      co_return fail(answer.error());
    }
    sum.add(*answer);
    const qsizetype done = std::min<qsizetype>(at + campaignBatch, prepared.size());
    if (done < prepared.size() && total > campaignBatch) {
      tell(leadsStoreAddingText(done, total));
    }
  }
  // The total is the number of ids prepared, not a figure taken from the add answers.
  sum.total = total;
  if (!self || !self->alive()) {
    co_return fail(APIError::cancelled());
  }

  // Through the campaigns page's store: this page does not reach into that one's folder.
  if (PageStore *campaigns = self->session_->store(Page::campaigns)) {
    campaigns->refresh();
  }
  // The picker's own copy of the campaigns, when one was loaded, shows the new counts too.
  if (self->campaignList_->value() != nullptr) {
    self->run([self](CancelToken reloadCancel) -> QCoro::Task<> {
      if (self) {
        auto reloading = self->reloadCampaigns(std::move(reloadCancel));
        co_await reloading;
      }
    });
  }
  auto unlocking = self->unlockPass(target, cancel);
  co_await unlocking;
  if (!self || !self->alive()) {
    co_return fail(APIError::cancelled());
  }
  tell(std::nullopt);
  co_return sum;
}

// Does nothing unless the usage is loaded and its locked is set. Failures are not returned, so an
// add stays successful whatever happens here.
QCoro::Task<> LeadsStore::unlockPass(LeadTarget target, CancelToken cancel) {
  if (!unlockUsage_ || !unlockUsage_->locked || !alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  if (std::holds_alternative<LeadTarget::Filter>(target.value)) {
    // Which rows the add covered is the service's to know: the first page shows it.
    auto refreshing = results_->refresh(cancel);
    co_await refreshing;
    if (self && self->alive()) {
      auto usage = self->loadUnlockUsage(cancel);
      co_await usage;
    }
    co_return;
  }

  const QList<QString> &targetIds = std::get<LeadTarget::Ids>(target.value).ids;
  const QSet<QString> wanted(targetIds.cbegin(), targetIds.cend());
  QList<QString> locked;
  // Only locked rows on the main results' current page are candidates; targets on other pages or
  // only in a list's page are passed over.
  if (const LeadSearchPage *page = results_->page().value()) {
    for (const Lead &row : page->items) {
      if (row.isLocked() && wanted.contains(row.id)) {
        locked.append(row.id);
      }
    }
  }
  // Above UnlockBody::atOnce nothing is sent, not even a first part; the usage is still reloaded
  // below.
  if (!locked.isEmpty() && locked.size() <= UnlockBody::atOnce) {
    auto sending =
        sendOwn(Requests::unlockLeads(UnlockBody{locked, std::nullopt, std::nullopt}), cancel);
    const auto answer = co_await sending;
    if (!self || !self->alive()) {
      co_return;
    }
    if (answer) {
      self->applyUnlock(*answer);
    }
  }
  auto usage = self->loadUnlockUsage(cancel);
  co_await usage;
}

// Brings all local copies in line with an unlock answer: the rows in the main results and in the
// open list pages, the cached records, and the usage.
void LeadsStore::applyUnlock(const UnlockResult &result) {
  QHash<QString, UnlockResult::Item> items;
  items.reserve(result.items.size());
  for (const UnlockResult::Item &item : result.items) {
    // If an id occurs twice in the answer, its first item counts; a plain insert would keep the
    // last.
    if (!items.contains(item.id)) {
      items.insert(item.id, item);
    }
  }
  const auto revealIn = [&items](LeadResults &set) {
    set.page().update([&items](LeadSearchPage &page) { reveal(page, items); });
  };
  revealIn(*results_);
  for (const auto &[id, set] : listPages_) {
    revealIn(*set);
  }
  // Besides removing the records this raises detailsEpoch_, so a record requested before the
  // unlock is not cached when it arrives late.
  dropDetails(items.keys());
  setUnlockUsage(result.usage);
}

} // namespace vto
