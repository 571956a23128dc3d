#include "campaigns/CampaignStoreCache.h"

#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "core/WorkspaceSession.h"

#include <algorithm>
#include <vector>

namespace vto {

CampaignStoreCache::CampaignStoreCache(WorkspaceSession &session) : session_(session) {}

CampaignStoreCache::~CampaignStoreCache() = default;

std::shared_ptr<CampaignStore> CampaignStoreCache::store(const QString &id) {
  if (auto cached = find(id)) {
    return cached;
  }
  auto made = std::make_shared<CampaignStore>(id);
  made->setSession(session_.shared_from_this());
  if (order_.size() >= limit) {
    // Dropping a store drops its drafts: one with unsaved edits is passed over.
    for (qsizetype i = 0; i < order_.size(); ++i) {
      const QString &oldest = order_.at(i);
      if (stores_.value(oldest)->sequence()->saveState() == CampaignSequence::SaveState::saved()) {
        stores_.remove(oldest);
        order_.removeAt(i);
        break;
      }
    }
  }
  stores_.insert(id, made);
  order_.append(id);
  return made;
}

std::shared_ptr<CampaignStore> CampaignStoreCache::find(const QString &id) const {
  return stores_.value(id);
}

bool CampaignStoreCache::hasPendingSaves() const {
  return std::any_of(stores_.cbegin(), stores_.cend(), [](const std::shared_ptr<CampaignStore> &s) {
    return s->sequence()->hasPendingSave();
  });
}

QCoro::Task<> CampaignStoreCache::sendPendingSaves() {
  // All start before any is awaited: the saves run side by side. The stores are held until
  // theirs has ended.
  std::vector<std::shared_ptr<CampaignStore>> held;
  std::vector<QCoro::Task<>> sending;
  for (const std::shared_ptr<CampaignStore> &cached : std::as_const(stores_)) {
    if (cached->sequence()->hasPendingSave()) {
      held.push_back(cached);
      sending.push_back(cached->sequence()->sendPendingSave());
    }
  }
  for (QCoro::Task<> &send : sending) {
    co_await send;
  }
}

} // namespace vto
