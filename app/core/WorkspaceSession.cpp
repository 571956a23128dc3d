#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "campaigns/CampaignsStore.h"
#include "core/AppModel.h"
#include "core/Router.h"

#include "api/APIEnvironment.h"
#include "models/jobs/RequestsJobs.h"
#include "overlays/host/Toasts.h"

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
      clock_(clock), lifetime_(cancelSource()), campaigns_(new CampaignsStore(this)) {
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
  const Page page = app_->router()->page();
  switch (page) {
  case Page::campaigns:
    // Only the list: with a campaign open, the list is not what shows.
    if (!app_->router()->campaign() && campaigns_->session() != nullptr) {
      campaigns_->startReload();
    }
    break;
  default:
    break;
  }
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
