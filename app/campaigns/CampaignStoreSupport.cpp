#include "campaigns/CampaignStoreSupport.h"

#include "design/controls/VtoButtonStyle.h"
#include "overlays/host/Overlays.h"

namespace vto::campaignstore {

std::function<void(const APIError &)> reporter(std::weak_ptr<WorkspaceSession> weak) {
  return [weak = std::move(weak)](const APIError &error) {
    if (auto session = weak.lock()) {
      session->reportAPIError(error);
    }
  };
}

QString trimEnds(const QString &text, QStringView characters) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && characters.contains(text.at(start))) {
    ++start;
  }
  while (end > start && characters.contains(text.at(end - 1))) {
    --end;
  }
  return text.mid(start, end - start);
}

} // namespace vto::campaignstore
