/*
 * Finds the campaigns port by casting the session's campaigns store across to it, null without
 * one.
 */
#include "core/ports/CampaignsPort.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

namespace vto {

CampaignsPort::~CampaignsPort() = default;

CampaignsPort *CampaignsPort::of(const WorkspaceSession &session) {
  return dynamic_cast<CampaignsPort *>(session.store(Page::campaigns));
}

} // namespace vto
