/*
 * Coroutine that owns its store and watches the model weakly, so both can be checked once the
 * delete, which may wait long, has answered.
 */
#include "campaigns/CampaignDelete.h"

#include "campaigns/CampaignStore.h"
#include "core/AppModel.h"
#include "core/Router.h"

namespace vto {

QCoro::Task<> runCampaignDelete(std::shared_ptr<CampaignStore> store, QPointer<AppModel> model) {
  auto deleting = store->deleteCampaign();
  const bool deleted = co_await deleting;
  if (!deleted || !model || model->router()->campaign() != store->id()) {
    co_return;
  }
  Router *router = model->router();
  // The direction is set before the close, so the change of page already runs backward.
  router->setDirection(-1);
  router->closeCampaign();
}

} // namespace vto
