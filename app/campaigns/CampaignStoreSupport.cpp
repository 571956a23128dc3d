/*
 * Reads a campaign before patching it, so that the patch carries the version the service has now,
 * and provides an error reporter and a string trimmer. The requests and the reporter hold the
 * session weakly: once it has gone, a request ends as cancelled and a report does nothing.
 */
#include "campaigns/CampaignStoreSupport.h"

#include "design/controls/VtoButtonStyle.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "overlays/host/Overlays.h"

namespace vto::campaignstore {

QCoro::Task<std::expected<Campaign, APIError>>
patchAtCurrentVersion(std::weak_ptr<WorkspaceSession> weak, QString id, CampaignPatch patch,
                      CancelToken cancel) {
  auto reading = sendThrough(weak, Requests::campaign(id), cancel);
  auto current = co_await reading;
  if (!current) {
    co_return std::unexpected(current.error());
  }
  auto patching = sendThrough(weak, Requests::patchCampaign(id, patch, current->version), cancel);
  co_return co_await patching;
}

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
  // Trimming blanks from " ab " leaves start 1 and end 3, so two characters are taken; text of
  // blanks alone gives an empty string.
  return text.mid(start, end - start);
}

} // namespace vto::campaignstore
