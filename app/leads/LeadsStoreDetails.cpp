#include "leads/LeadsStore.h"
#include "leads/LeadsStoreSend.h"

#include "models/leads/RequestsLeads.h"

#include <chrono>

namespace vto {

namespace {

// How long the pointer rests on a row before its record is fetched.
constexpr std::chrono::milliseconds leadsStorePrefetchAfter{90};

} // namespace

std::optional<LeadRecord> LeadsStore::cachedDetail(const QString &id) const {
  const auto hit = details_.constFind(id);
  return hit != details_.cend() ? std::optional(*hit) : std::nullopt;
}

QCoro::Task<std::expected<LeadRecord, APIError>> LeadsStore::detail(QString id,
                                                                    CancelToken cancel) {
  if (const auto hit = details_.constFind(id); hit != details_.cend()) {
    co_return *hit;
  }
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const QPointer<LeadsStore> self(this);
  const qint64 epoch = detailsEpoch_;
  auto sending = sendOwn(Requests::lead(id), cancel);
  auto answer = co_await sending;
  // Sent before an unlock and answered after it, the record still holds the locked contacts.
  if (answer && self && self->detailsEpoch_ == epoch) {
    if (self->details_.size() >= detailsAtMost) {
      self->details_.clear();
    }
    self->details_.insert(id, *answer);
  }
  co_return answer;
}

void LeadsStore::prefetchDetail(const QString &id) {
  if (details_.contains(id)) {
    return; // a pending prefetch of another row goes on
  }
  hoverTask_ = TaskHandle::start([this, id](CancelToken cancel) -> QCoro::Task<> {
    const QPointer<LeadsStore> self(this);
    if (!alive()) {
      co_return;
    }
    const QPointer<WorkspaceSession> session = session_;
    if (!co_await session->clock().sleep(leadsStorePrefetchAfter, cancel) || !self ||
        !self->alive()) {
      co_return;
    }
    auto fetching = self->detail(id, cancel);
    co_await fetching; // a failure leaves no trace
  });
}

void LeadsStore::cancelPrefetch() {
  hoverTask_.cancel();
}

void LeadsStore::dropDetails(const QList<QString> &ids) {
  ++detailsEpoch_;
  for (const QString &id : ids) {
    details_.remove(id);
  }
}

} // namespace vto
