#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/campaigns/CampaignList.h"

#include <QCoroTask>

namespace vto {

class WorkspaceSession;

// The workspace's live campaigns as the campaigns page holds them, for other pages that list
// them without including that page. The session's store for the campaigns page implements it;
// a session made without that page has none.
class CampaignsPort {
public:
  CampaignsPort() = default;
  CampaignsPort(const CampaignsPort &) = delete;
  CampaignsPort &operator=(const CampaignsPort &) = delete;
  virtual ~CampaignsPort();

  // The one `session` holds; none in a session made without the campaigns page.
  static CampaignsPort *of(const WorkspaceSession &session);

  // The live campaigns; empty without items.
  virtual Resource<CampaignList> &campaignList() const = 0;
  // Loads them again with the campaigns page's own request; its failures follow that page's
  // rules. Does nothing once the session is gone.
  virtual QCoro::Task<> reload(CancelToken cancel = {}) = 0;
};

} // namespace vto
