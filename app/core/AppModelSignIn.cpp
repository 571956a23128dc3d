#include "core/AppModel.h"
#include "core/ports/NotifierPort.h"

#include "core/Page.h"
#include "core/Router.h"
#include "core/SessionKeeper.h"
#include "core/WorkspaceSession.h"
#include "core/WorkspaceSessions.h"

#include "api/APIClient.h"
#include "api/Clock.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/RemoteImages.h"
#include "session/AuthAPI.h"

// The model's sign-in state over time: the restore from the keychain at launch and again on
// request, signing in, the refresh from the service, and the session's end.

namespace vto {

using namespace std::chrono_literals;

namespace {

// The sign-in calls the model makes: the current user and sign-out. Each frame keeps the client
// alive for its call. Tasks are made before they are awaited: g++ 12 destroys temporaries of a
// co_await operand twice.
QCoro::Task<std::expected<MeResponse, APIError>> fetchMe(std::shared_ptr<APIClient> api,
                                                         QString token, CancelToken cancel) {
  const AuthAPI auth(*api);
  auto call = auth.me(std::move(token), std::move(cancel));
  co_return co_await call;
}

QCoro::Task<> logout(std::shared_ptr<APIClient> api, QString token, CancelToken cancel) {
  const AuthAPI auth(*api);
  auto call = auth.logout(std::move(token), std::move(cancel));
  co_await call;
}

} // namespace

// ---- restore ---------------------------------------------------------------

QCoro::Task<> AppModel::restore() {
  QPointer self(this);
  auto restoring = keeper_->restore(clock_.now());
  auto restored = co_await restoring;
  if (!self) {
    co_return;
  }
  // A missing, undecodable or expired session has been cleared: the user is signed out,
  // without a notice. A keychain that can't be read right now (locked, not running, refused)
  // keeps its item, and the sign-in screen says so and offers to read it again.
  // Before the restored workspace opens, so that its activation already runs a pass.
  startNotifier();
  {
    const ChangeBatcher::Batch batch(changes_);
    if (restored && *restored) {
      openRestored(std::move(**restored));
    } else {
      setPhase(Phase::signedOut);
    }
    startLaunchIntro();
  }
  if (!restored) {
    emit signInNotice(keychainUnreadNotice());
  }
  handleHeldUrls();
}

void AppModel::retryRestore() {
  if (phase_ != Phase::signedOut || !keeper_->isUnread() || restoreTask_.isRunning()) {
    return;
  }
  restoreTask_ = TaskHandle::start([this]() -> QCoro::Task<> {
    auto restoring = restoreAgain();
    co_await restoring;
  });
}

QCoro::Task<> AppModel::restoreAgain() {
  QPointer self(this);
  auto restoring = keeper_->restore(clock_.now());
  auto restored = co_await restoring;
  // Signed in another way meanwhile: that session stays.
  if (!self || phase_ != Phase::signedOut || stored_) {
    co_return;
  }
  if (!restored) {
    emit signInNotice(keychainUnreadNotice());
    co_return;
  }
  if (!*restored) {
    co_return; // nothing was kept after all: the sign-in screen stays
  }
  const StoredSession session = std::move(**restored);
  if (reduceMotion()) {
    openRestored(session);
    co_return;
  }
  startIntro(QStringLiteral("Opening Vantoro\u2026"), [this, session] {
    if (phase_ == Phase::signedOut && !stored_) {
      openRestored(session);
    }
  });
}

void AppModel::openRestored(StoredSession session) {
  const ChangeBatcher::Batch batch(changes_);
  setStored(std::move(session));
  const auto workspace = stored_->current();
  activate(workspace ? std::optional(workspace->slug) : std::nullopt);
  setPhase(workspace ? Phase::signedIn : Phase::signedOut);
  if (workspace) {
    scheduleReleaseNotes(true);
  }
  preloadImages();
  refreshTask_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    auto refreshing = refresh(cancel);
    co_await refreshing;
  });
}

void AppModel::handleHeldUrls() {
  for (const QUrl &url : std::exchange(heldUrls_, {})) {
    handle(url);
  }
}

// ---- signing in and out --------------------------------------------------

void AppModel::signedIn(StoredSession session) {
  const ChangeBatcher::Batch batch(changes_);
  setStored(std::move(session));
  sessions_->dropAll();
  const auto workspace = stored_->current();
  activate(workspace ? std::optional(workspace->slug) : std::nullopt);
  persist();
  preloadImages();

  const StoredSession welcomed = *stored_;
  if (!workspace) {
    setPhase(Phase::signedOut);
    emit signInNotice(noWorkspaceNotice());
    return;
  }
  if (reduceMotion()) {
    enterSignedIn();
    welcome(welcomed);
    return;
  }
  startIntro(
      QStringLiteral("Opening Vantoro\u2026"), [this] { enterSignedIn(); },
      [this, welcomed] { welcome(welcomed); });
}

void AppModel::enterSignedIn() {
  const ChangeBatcher::Batch batch(changes_);
  setPhase(Phase::signedIn);
  router_->go(Page::dashboard);
  scheduleReleaseNotes(false);
}

void AppModel::scheduleReleaseNotes(bool restored) {
  if (!releaseNotes_) {
    return;
  }
  // A newer start replaces the wait; the model's end cancels it.
  releaseNotesTask_ = TaskHandle::start([this, restored](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await clock_.sleep(2500ms, cancel) || phase_ != Phase::signedIn) {
      co_return;
    }
    emit releaseNotesDue(restored);
  });
}

void AppModel::welcome(const StoredSession &session) {
  const QStringList words = session.user.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString first = words.isEmpty() ? session.user.email : words.constFirst();
  showToast(QStringLiteral("Welcome back, ") + first, Toasts::Tone::success);
  // Notifications need no permission on the freedesktop notification service.
}

QCoro::Task<> AppModel::refreshSession() {
  return refresh({});
}

QCoro::Task<> AppModel::refresh(CancelToken cancel) {
  QPointer self(this);
  if (!stored_) {
    co_return;
  }
  const QString token = stored_->token;
  auto call = fetchMe(api_, token, cancel);
  auto answer = co_await call;
  // An answer about an earlier sign-in (signed out, or signed in anew while
  // it was under way) must not touch the present one.
  if (!self || !stored_ || stored_->token != token) {
    co_return;
  }
  const bool refused =
      answer ? !answer->user.has_value() : answer.error().kind() == APIError::Kind::unauthorized;
  if (refused) {
    if (phase_ == Phase::signedIn) {
      sessionRefused();
    }
    co_return;
  }
  if (!answer) {
    co_return; // offline, timed out, a server error: the stored data stays
  }

  const ChangeBatcher::Batch batch(changes_);
  StoredSession updated = *stored_;
  updated.user = *answer->user;
  updated.workspaces = answer->workspaces;
  const bool currentListed =
      updated.currentSlug &&
      std::any_of(updated.workspaces.cbegin(), updated.workspaces.cend(),
                  [&](const WorkspaceSummary &w) { return w.slug == *updated.currentSlug; });
  if (!currentListed) {
    updated.currentSlug = answer->lastWorkspace;
  }
  setStored(std::move(updated));
  persist();

  const auto listed = [this](const QString &slug) -> std::optional<WorkspaceSummary> {
    for (const WorkspaceSummary &workspace : stored_->workspaces) {
      if (workspace.slug == slug) {
        return workspace;
      }
    }
    return std::nullopt;
  };
  if (!session_ || !listed(session_->workspace().slug)) {
    const auto workspace = stored_->current();
    activate(workspace ? std::optional(workspace->slug) : std::nullopt);
  }
  if (current_) {
    if (const auto renamed = listed(current_->slug)) {
      setCurrent(*renamed);
    }
  }
  preloadImages();
}

QCoro::Task<> AppModel::signOut() {
  QPointer self(this);
  if (!stored_) {
    endSession();
    co_return;
  }
  auto call = logout(api_, stored_->token, {});
  co_await call;
  if (self) {
    endSession();
  }
}

void AppModel::endSession() {
  const ChangeBatcher::Batch batch(changes_);
  intro_.stop();
  // Nothing of the signed-out workspace stays over the sign-in screen: its
  // modal closes as the user would close it (a pending confirmation answers
  // false), and offers to undo, which would reach dropped stores, go.
  overlays_->closeAll();
  toasts_->dropActions();
  // No picture of this user outlives the session, in memory or on disk.
  images_->clear();
  setStored(std::nullopt);
  setCurrent(std::nullopt);
  setSession(nullptr);
  sessions_->dropAll();
  persist();
  if (notifier_ != nullptr) {
    notifier_->stop();
  }
  // The sign-in notice stays: sessionRefused() sets its own after this.
  emit signInRestart();
  // The palette belongs to the signed-in window: a session ending while it is open must not
  // open it again at the next sign-in.
  router_->setPaletteOpen(false);
  setPhase(Phase::signedOut);
}

void AppModel::sessionRefused() {
  const ChangeBatcher::Batch batch(changes_);
  endSession();
  emit signInNotice(sessionEndedNotice());
}

QCoro::Task<QStringList> AppModel::deleteWorkspace(QList<WorkspaceSummary> workspaces) {
  QPointer self(this);
  if (!stored_) {
    QStringList failed;
    for (const WorkspaceSummary &workspace : workspaces) {
      failed << workspace.name;
    }
    co_return failed;
  }
  auto deleting = sessions_->deleteAtService(std::move(workspaces), stored_->token);
  const QStringList failed = co_await deleting;
  if (!self) {
    co_return failed;
  }
  auto refreshing = refreshSession();
  co_await refreshing;
  co_return failed;
}

} // namespace vto
