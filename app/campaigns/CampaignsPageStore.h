#pragma once

#include "campaigns/CampaignStoreCache.h"
#include "core/PageStore.h"
#include "core/ports/CampaignsPort.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace vto {

class CampaignStore;
class CampaignListStore;
class WorkspaceSession;

// What a workspace session holds for the campaigns page: the store of the campaign list and
// the cache of the stores of the campaigns opened in it. Refresh reloads the campaign shown,
// or the list when none is open; the cached stores' pending saves are sent before the
// session is let go. Other pages reach the list through `CampaignsPort`.
class CampaignsPageStore final : public PageStore, public CampaignsPort {
public:
  explicit CampaignsPageStore(WorkspaceSession &session);
  ~CampaignsPageStore() override;

  // The one the session holds; none in a session made without it.
  static CampaignsPageStore *of(const WorkspaceSession &session);

  CampaignListStore *list() const { return list_.get(); }
  // The store of an open campaign, cached (see `CampaignStoreCache`).
  std::shared_ptr<CampaignStore> campaign(const QString &id) { return campaigns_.store(id); }
  const CampaignStoreCache &campaigns() const { return campaigns_; }

  Resource<CampaignList> &campaignList() const override;
  QCoro::Task<> reload(CancelToken cancel = {}) override;

  bool hasData() const override;
  void refresh() override;
  bool hasPendingSaves() const override;
  QCoro::Task<> sendPendingSaves() override;

private:
  WorkspaceSession &session_;
  std::unique_ptr<CampaignListStore> list_;
  CampaignStoreCache campaigns_;
};

// Reloads the session's live campaign list after a campaign changed: always, not only the
// first time. It stops when the session ends.
QCoro::Task<> reloadCampaignList(std::shared_ptr<WorkspaceSession> session);

} // namespace vto
