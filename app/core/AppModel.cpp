/*
 * Holds what the whole app shares: the phase, the stored sign-in, the current workspace and its
 * open session. The constructor builds the services and then starts the restore of the saved
 * sign-in. Requests from outside come in through handle, openThread and open; the last two go
 * through openIn, which switches workspace first where needed. A switch runs from switchWorkspace,
 * with or without an intro, to applySwitch and on to activate, which sets workspace and session
 * together and saves the choice. Setters report through changes_, so that several changes can be
 * batched into one.
 */
#include "core/AppModel.h"
#include "core/ports/NotifierPort.h"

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

namespace {

// QSettings without arguments goes by the organization and application names set on
// QCoreApplication, and the arguments need an application object. Both must be in place before a
// model is made without an environment of its own.
APIEnvironment defaultEnvironment() {
  QSettings settings;
  return APIEnvironment::current(BundleInfo::main(),
                                 UserDefaults(&settings, QCoreApplication::arguments()));
}

// The call that remembers the workspace the user opened. Its frame keeps the client alive for
// the call. The task is made before it is awaited: g++ 12 destroys temporaries of a co_await
// operand twice.
QCoro::Task<> rememberWorkspace(std::shared_ptr<APIClient> api, QString slug, QString token,
                                CancelToken cancel) {
  const AuthAPI auth(*api);
  auto call = auth.rememberWorkspace(std::move(slug), std::move(token), std::move(cancel));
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

// Whatever the setup leaves unset falls back to the app's own default. Members are initialised in
// the order of their declaration, not of this list, so clock_ and changes_ must stay declared
// ahead of intro_ and keeper_, which are built from them.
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
  // Made before the sessions, which share this client.
  api_ = std::make_shared<APIClient>(environment_, ClientIdentity::current(BundleInfo::main()));
  sessions_ = std::make_unique<WorkspaceSessions>(api_, this, clock_);
  connect(memoryPressure_, &MemoryPressure::warning, this, [this] {
    trimCaches();
    // Decoded pictures go too; the files stay on disk.
    images_->trimMemory();
  });
  // Started last, because a QCoro task can run at once up to its first suspension, and restore
  // must then find the members above in place.
  restoreTask_ = TaskHandle::start([this]() -> QCoro::Task<> {
    auto restoring = restore();
    co_await restoring;
  });
}

// The sessions are dropped in the body, while the client, the router and the other members they
// may use still exist.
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
  // Comes after the old box is forgotten, so that a screen reacting to the new phase can report
  // its own box without having it wiped.
  changes_.track(phase_, phase);
}

void AppModel::setStored(std::optional<StoredSession> stored) {
  changes_.track(stored_, std::move(stored));
}

void AppModel::setCurrent(std::optional<WorkspaceSummary> current) {
  changes_.track(current_, std::move(current));
}

// Announces a change on every call, even for the same session, so activate checks before it clears
// one that is already null.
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

// Saves stored_ as it is now, so setStored has to come first.
void AppModel::persist() {
  keeper_->save(stored_);
}

// ---- workspaces ------------------------------------------------------------

void AppModel::activate(const std::optional<QString> &slug) {
  // Lives to the end of the function, so that the workspace, the session and the stored sign-in
  // change as one step for those who observe them.
  const ChangeBatcher::Batch batch(changes_);
  // Clearing leaves stored_ alone, so the slug saved last is still there for a later activation.
  if (!stored_ || !slug || stored_->workspaces.isEmpty()) {
    setCurrent(std::nullopt);
    if (session_) {
      setSession(nullptr);
    }
    return;
  }
  // A slug that is not in the list falls back to the first workspace: with "a" and "b" stored,
  // asking for "c" opens "a", and "a" is what gets saved. The check above guarantees that a first
  // one exists.
  WorkspaceSummary chosen = stored_->workspaces.constFirst();
  for (const WorkspaceSummary &workspace : std::as_const(stored_->workspaces)) {
    if (workspace.slug == *slug) {
      chosen = workspace;
      break;
    }
  }
  setCurrent(chosen);
  setSession(sessions_->open(chosen, stored_->token));

  // Edited as a copy and put back through setStored, so that the change is tracked.
  StoredSession updated = *stored_;
  updated.currentSlug = chosen.slug;
  setStored(std::move(updated));
  persist();
  // Polled last, once the new workspace and session are in place.
  pollNotifier();
}

// A pass still running holds the old notifier's plain pointer, so it is cancelled before the
// notifier is replaced. Setting the same one again does not start it twice. Before the restore is
// done, the notifier is only kept, not started.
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
  // The null check comes first, so a missing notifier does not use up the started flag.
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

// When the target is already current or an intro is playing, then is not called. Callers that need
// their action run in the current workspace must do so themselves, as openIn does.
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
  // The target and the callback are copied into the closure, because it runs later, when the
  // caller's references may be gone.
  startIntro(QStringLiteral("Opening ") + target.name + QStringLiteral("\u2026"),
             [this, target, then] { applySwitch(target, then); });
}

// The order matters: details of the old workspace are cleared before the new one opens, and then
// runs last, so that a thread it selects belongs to the new workspace and is not cleared again.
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
          // The coroutine takes these by value, so its frame owns them whatever becomes of this
          // closure or of stored_.
          return rememberWorkspace(api, slug, token, cancel);
        });
  }
}

// The user's picture comes first, then the logos in workspace order; unset addresses are skipped.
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
  // The current workspace's session stays open, since the screen uses it, and gives up only its
  // caches below.
  sessions_->keepOnly(current_ ? std::optional(current_->slug) : std::nullopt);
  if (session_) {
    session_->trimCaches();
  }
}

// ---- from outside ----------------------------------------------------------

void AppModel::handle(const QUrl &url) {
  // Other addresses are ignored without raising the window.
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
  // The window comes forward in any phase after booting, but only the signed-out phase has a
  // sign-in that the redirect can complete.
  if (phase_ == Phase::signedOut) {
    emit googleRedirect(url);
  }
}

// Runs the action in the named workspace: at once if it is current, otherwise as the last step of
// the switch. If an intro is playing, the switch is dropped and the action with it.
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
  // Reached when the workspace is not among the stored ones or nobody is signed in; the action
  // then runs where the app stands.
  action();
}

void AppModel::openThread(const QString &workspace, const QString &thread) {
  // The thread is captured by value, as the action may wait for an intro.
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

// Tells the intro whether there is something to show. Without a session there is no data to wait
// for, which counts as ready; with one, the current page must have its data. An unset sign-in
// check counts as ready too, so the intro does not wait for an answer nobody gives.
bool AppModel::screenReady() const {
  if (phase_ != Phase::signedOut) {
    return !session_ || session_->hasData(router_->page());
  }
  // Signed out: the sign-in screen says whether it is ready (it knows whether it offers
  // Google).
  return !signInReady_ || signInReady_();
}

void AppModel::reportLogoIconBox(const QRectF &box, Phase phase) {
  // A late report from the screen just left would bring back the box that setPhase made the intro
  // forget.
  if (phase != phase_) {
    return;
  }
  intro_.setLogoIconBox(box);
}

} // namespace vto
