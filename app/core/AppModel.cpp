#include "core/AppModel.h"
#include "core/NotifierPort.h"

#include "api/Clock.h"
#include "core/Appearance.h"
#include "core/MemoryPressure.h"
#include "core/Router.h"
#include "core/SessionKeeper.h"
#include "core/WorkspaceSession.h"
#include "core/WorkspaceSessions.h"

#include "api/APIClient.h"
#include "api/ClientIdentity.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/RemoteImages.h"
#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"
#include "platform/UserDefaults.h"
#include "session/AuthAPI.h"
#include "session/NativeGoogleClient.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSettings>

namespace vto {

using namespace std::chrono_literals;

namespace {

APIEnvironment defaultEnvironment() {
  QSettings settings;
  return APIEnvironment::current(BundleInfo::main(),
                                 UserDefaults(&settings, QCoreApplication::arguments()));
}

// The sign-in calls the app model makes: the current user, the remembered
// workspace and sign-out. Each frame keeps the client alive for its call.
// Tasks are made before they are awaited: g++ 12 destroys temporaries of a
// co_await operand twice.
QCoro::Task<std::expected<MeResponse, APIError>> fetchMe(std::shared_ptr<APIClient> api,
                                                         QString token, CancelToken cancel) {
  const AuthAPI auth(*api);
  auto call = auth.me(std::move(token), std::move(cancel));
  co_return co_await call;
}

QCoro::Task<> rememberWorkspace(std::shared_ptr<APIClient> api, QString slug, QString token,
                                CancelToken cancel) {
  const AuthAPI auth(*api);
  auto call = auth.rememberWorkspace(std::move(slug), std::move(token), std::move(cancel));
  co_await call;
}

QCoro::Task<> logout(std::shared_ptr<APIClient> api, QString token, CancelToken cancel) {
  const AuthAPI auth(*api);
  auto call = auth.logout(std::move(token), std::move(cancel));
  co_await call;
}

} // namespace

QString AppModel::sessionEndedNotice() {
  return QStringLiteral("Your session ended. Sign in again.");
}

QString AppModel::keychainUnreadNotice() {
  return QStringLiteral(
      "Your keyring is locked or unavailable, so your saved sign-in couldn\u2019t "
      "be opened.");
}

QString AppModel::noWorkspaceNotice() {
  return QStringLiteral("You\u2019re signed in, but you\u2019re not in a workspace yet. Ask a "
                        "workspace owner to invite you.");
}

AppModel::AppModel() : AppModel(Setup()) {}

AppModel::AppModel(Setup setup)
    : clock_(setup.clock != nullptr ? *setup.clock : Clock::system()),
      reduceMotion_(std::move(setup.reduceMotion)), releaseNotes_(setup.releaseNotes),
      changes_([this] { emit changed(); }),
      intro_(clock_, changes_, [this] { return screenReady(); }),
      environment_(setup.environment ? *setup.environment : defaultEnvironment()),
      keeper_(std::make_unique<SessionKeeper>(
          SessionStore(Keychain(setup.keychainService ? *setup.keychainService
                                                      : AppFlavor::keychainService())),
          changes_)),
      images_(setup.images != nullptr ? setup.images : &RemoteImages::shared()) {
  // In this order: toasts, overlays, router, appearance.
  toasts_ = new Toasts(clock_, this);
  overlays_ = new Overlays(this);
  router_ = new Router(this);
  appearance_ = new Appearance(&ThemeEnvironment::shared(), this);
  memoryPressure_ = new MemoryPressure(this);
  api_ = std::make_shared<APIClient>(environment_, ClientIdentity::current(BundleInfo::main()));
  sessions_ = std::make_unique<WorkspaceSessions>(api_, this, clock_);
  connect(memoryPressure_, &MemoryPressure::warning, this, [this] {
    trimCaches();
    // Decoded pictures go too; the files stay on disk.
    images_->trimMemory();
  });
  restoreTask_ = TaskHandle::start([this]() -> QCoro::Task<> {
    auto restoring = restore();
    co_await restoring;
  });
}

AppModel::~AppModel() {
  // Every session ends at once, those still sending their last saves too; the intro's
  // sequence ends with its director.
  sessions_->dropAll();
}

// ---- observed properties -------------------------------------------------

const SessionStore &AppModel::store() const {
  return keeper_->store();
}

bool AppModel::isKeychainUnread() const {
  return keeper_->isUnread();
}

bool AppModel::isSavingSession() const {
  return keeper_->isSaving();
}

const QMap<QString, std::shared_ptr<WorkspaceSession>> &AppModel::sessions() const {
  return sessions_->all();
}

const QStringList &AppModel::sessionOrder() const {
  return sessions_->order();
}

void AppModel::setPhase(Phase phase) {
  if (phase != phase_) {
    // The logo of the phase left is gone: an intro must not fly to where it was.
    intro_.forgetLogoIconBox();
  }
  changes_.track(phase_, phase);
}

void AppModel::setStored(std::optional<StoredSession> stored) {
  changes_.track(stored_, std::move(stored));
}

void AppModel::setCurrent(std::optional<WorkspaceSummary> current) {
  changes_.track(current_, std::move(current));
}

void AppModel::setSession(std::shared_ptr<WorkspaceSession> session) {
  session_ = std::move(session);
  changes_.changed();
}

bool AppModel::reduceMotion() const {
  return reduceMotion_ ? reduceMotion_() : vto::reduceMotion();
}

void AppModel::showToast(const QString &message, Toasts::Tone tone) {
  toasts_->show(message, tone);
}

void AppModel::persist() {
  keeper_->save(stored_);
}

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

// ---- workspaces ------------------------------------------------------------

void AppModel::activate(const std::optional<QString> &slug) {
  const ChangeBatcher::Batch batch(changes_);
  if (!stored_ || !slug || stored_->workspaces.isEmpty()) {
    setCurrent(std::nullopt);
    if (session_) {
      setSession(nullptr);
    }
    return;
  }
  WorkspaceSummary chosen = stored_->workspaces.constFirst();
  for (const WorkspaceSummary &workspace : std::as_const(stored_->workspaces)) {
    if (workspace.slug == *slug) {
      chosen = workspace;
      break;
    }
  }
  setCurrent(chosen);
  setSession(sessions_->open(chosen, stored_->token));

  StoredSession updated = *stored_;
  updated.currentSlug = chosen.slug;
  setStored(std::move(updated));
  persist();
  pollNotifier();
}

void AppModel::setNotifier(NotifierPort *notifier) {
  if (notifier_ != notifier) {
    notifierPass_.cancel();
    notifierStarted_ = false;
  }
  notifier_ = notifier;
  if (isRestored()) {
    startNotifier();
  }
}

void AppModel::startNotifier() {
  if (notifier_ == nullptr || std::exchange(notifierStarted_, true)) {
    return;
  }
  notifier_->start(*this);
}

void AppModel::pollNotifier() {
  if (notifier_ == nullptr) {
    return;
  }
  notifierPass_ = TaskHandle::start([notifier = notifier_]() -> QCoro::Task<> {
    auto polling = notifier->poll(false);
    co_await polling;
  });
}

void AppModel::switchWorkspace(const WorkspaceSummary &target, std::function<void()> then) {
  if (current_ && current_->slug == target.slug) {
    return;
  }
  if (intro()) {
    return; // an intro is playing: the request is dropped
  }
  if (reduceMotion()) {
    applySwitch(target, then);
    return;
  }
  startIntro(QStringLiteral("Opening ") + target.name + QStringLiteral("\u2026"),
             [this, target, then] { applySwitch(target, then); });
}

void AppModel::applySwitch(const WorkspaceSummary &target, const std::function<void()> &then) {
  const ChangeBatcher::Batch batch(changes_);
  router_->clearDetails();
  activate(target.slug);
  if (then) {
    then();
  }
  if (stored_) {
    // So that the service opens this workspace at the next sign-in; a
    // failure leaves its previous choice.
    rememberTask_ = TaskHandle::start(
        [api = api_, slug = target.slug, token = stored_->token](CancelToken cancel) {
          return rememberWorkspace(api, slug, token, cancel);
        });
  }
}

QStringList AppModel::imageAddresses() const {
  QStringList addresses;
  if (!stored_) {
    return addresses;
  }
  if (stored_->user.avatarUrl) {
    addresses << *stored_->user.avatarUrl;
  }
  for (const WorkspaceSummary &workspace : stored_->workspaces) {
    if (workspace.logoUrl) {
      addresses << *workspace.logoUrl;
    }
  }
  return addresses;
}

void AppModel::preloadImages() {
  images_->preload(imageAddresses());
}

void AppModel::trimCaches() {
  sessions_->keepOnly(current_ ? std::optional(current_->slug) : std::nullopt);
  if (session_) {
    session_->trimCaches();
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

// ---- from outside ----------------------------------------------------------

void AppModel::handle(const QUrl &url) {
  if (!isGoogleCallback(url)) {
    return;
  }
  if (phase_ == Phase::booting) {
    // The restore is still reading the keychain: which screen the redirect
    // belongs to is not known yet (a browser may start the app with it).
    heldUrls_ << url;
    return;
  }
  emit bringToFront();
  if (phase_ == Phase::signedOut) {
    emit googleRedirect(url);
  }
}

void AppModel::openIn(const QString &workspace, const std::function<void()> &action) {
  if (current_ && current_->slug == workspace) {
    action();
    return;
  }
  if (stored_) {
    for (const WorkspaceSummary &candidate : stored_->workspaces) {
      if (candidate.slug == workspace) {
        switchWorkspace(candidate, action);
        return;
      }
    }
  }
  action();
}

void AppModel::openThread(const QString &workspace, const QString &thread) {
  openIn(workspace, [this, thread] {
    router_->go(Page::inbox);
    router_->setInboxThread(thread);
  });
}

void AppModel::open(const QString &workspace, Page page) {
  openIn(workspace, [this, page] { router_->go(page); });
}

// ---- boot intro ------------------------------------------------------------

void AppModel::startLaunchIntro() {
  if (reduceMotion()) {
    return;
  }
  intro_.startLaunch();
}

void AppModel::startIntro(QString caption, std::function<void()> onCover,
                          std::function<void()> after) {
  intro_.play(std::move(caption), std::move(onCover), std::move(after));
}

void AppModel::setSignInReady(std::function<bool()> ready) {
  signInReady_ = std::move(ready);
}

bool AppModel::screenReady() const {
  if (phase_ != Phase::signedOut) {
    return !session_ || session_->hasData(router_->page());
  }
  // Signed out: the sign-in screen says whether it is ready (it knows whether it offers
  // Google).
  return !signInReady_ || signInReady_();
}

void AppModel::reportLogoIconBox(const QRectF &box, Phase phase) {
  if (phase != phase_) {
    return;
  }
  intro_.setLogoIconBox(box);
}

} // namespace vto
