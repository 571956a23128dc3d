/*
 * Makes a store for each page that has a maker, passes page-wide work such as refreshing, saving
 * and trimming on to those stores, and reaches the user through the app model. The app model is
 * held weakly, so the methods that go through it have an answer for its absence: nothing, a
 * refusal or a default. Job waits and the sending of saves keep the session alive from their own
 * frames, so a shared pointer must already own it when they start. Its end cancels the lifetime
 * token, which job waits listen to beside their caller's token.
 */
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceStore.h"

#include "api/APIEnvironment.h"
#include "models/jobs/RequestsJobs.h"
#include "overlays/host/Overlays.h"

#include <algorithm>
#include <vector>

namespace vto {

using namespace std::chrono_literals;

namespace {

// Counts polls, not time: with three pauses of 0.6 s and 57 of 1.2 s a wait sleeps at most 70.2 s,
// and the requests' own time comes on top.
constexpr int jobPollLimit = 60;

// A handle that is never running work of its own, only cancelled.
TaskHandle cancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

} // namespace

WorkspaceSession::WorkspaceSession(WorkspaceSummary workspace, QString token,
                                   std::shared_ptr<APITransport> api, AppModel *app, Clock &clock)
    : workspace_(std::move(workspace)), token_(std::move(token)), api_(std::move(api)), app_(app),
      clock_(clock), lifetime_(cancelSource()),
      workspaceStore_(std::make_unique<WorkspaceStore>(*this)) {
  for (const Page page : allPages) {
    if (const PageStore::Maker *make = PageStore::maker(page)) {
      // The maker gets a session still under construction, which no shared pointer owns yet, so
      // `shared_from_this()` cannot work in it. A maker may give nothing; the page then gets no
      // entry and counts as one without a store.
      if (auto store = (*make)(*this)) {
        stores_.emplace(page, std::move(store));
      }
    }
  }
}

WorkspaceSession::~WorkspaceSession() {
  // Cancels the lifetime while the stores still exist; the members are destroyed only after this
  // body.
  end();
}

void WorkspaceSession::noteUnauthorized(AppModel *app, const QString &token) {
  // Static and given the app and token by `send`, because the session may be gone when the answer
  // arrives.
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
  // Joins the two reasons to stop into one token for the request and the pause. The callbacks
  // refer to this local, so it is declared before their registrations and destroyed after them.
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
    // The pause ends early with false when the token fires, so a stopped wait does not sit out its
    // 1.2 s.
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
  // "Could not save." and "Try again." give "Could not save. Try again."; without a context the
  // message stands alone, with no leading space.
  QStringList parts;
  if (context) {
    parts << *context;
  }
  parts << error.userMessage();
  return parts.join(QLatin1Char(' '));
}

void WorkspaceSession::report(const APIError &error, const std::optional<QString> &context) {
  if (const auto text = reportText(error, context)) {
    toast(*text, Toasts::Tone::error);
  }
}

void WorkspaceSession::toast(const QString &text, Toasts::Tone tone,
                             std::optional<Toasts::Action> action) const {
  if (app_.isNull()) {
    return; // nobody would see it
  }
  app_->toasts()->show(text, tone, std::move(action));
}

QCoro::Task<bool> WorkspaceSession::confirm(QString title, QString body, QString confirmLabel,
                                            ButtonVariant tone) const {
  // Read before the wait, which may outlast the session.
  const QPointer<Overlays> overlays = app_ ? app_->overlays() : nullptr;
  if (overlays.isNull()) {
    co_return false;
  }
  auto asking = overlays->confirm(std::move(title), std::move(body), std::move(confirmLabel),
                                  QStringLiteral("Cancel"), tone);
  co_return co_await asking;
}

bool WorkspaceSession::isPageOn(Page page) const {
  const auto key = featureKey(page);
  // A page without a feature key cannot be switched off.
  return !key || !featuresOff_.contains(*key);
}

void WorkspaceSession::setFeaturesOff(QSet<QString> off) {
  if (off == featuresOff_) {
    return;
  }
  // The set is replaced before the signal, so a slot that calls `isPageOn` gets the new answer. An
  // equal set returned above, so reloading unchanged switches stays silent.
  featuresOff_ = std::move(off);
  emit featuresOffChanged();
}

PageStore *WorkspaceSession::store(Page page) const {
  const auto found = stores_.find(page);
  return found == stores_.end() ? nullptr : found->second.get();
}

bool WorkspaceSession::hasData(Page page) const {
  const PageStore *shown = store(page);
  return shown == nullptr || shown->hasData();
}

void WorkspaceSession::refreshCurrentPage() {
  if (app_.isNull()) {
    return;
  }
  if (PageStore *shown = store(app_->router()->page())) {
    shown->refresh();
  }
}

bool WorkspaceSession::hasPendingSaves() const {
  return std::any_of(stores_.cbegin(), stores_.cend(),
                     [](const auto &entry) { return entry.second->hasPendingSaves(); });
}

QCoro::Task<> WorkspaceSession::sendPendingSaves() {
  // The stores live as long as the session, which the frame holds.
  const std::shared_ptr<WorkspaceSession> self = shared_from_this();
  // All start before any is awaited: the saves run side by side.
  std::vector<QCoro::Task<>> sending;
  // Starting a save cannot upset this loop: `stores_` is filled in the constructor and not changed
  // afterwards.
  for (const auto &[page, held] : self->stores_) {
    if (held->hasPendingSaves()) {
      sending.push_back(held->sendPendingSaves());
    }
  }
  // Awaiting in page order costs no time, as the saves already run; the whole takes as long as the
  // slowest one. With nothing pending the list is empty and the task ends at once.
  for (QCoro::Task<> &send : sending) {
    co_await send;
  }
}

void WorkspaceSession::trimCaches() {
  for (const auto &[page, held] : stores_) {
    held->trim();
  }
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
  // May be called repeatedly, as by the cache and then by the destructor; only the first call
  // cancels.
  if (ended_) {
    return;
  }
  // Set before the cancel, so that whatever the cancel wakes already finds `hasEnded()` true.
  ended_ = true;
  lifetime_.cancel();
}

} // namespace vto
