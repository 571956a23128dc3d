#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace vto {

class CampaignStore;
class WorkspaceSession;

// The stores of the campaigns opened in one workspace session: at most eight are kept, and
// making a ninth drops the one made first whose sequence drafts hold no unsaved edits (with
// every cached store holding edits, none is dropped and it briefly holds more). A lookup does
// not change the order. Views share a store, so a shown store outlives its eviction.
class CampaignStoreCache {
public:
  static constexpr int limit = 8;

  explicit CampaignStoreCache(WorkspaceSession &session);
  ~CampaignStoreCache();
  CampaignStoreCache(const CampaignStoreCache &) = delete;
  CampaignStoreCache &operator=(const CampaignStoreCache &) = delete;

  // The store of campaign `id`, made when it is not cached.
  std::shared_ptr<CampaignStore> store(const QString &id);
  // The cached store of `id`; none when it is not cached.
  std::shared_ptr<CampaignStore> find(const QString &id) const;
  // The ids of the cached stores, oldest first.
  const QStringList &order() const { return order_; }

  // A cached store is saving its sequence, or holds edits waiting to be saved.
  bool hasPendingSaves() const;
  // Sends the cached stores' pending saves at once, side by side, and ends when none of them
  // saves any more; each store is held until its save has ended.
  QCoro::Task<> sendPendingSaves();

private:
  WorkspaceSession &session_;
  QMap<QString, std::shared_ptr<CampaignStore>> stores_;
  QStringList order_;
};

} // namespace vto
