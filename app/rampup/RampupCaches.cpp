/*
 * Fetches a mailbox's detail and statistics from the service, stores successful answers by mailbox
 * id and copies fresh row data into the store's list. The background prefetch goes through the
 * same two loaders as a direct call, detail first, with prefetching_ holding the id until both
 * have ended. A QPointer is checked after each wait because this object may be destroyed
 * meanwhile; a loader then still hands its answer to the caller but caches nothing.
 */
#include "rampup/RampupCaches.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupStore.h"

#include "models/rampup/RequestsRampup.h"

#include <QPointer>

namespace vto {

RampupCaches::RampupCaches(RampupStore &store) : QObject(&store), store_(store) {}

void RampupCaches::ensureDetail(const QString &mailboxId) {
  if (details_.contains(mailboxId) || prefetching_.contains(mailboxId) ||
      store_.session() == nullptr) {
    return;
  }
  // Marked before the task starts and cleared once the statistics request ends, whether the
  // fetches succeeded or not, so repeated calls in between start nothing.
  prefetching_.insert(mailboxId);
  QPointer<RampupCaches> self(this);
  store_.run([self, mailboxId](CancelToken cancel) -> QCoro::Task<> {
    if (!self) {
      co_return;
    }
    // Failures are dropped: a prefetch that fails leaves nothing, and the next asks again.
    auto detail = self->loadDetail(mailboxId, cancel);
    co_await detail;
    if (!self) {
      co_return;
    }
    // Asked for even when the detail failed, since the first answer is not looked at here.
    auto stats = self->loadStats(mailboxId, cancel);
    co_await stats;
    if (self) {
      self->prefetching_.remove(mailboxId);
    }
  });
}

QCoro::Task<std::expected<RampupDetail, APIError>> RampupCaches::loadDetail(QString mailboxId,
                                                                            CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<RampupCaches> self(this);
  auto sending = session->send(Requests::rampupDetail(mailboxId), cancel);
  auto answer = co_await sending;
  if (!answer || !self) {
    co_return answer;
  }
  self->details_.insert(mailboxId, *answer);
  emit self->detailsChanged();
  const RampupItem &fresh = answer->item;
  const RampupList *held = self->store_.list().value();
  // The row is looked for first, so update runs only when there is something to replace; a null
  // list or one without this mailbox is left alone.
  if (held != nullptr &&
      std::any_of(held->items.cbegin(), held->items.cend(),
                  [&](const RampupItem &r) { return r.mailboxId == mailboxId; })) {
    self->store_.list().update([&](RampupList &list) {
      for (RampupItem &row : list.items) {
        if (row.mailboxId == mailboxId) {
          row = fresh;
          return;
        }
      }
    });
  }
  co_return answer;
}

QCoro::Task<std::expected<WarmupStats, APIError>> RampupCaches::loadStats(QString mailboxId,
                                                                          CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<RampupCaches> self(this);
  auto sending = session->send(Requests::rampupStats(mailboxId, statsDays), cancel);
  auto answer = co_await sending;
  if (answer && self) {
    self->stats_.insert(mailboxId, *answer);
    emit self->statsChanged();
  }
  co_return answer;
}

void RampupCaches::applyItem(const RampupItem &item) {
  const RampupList *held = store_.list().value();
  if (held != nullptr &&
      std::any_of(held->items.cbegin(), held->items.cend(),
                  [&](const RampupItem &r) { return r.mailboxId == item.mailboxId; })) {
    store_.list().update([&](RampupList &list) {
      for (RampupItem &row : list.items) {
        if (row.mailboxId == item.mailboxId) {
          row = item;
          return;
        }
      }
    });
  }
  const auto cached = details_.find(item.mailboxId);
  // A row alone has no days, and storing an entry made from it would make ensureDetail skip the
  // real fetch.
  if (cached == details_.end()) {
    return;
  }
  // Copied field by field, because assigning the whole item would also overwrite the fields not
  // named here.
  RampupItem &kept = cached->item;
  kept.status = item.status;
  kept.plan = item.plan;
  kept.sent = item.sent;
  kept.inboxPct7d = item.inboxPct7d;
  kept.settings = item.settings;
  kept.health = item.health;
  emit detailsChanged();
}

} // namespace vto
