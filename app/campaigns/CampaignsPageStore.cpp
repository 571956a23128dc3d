/*
 * Gives each workspace session its campaigns store through a factory registered under the
 * campaigns page. The list and the stores of opened campaigns sit behind one object: loading state
 * comes from the list, pending saves from the cache, and a refresh goes to one or the other by
 * what the router shows.
 */
#include "campaigns/CampaignsPageStore.h"

#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignStore.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

namespace vto {

namespace {

// A static object, so the factory is registered during static initialisation.
const PageStore::Registration
    campaignsPageRegistration(Page::campaigns,
                              [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                                return std::make_unique<CampaignsPageStore>(session);
                              });

} // namespace

CampaignsPageStore::CampaignsPageStore(WorkspaceSession &session)
    : session_(session), list_(std::make_unique<CampaignListStore>()), campaigns_(session) {
  list_->setSession(&session);
}

// Defaulted here because the header only forward-declares `CampaignListStore`, and `unique_ptr`
// needs the full type to delete it.
CampaignsPageStore::~CampaignsPageStore() = default;

CampaignsPageStore *CampaignsPageStore::of(const WorkspaceSession &session) {
  // Null when the session has no store for the page or one of another type.
  return dynamic_cast<CampaignsPageStore *>(session.store(Page::campaigns));
}

Resource<CampaignList> &CampaignsPageStore::campaignList() const {
  return list_->list();
}

QCoro::Task<> CampaignsPageStore::reload(CancelToken cancel) {
  return list_->reload(std::move(cancel));
}

bool CampaignsPageStore::hasData() const {
  // Goes by the list alone; opened campaigns don't count.
  return !list_->list().isLoading();
}

void CampaignsPageStore::refresh() {
  const AppModel *app = session_.app();
  const std::optional<QString> open = app != nullptr ? app->router()->campaign() : std::nullopt;
  if (open) {
    // Not kept: it runs to its end; the store's holders keep the newest answers.
    auto refreshing = campaigns_.store(*open)->refresh();
    Q_UNUSED(refreshing);
  } else if (list_->session() != nullptr) {
    list_->startReload();
  }
}

bool CampaignsPageStore::hasPendingSaves() const {
  return campaigns_.hasPendingSaves();
}

QCoro::Task<> CampaignsPageStore::sendPendingSaves() {
  return campaigns_.sendPendingSaves();
}

// Taking the session by value keeps it, and the list it owns, alive in the coroutine's frame until
// the reload ends.
QCoro::Task<> reloadCampaignList(std::shared_ptr<WorkspaceSession> session) {
  CampaignsPageStore *page = session ? CampaignsPageStore::of(*session) : nullptr;
  if (page == nullptr) {
    co_return;
  }
  auto reloading = page->list()->reload(session->lifetime());
  co_await reloading;
}

} // namespace vto
