// The campaigns the campaign picker offers and the campaign it may create on the spot.
#include "leads/LeadsStoreSend.h"

#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/RequestsCampaigns.h"

namespace vto {

QCoro::Task<> LeadsStore::loadCampaignsIfNeeded(CancelToken cancel) {
  if (!alive() || campaignList_->value() != nullptr || campaignLoads_ > 0) {
    co_return;
  }
  auto loading = reloadCampaigns(std::move(cancel));
  co_await loading;
}

QCoro::Task<> LeadsStore::reloadCampaigns(CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  const QPointer<WorkspaceSession> session = session_;
  ++campaignLoads_;
  auto loading = campaignList_->load(
      [self, cancel]() -> QCoro::Task<std::expected<CampaignList, APIError>> {
        if (!self) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto fetching = self->sendOwn(Requests::campaigns(false), cancel);
        auto answer = co_await fetching;
        co_return answer;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
  if (!self) {
    co_return;
  }
  --self->campaignLoads_;
  // Without campaigns held the failure becomes the holder's state, which the picker draws as
  // having none: the toast says why.
  if (const std::optional<APIError> error = self->campaignList_->error();
      error && self->campaignList_->value() == nullptr && self->campaignLoads_ == 0 && session) {
    session->reportAPIError(*error);
  }
}

QCoro::Task<std::expected<Campaign, APIError>> LeadsStore::createCampaign(QString name,
                                                                          CancelToken cancel) {
  if (!alive()) {
    co_return std::unexpected(APIError::cancelled());
  }
  const QPointer<LeadsStore> self(this);
  auto sending = sendOwn(Requests::createCampaign(CreateCampaignBody{name}), cancel);
  auto created = co_await sending;
  if (!created || !self || !self->alive()) {
    co_return created;
  }
  // Through the campaigns page's store interface: this page does not reach into that folder.
  if (PageStore *campaigns = self->session_->store(Page::campaigns)) {
    campaigns->refresh();
  }
  auto reloading = self->reloadCampaigns(cancel);
  co_await reloading;
  co_return created;
}

} // namespace vto
