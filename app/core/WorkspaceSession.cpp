#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "campaigns/CampaignListStore.h"
#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "core/AppModel.h"
#include "core/Router.h"

#include "api/APIEnvironment.h"
#include "models/jobs/RequestsJobs.h"
#include "overlays/host/Toasts.h"

#include <algorithm>
#include <vector>

namespace vto {

using namespace std::chrono_literals;

namespace {

constexpr int jobPollLimit = 60;

// A handle that is never running work of its own, only cancelled.
TaskHandle cancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

} // namespace

WorkspaceSession::WorkspaceSession(WorkspaceSummary workspace, QString token,
                                   std::shared_ptr<APITransport> api, AppModel *app, Clock &clock)
    : workspace_(std::move(workspace)), token_(std::move(token)), api_(std::move(api)), app_(app),
      clock_(clock), lifetime_(cancelSource()), campaigns_(new CampaignListStore(this)) {
  campaigns_->setSession(this);
}

WorkspaceSession::~WorkspaceSession() {
  end();
}

void WorkspaceSession::noteUnauthorized(AppModel *app, const QString &token) {
  if (app == nullptr || app->phase() != AppModel::Phase::signedIn) {
    return;
  }
  // A session of an earlier sign-in speaks for a token that is gone; its
  // refusal says nothing about the user signed in now.
  if (!app->stored() || app->stored()->token != token) {
    return;
  }
  app->sessionRefused();
}

QCoro::Task<std::optional<Job>> WorkspaceSession::waitForJob(QString id, CancelToken cancel) {
  // The wait holds its session; the session's end stops it like a cancel.
  const std::shared_ptr<WorkspaceSession> self = shared_from_this();
  TaskHandle stopping = cancelSource();
  const auto callerGone = cancel.onCancel([&stopping] { stopping.cancel(); });
  const auto sessionGone = self->lifetime().onCancel([&stopping] { stopping.cancel(); });
  const CancelToken stop = stopping.token();

  for (int poll = 0; poll < jobPollLimit; ++poll) {
    if (stop.isCancelled()) {
      co_return std::nullopt;
    }
    auto asking = self->send(Requests::job(id), stop);
    auto job = co_await asking;
    if (job && job->isFinished()) {
      co_return std::move(*job);
    }
    // A failed poll or an unfinished job counts as a poll and nothing more.
    const auto pause = poll < 3 ? Clock::Duration(600ms) : Clock::Duration(1200ms);
    if (!co_await self->clock_.sleep(pause, stop)) {
      co_return std::nullopt;
    }
  }
  co_return std::nullopt;
}

std::optional<QString> WorkspaceSession::reportText(const APIError &error,
                                                    const std::optional<QString> &context) {
  if (error.isCancelled()) {
    return std::nullopt;
  }
  QStringList parts;
  if (context) {
    parts << *context;
  }
  parts << error.userMessage();
  return parts.join(QLatin1Char(' '));
}

void WorkspaceSession::report(const APIError &error, const std::optional<QString> &context) {
  const auto text = reportText(error, context);
  if (!text || app_.isNull()) {
    return; // without the app model nobody would see the toast
  }
  app_->toasts()->show(*text, Toasts::Tone::error);
}

bool WorkspaceSession::isPageOn(Page page) const {
  const auto key = featureKey(page);
  return !key || !featuresOff_.contains(*key);
}

void WorkspaceSession::setFeaturesOff(QSet<QString> off) {
  if (off == featuresOff_) {
    return;
  }
  featuresOff_ = std::move(off);
  emit featuresOffChanged();
}

bool WorkspaceSession::hasData(Page page) const {
  switch (page) {
  case Page::campaigns:
    return !campaigns_->list().isLoading();
  default:
    // Pages without a store of their own.
    return true;
  }
}

void WorkspaceSession::refreshCurrentPage() {
  if (app_.isNull()) {
    return;
  }
  const Router *router = app_->router();
  switch (router->page()) {
  case Page::campaigns:
    if (router->campaign()) {
      // Not kept: it runs to its end; the store's holders keep the newest answers.
      auto refreshing = campaignStore(*router->campaign())->refresh();
      Q_UNUSED(refreshing);
    } else if (campaigns_->session() != nullptr) {
      campaigns_->startReload();
    }
    break;
  default:
    break;
  }
}

std::shared_ptr<CampaignStore> WorkspaceSession::campaignStore(const QString &id) {
  if (const auto cached = campaignStores_.constFind(id); cached != campaignStores_.constEnd()) {
    return *cached;
  }
  auto store = std::make_shared<CampaignStore>(id);
  store->setSession(shared_from_this());
  if (campaignOrder_.size() >= campaignStoreLimit) {
    // Dropping a store drops its drafts: one with unsaved edits is passed over.
    for (qsizetype i = 0; i < campaignOrder_.size(); ++i) {
      const QString &oldest = campaignOrder_.at(i);
      if (campaignStores_.value(oldest)->sequence()->saveState() ==
          CampaignSequence::SaveState::saved()) {
        campaignStores_.remove(oldest);
        campaignOrder_.removeAt(i);
        break;
      }
    }
  }
  campaignStores_.insert(id, store);
  campaignOrder_.append(id);
  return store;
}

bool WorkspaceSession::hasPendingSaves() const {
  return std::any_of(campaignStores_.cbegin(), campaignStores_.cend(),
                     [](const std::shared_ptr<CampaignStore> &store) {
                       return store->sequence()->hasPendingSave();
                     });
}

QCoro::Task<> WorkspaceSession::sendPendingSaves() {
  const std::shared_ptr<WorkspaceSession> self = shared_from_this();
  // All start before any is awaited: the saves run side by side. The stores are held until
  // theirs has ended.
  std::vector<std::shared_ptr<CampaignStore>> stores;
  std::vector<QCoro::Task<>> sending;
  for (const std::shared_ptr<CampaignStore> &store : std::as_const(campaignStores_)) {
    if (store->sequence()->hasPendingSave()) {
      stores.push_back(store);
      sending.push_back(store->sequence()->sendPendingSave());
    }
  }
  for (QCoro::Task<> &send : sending) {
    co_await send;
  }
}

QCoro::Task<> WorkspaceSession::reloadCampaignList() {
  auto reloading = campaigns_->reload(lifetime());
  co_await reloading;
}

void WorkspaceSession::trimCaches() {
  // The session caches nothing that could be loaded again.
}

QString WorkspaceSession::webBaseURL() const {
  if (app_.isNull()) {
    return APIEnvironment::production().origin();
  }
  return app_->environment().origin();
}

std::optional<QString> WorkspaceSession::currentUserId() const {
  if (app_.isNull() || !app_->stored()) {
    return std::nullopt;
  }
  return app_->stored()->user.id;
}

void WorkspaceSession::end() {
  if (ended_) {
    return;
  }
  ended_ = true;
  lifetime_.cancel();
}

} // namespace vto
