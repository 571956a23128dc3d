#include "core/AppModel.h"

#include "api/Clock.h"
#include "core/Appearance.h"
#include "core/BootIntro.h"
#include "core/MemoryPressure.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/ClientIdentity.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/workspace/RequestsWorkspace.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/RemoteImages.h"
#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"
#include "platform/UserDefaults.h"
#include "session/AuthAPI.h"
#include "session/NativeGoogleClient.h"
#include "signin/SignInModel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSettings>

namespace vto {

using namespace std::chrono_literals;

namespace {

Clock::Duration seconds(double s) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(s));
}

// The steps of an intro, in seconds: the opening of a sign-in or switch
// intro until it covers the window, the margin after the spinner settled,
// the landing and the hand-off of the logo.
constexpr double introCover = 0.24;
constexpr double introSettleMargin = 0.1;
constexpr double introLanding = 0.84;
constexpr double introHandOff = 0.24;

// How long an intro plays when the screen behind it is ready at once and its spinner rests
// already.
constexpr double introLength = introCover + introSettleMargin + introLanding + introHandOff;
// Without a logo to land on, the intro fades out in place.
constexpr Animation introFadeOut{0.26, Curve{0.25, 0.1, 0.25, 1}};

// A session let go: its campaign stores send their pending saves, then it ends. The frame
// holds it until then.
QCoro::Task<> appModelEndAfterSaves(std::shared_ptr<WorkspaceSession> session,
                                    std::function<bool()> stillLetGo) {
  auto sending = session->sendPendingSaves();
  co_await sending;
  // From the event loop, once the saves' own coroutines have unwound: ending may free the
  // session and its stores.
  co_await delay(0ms);
  if (stillLetGo()) {
    session->end();
  }
}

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

QString AppModel::noWorkspaceNotice() {
  return QStringLiteral("You\u2019re signed in, but you\u2019re not in a workspace yet. Ask a "
                        "workspace owner to invite you.");
}

AppModel::AppModel() : AppModel(Setup()) {}

AppModel::AppModel(Setup setup)
    : clock_(setup.clock != nullptr ? *setup.clock : Clock::system()),
      reduceMotion_(std::move(setup.reduceMotion)),
      environment_(setup.environment ? *setup.environment : defaultEnvironment()),
      store_(
          Keychain(setup.keychainService ? *setup.keychainService : AppFlavor::keychainService())),
      images_(setup.images != nullptr ? setup.images : &RemoteImages::shared()) {
  // In this order: toasts, overlays, router, appearance.
  toasts_ = new Toasts(clock_, this);
  overlays_ = new Overlays(this);
  router_ = new Router(this);
  appearance_ = new Appearance(&ThemeEnvironment::shared(), this);
  memoryPressure_ = new MemoryPressure(this);
  api_ = std::make_shared<APIClient>(environment_, ClientIdentity::current(BundleInfo::main()));
  signIn_ = new SignInModel(api_, clock_, this);
  signIn_->setOnSignedIn([self = QPointer(this)](StoredSession session) {
    if (self) {
      self->signedIn(std::move(session));
    }
  });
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
  introTask_.cancel();
  for (const auto &session : std::as_const(sessions_)) {
    session->end();
  }
  for (const auto &weak : std::as_const(leaving_)) {
    if (const auto session = weak.lock()) {
      session->end();
    }
  }
}

// ---- observed properties -------------------------------------------------

class AppModel::ChangeBatch {
public:
  explicit ChangeBatch(AppModel &model) : model_(model) { ++model_.batchDepth_; }
  ~ChangeBatch() {
    if (--model_.batchDepth_ == 0 && std::exchange(model_.changePending_, false)) {
      emit model_.changed();
    }
  }
  ChangeBatch(const ChangeBatch &) = delete;
  ChangeBatch &operator=(const ChangeBatch &) = delete;

private:
  AppModel &model_;
};

void AppModel::announce() {
  if (batchDepth_ > 0) {
    changePending_ = true;
    return;
  }
  emit changed();
}

template <typename T> void AppModel::track(T &field, T value) {
  if (field == value) {
    return;
  }
  field = std::move(value);
  announce();
}

void AppModel::setPhase(Phase phase) {
  if (phase != phase_) {
    // The logo of the phase left is gone: an intro must not fly to where it was.
    logoIconBox_ = QRectF();
  }
  track(phase_, phase);
}

void AppModel::setStored(std::optional<StoredSession> stored) {
  track(stored_, std::move(stored));
}

void AppModel::setCurrent(std::optional<WorkspaceSummary> current) {
  track(current_, std::move(current));
}

void AppModel::setSession(std::shared_ptr<WorkspaceSession> session) {
  session_ = std::move(session);
  announce();
}

void AppModel::setIntro(std::unique_ptr<BootIntro> intro) {
  intro_ = std::move(intro);
  announce();
}

void AppModel::setEntry(bool entryIn, double logoWords, bool logoHidden) {
  if (entryIn_ == entryIn && logoWords_ == logoWords && logoHidden_ == logoHidden) {
    return;
  }
  entryIn_ = entryIn;
  logoWords_ = logoWords;
  logoHidden_ = logoHidden;
  announce();
}

bool AppModel::reduceMotion() const {
  return reduceMotion_ ? reduceMotion_() : vto::reduceMotion();
}

void AppModel::showToast(const QString &message, Toasts::Tone tone) {
  toasts_->show(message, tone);
}

// ---- restore ---------------------------------------------------------------

QCoro::Task<> AppModel::restore() {
  QPointer self(this);
  const SessionStore store = store_;
  auto restoring = store.restore(clock_.now());
  auto restored = co_await restoring;
  if (!self) {
    co_return;
  }
  // A keychain that can't be read right now (locked, not running, refused)
  // keeps its item for the next launch; a missing, undecodable or expired
  // session has been cleared. Either way the user is signed out, without a
  // notice.
  std::optional<StoredSession> session = restored ? std::move(*restored) : std::nullopt;
  if (!session) {
    {
      const ChangeBatch batch(*this);
      setPhase(Phase::signedOut);
      startLaunchIntro();
    }
    handleHeldUrls();
    co_return;
  }

  {
    const ChangeBatch batch(*this);
    setStored(std::move(session));
    const auto workspace = stored_->current();
    activate(workspace ? std::optional(workspace->slug) : std::nullopt);
    setPhase(workspace ? Phase::signedIn : Phase::signedOut);
    preloadImages();
    startLaunchIntro();
    refreshTask_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
      auto refreshing = refresh(cancel);
      co_await refreshing;
    });
  }
  handleHeldUrls();
}

void AppModel::handleHeldUrls() {
  for (const QUrl &url : std::exchange(heldUrls_, {})) {
    handle(url);
  }
}

// ---- workspaces ------------------------------------------------------------

void AppModel::activate(const std::optional<QString> &slug) {
  const ChangeBatch batch(*this);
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
  const QString key = chosen.slug;
  setCurrent(chosen);

  if (const auto cached = sessions_.value(key)) {
    setSession(cached);
  } else if (const auto back = takeBackLeaving(key)) {
    // Still sending its last saves: a second session beside it could load the campaign before
    // they land and send the old sequence again.
    sessions_.insert(key, back);
    setSession(back);
  } else {
    auto created = std::make_shared<WorkspaceSession>(chosen, stored_->token, api_, this, clock_);
    sessions_.insert(key, created);
    setSession(created);
  }

  sessionOrder_.removeAll(key);
  sessionOrder_.append(key);
  while (sessionOrder_.size() > 3) {
    letSessionGo(sessionOrder_.takeFirst());
  }

  StoredSession updated = *stored_;
  updated.currentSlug = key;
  setStored(std::move(updated));
  persist();
}

void AppModel::dropSession(const QString &slug) {
  sessionOrder_.removeAll(slug);
  if (const auto session = sessions_.take(slug)) {
    session->end();
  }
}

void AppModel::letSessionGo(const QString &slug) {
  sessionOrder_.removeAll(slug);
  const auto session = sessions_.take(slug);
  if (!session) {
    return;
  }
  if (!session->hasPendingSaves()) {
    session->end();
    return;
  }
  leaving_.removeIf([](const std::weak_ptr<WorkspaceSession> &gone) { return gone.expired(); });
  leaving_.append(session);
  auto ending = appModelEndAfterSaves(
      session, [self = QPointer<AppModel>(this), weak = std::weak_ptr(session), slug] {
        // Taken back meanwhile by a switch to its workspace: it lives on.
        return !self || self->sessions_.value(slug) != weak.lock();
      });
  Q_UNUSED(ending);
}

std::shared_ptr<WorkspaceSession> AppModel::takeBackLeaving(const QString &slug) {
  for (qsizetype i = 0; i < leaving_.size(); ++i) {
    const auto session = leaving_.at(i).lock();
    if (session && !session->hasEnded() && session->workspace().slug == slug) {
      leaving_.removeAt(i);
      return session;
    }
  }
  return nullptr;
}

void AppModel::dropAllSessions() {
  const auto dropped = std::exchange(sessions_, {});
  sessionOrder_.clear();
  for (const auto &session : dropped) {
    session->end();
  }
  // Their token is no longer good either: their saves stop.
  for (const auto &weak : std::exchange(leaving_, {})) {
    if (const auto session = weak.lock()) {
      session->end();
    }
  }
}

void AppModel::switchWorkspace(const WorkspaceSummary &target, std::function<void()> then) {
  if (current_ && current_->slug == target.slug) {
    return;
  }
  if (intro_) {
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
  const ChangeBatch batch(*this);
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
  const QStringList order = sessionOrder_;
  for (const QString &slug : order) {
    if (!current_ || slug != current_->slug) {
      letSessionGo(slug);
    }
  }
  sessionOrder_ = current_ ? QStringList{current_->slug} : QStringList{};
  if (session_) {
    session_->trimCaches();
  }
}

// ---- signing in and out --------------------------------------------------

void AppModel::signedIn(StoredSession session) {
  const ChangeBatch batch(*this);
  setStored(std::move(session));
  dropAllSessions();
  const auto workspace = stored_->current();
  activate(workspace ? std::optional(workspace->slug) : std::nullopt);
  persist();
  preloadImages();

  const StoredSession welcomed = *stored_;
  if (!workspace) {
    setPhase(Phase::signedOut);
    // Back to the e-mail step, where the notice shows: the step the user signed in from
    // would show nothing at all.
    signIn_->changeEmail();
    signIn_->setNotice(noWorkspaceNotice());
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
  const ChangeBatch batch(*this);
  setPhase(Phase::signedIn);
  router_->go(Page::dashboard);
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

  const ChangeBatch batch(*this);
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
  const ChangeBatch batch(*this);
  introTask_.cancel();
  setIntro(nullptr);
  setEntry(true, 1.0, false);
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
  dropAllSessions();
  persist();
  // The sign-in notice stays: sessionRefused() sets its own after this.
  signIn_->reset();
  // The palette belongs to the signed-in window: a session ending while it is open must not
  // open it again at the next sign-in.
  router_->setPaletteOpen(false);
  setPhase(Phase::signedOut);
}

void AppModel::sessionRefused() {
  const ChangeBatch batch(*this);
  endSession();
  signIn_->setNotice(sessionEndedNotice());
}

QCoro::Task<QStringList> AppModel::deleteWorkspace(QList<WorkspaceSummary> workspaces) {
  QPointer self(this);
  QStringList failed;
  if (!stored_) {
    for (const WorkspaceSummary &workspace : workspaces) {
      failed << workspace.name;
    }
    co_return failed;
  }
  const QString token = stored_->token;
  const std::shared_ptr<APIClient> api = api_;
  QList<WorkspaceSummary> deleted;
  for (const WorkspaceSummary &workspace : workspaces) {
    // Straight to the transport: a refusal here counts as a failure and does
    // not end the session.
    auto call = api->send(Requests::deleteWorkspace(), workspace.slug, token);
    auto result = co_await call;
    if (result) {
      deleted << workspace;
    } else {
      failed << workspace.name;
    }
  }
  if (!self) {
    co_return failed;
  }
  for (const WorkspaceSummary &workspace : deleted) {
    dropSession(workspace.slug);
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
    signIn_->completeGoogle(url);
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
  const ChangeBatch batch(*this);
  introTask_.cancel();
  setIntro(std::make_unique<BootIntro>(QStringLiteral("Opening Vantoro\u2026"), true, clock_));
  setEntry(false, 0.0, true);
  BootIntro *intro = intro_.get();
  introTask_ = TaskHandle::start([this, intro](CancelToken cancel) -> QCoro::Task<> {
    auto run = runIntro(intro, {}, cancel);
    co_await run;
  });
}

void AppModel::startIntro(QString caption, std::function<void()> onCover,
                          std::function<void()> after) {
  // The running sequence stops before its intro goes.
  introTask_.cancel();
  setIntro(std::make_unique<BootIntro>(std::move(caption), false, clock_));
  BootIntro *intro = intro_.get();
  introTask_ = TaskHandle::start([this, intro, onCover = std::move(onCover),
                                  after = std::move(after)](CancelToken cancel) -> QCoro::Task<> {
    QPointer self(this);
    auto run = runIntro(intro, onCover, cancel);
    co_await run;
    // Whether the intro ran to its end or was cut short.
    if (self && after) {
      after();
    }
  });
}

QCoro::Task<bool> AppModel::pause(double seconds, CancelToken cancel) {
  co_return co_await clock_.sleep(vto::seconds(seconds), cancel);
}

bool AppModel::screenReady() const {
  if (phase_ != Phase::signedOut) {
    return !session_ || session_->hasData(router_->page());
  }
  // Signed out: the sign-in screen knows whether it offers Google.
  return signIn_->methodsChecked();
}

QCoro::Task<> AppModel::runIntro(BootIntro *intro, std::function<void()> onCover,
                                 CancelToken cancel) {
  // Every wait ends with false once the task is cancelled (a new intro, the
  // end of the session, the model's end); nothing after it may run then.
  if (onCover) {
    if (!co_await pause(introCover, cancel)) {
      co_return;
    }
    const ChangeBatch batch(*this);
    setEntry(false, 0.0, true);
    onCover();
  } else {
    // The intro's view sets `appeared` once it is on screen. An intro nobody
    // sees within its own length (a window never shown) ends as if it had
    // played, so that it neither blocks switches nor keeps a timer going.
    const auto unseenBy = clock_.uptime() + seconds(introLength);
    while (!intro->appeared()) {
      if (clock_.uptime() >= unseenBy) {
        const ChangeBatch batch(*this);
        setEntry(true, 1.0, false);
        setIntro(nullptr);
        co_return;
      }
      if (!co_await clock_.sleep(20ms, cancel)) {
        co_return;
      }
    }
  }

  const auto deadline = clock_.uptime() + 8s;
  while (!screenReady() && clock_.uptime() < deadline) {
    if (!co_await clock_.sleep(50ms, cancel)) {
      co_return;
    }
  }

  if (!co_await pause(intro->settle() + introSettleMargin, cancel)) {
    co_return;
  }

  if (logoIconBox_.width() > 0) {
    intro->flyLogo(logoIconBox_);
  } else {
    intro->clear(introFadeOut);
  }
  // The view animates the word mark in after 0.48 s over 0.82 s.
  setEntry(true, 1.0, logoHidden_);
  if (!co_await pause(introLanding, cancel)) {
    co_return;
  }

  intro->setLanded(true);
  setEntry(entryIn_, logoWords_, false);
  if (!co_await pause(introHandOff, cancel)) {
    co_return;
  }
  setIntro(nullptr);
}

void AppModel::reportLogoIconBox(const QRectF &box, Phase phase) {
  if (phase != phase_) {
    return;
  }
  logoIconBox_ = box;
  if (intro_ && intro_->flight()) {
    intro_->retarget(box);
  }
}

// ---- keychain ----------------------------------------------------------------

void AppModel::persist() {
  keychainDirty_ = true;
  if (keychainWriter_.isRunning()) {
    return; // the running writer picks up the latest state
  }
  keychainWriter_ = TaskHandle::start([this]() -> QCoro::Task<> {
    QPointer self(this);
    while (self && keychainDirty_) {
      keychainDirty_ = false;
      const SessionStore store = store_;
      const std::optional<StoredSession> snapshot = stored_;
      // Failures are ignored: the model keeps the new value, and the next
      // write stores the whole session again.
      auto write = snapshot ? store.save(*snapshot) : store.clear();
      co_await write;
    }
  });
}

} // namespace vto
