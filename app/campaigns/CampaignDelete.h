#pragma once

#include <QPointer>

#include <QCoroTask>

#include <memory>

namespace vto {

class AppModel;
class CampaignStore;

// Deletes the open campaign after the store's confirmation, then goes back to the list with
// the backward transition, only while that campaign is still the one open: a user who moved
// on meanwhile stays where they are.
QCoro::Task<> runCampaignDelete(std::shared_ptr<CampaignStore> store, QPointer<AppModel> model);

} // namespace vto
