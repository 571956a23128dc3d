#pragma once

#include "core/Page.h"

#include "api/APIEnvironment.h"
#include "api/TaskHandle.h"
#include "overlays/host/Toasts.h"
#include "session/SessionStore.h"
#include "session/StoredSession.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vto {

class APIClient;
class Appearance;
class BootIntro;
class Clock;
class MemoryPressure;
class RemoteImages;
class Overlays;
class Router;
class SignInModel;
class WorkspaceSession;

// The root model of the process: the sign-in phase, the stored session, the
// open workspace with a cache of up to three workspace sessions, the boot
// intro's state, and the app-wide objects (router, appearance, memory
// warnings, the API client). Exactly one exists; it lives on the main thread
// until the process ends.
//
// What it asks of the windows goes out as signals (`bringToFront`,
// `whatsNewRequested`). The sign-in flow is its `signIn()` model, which hands
// every new session to `signedIn()`.
class AppModel : public QObject {
  Q_OBJECT

public:
  enum class Phase { booting, signedOut, signedIn };

  // What the process supplies; tests replace parts of it.
  struct Setup {
    // Default: from the bundle and the user defaults.
    std::optional<APIEnvironment> environment;
    // Default: the app flavour's keychain service.
    std::optional<QString> keychainService;
    // Default: the system clock.
    Clock *clock = nullptr;
    // The system's reduce-motion setting. Default: the desktop's.
    std::function<bool()> reduceMotion;
    // The image cache sign-in warms and sign-out empties; it outlives the
    // model. Default: the app-wide one.
    RemoteImages *images = nullptr;
  };

  // Builds the model and starts restoring the stored session.
  AppModel();
  explicit AppModel(Setup setup);
  ~AppModel() override;

  // Observed through `changed()`.
  Phase phase() const { return phase_; }
  const std::optional<StoredSession> &stored() const { return stored_; }
  const std::optional<WorkspaceSummary> &current() const { return current_; }
  const std::shared_ptr<WorkspaceSession> &session() const { return session_; }
  BootIntro *intro() const { return intro_.get(); }
  bool entryIn() const { return entryIn_; }
  double logoWords() const { return logoWords_; }
  bool logoHidden() const { return logoHidden_; }

  // Plain.
  QRectF logoIconBox() const { return logoIconBox_; }
  // The app-wide toast queue and overlay model, made before anything else.
  Toasts *toasts() const { return toasts_; }
  Overlays *overlays() const { return overlays_; }
  Router *router() const { return router_; }
  Appearance *appearance() const { return appearance_; }
  // The sign-in flow; its notice says why the user is signed out.
  SignInModel *signIn() const { return signIn_; }
  const APIEnvironment &environment() const { return environment_; }
  APIClient &api() const { return *api_; }
  const SessionStore &store() const { return store_; }
  Clock &clock() const { return clock_; }
  const QMap<QString, std::shared_ptr<WorkspaceSession>> &sessions() const { return sessions_; }
  // Least recently used first.
  const QStringList &sessionOrder() const { return sessionOrder_; }
  // The restore at launch has read the keychain.
  bool isRestored() const { return phase_ != Phase::booting; }
  // A keychain write or delete is under way.
  bool isSavingSession() const { return keychainWriter_.isRunning(); }

  // Workspaces.
  void activate(const std::optional<QString> &slug);
  void switchWorkspace(const WorkspaceSummary &target, std::function<void()> then = {});
  // The user's avatar, then each workspace's logo.
  QStringList imageAddresses() const;
  // Called whenever imageAddresses() may have changed: fetches what the cache lacks.
  void preloadImages();
  // Memory pressure: keeps only the shown workspace's session, trimmed.
  void trimCaches();
  RemoteImages *images() const { return images_; }

  // Signing in and out.
  void signedIn(StoredSession session);
  QCoro::Task<> refreshSession();
  QCoro::Task<> signOut();
  void endSession();
  // The service refused the token while signed in.
  void sessionRefused();
  // Names of the workspaces that could not be deleted, in the given order.
  QCoro::Task<QStringList> deleteWorkspace(QList<WorkspaceSummary> workspaces);

  // From outside: the Google redirect, notification clicks. A redirect that
  // comes while the restore still reads the keychain waits for its end.
  void handle(const QUrl &url);
  void openThread(const QString &workspace, const QString &thread);
  void open(const QString &workspace, Page page);

  // Boot intro.
  void startLaunchIntro();
  void reportLogoIconBox(const QRectF &box, Phase phase);

  void showToast(const QString &message, Toasts::Tone tone);
  // Asks for the What's New window (after an update: as "You're on version …").
  void showWhatsNew(bool afterUpdate) { emit whatsNewRequested(afterUpdate); }

  static QString sessionEndedNotice();
  static QString noWorkspaceNotice();

signals:
  // An observed property changed.
  void changed();
  // Something from outside wants the app in front (a redirect, a click).
  void bringToFront();
  // The What's New window was asked for.
  void whatsNewRequested(bool afterUpdate);

private:
  QCoro::Task<> restore();
  // Redirects that came while the restore ran, in the order they came.
  void handleHeldUrls();
  QCoro::Task<> refresh(CancelToken cancel);
  QCoro::Task<> runIntro(BootIntro *intro, std::function<void()> onCover, CancelToken cancel);
  QCoro::Task<bool> pause(double seconds, CancelToken cancel);
  bool screenReady() const;
  void startIntro(QString caption, std::function<void()> onCover, std::function<void()> after = {});
  void applySwitch(const WorkspaceSummary &target, const std::function<void()> &then);
  void enterSignedIn();
  void welcome(const StoredSession &session);
  void openIn(const QString &workspace, const std::function<void()> &action);
  // Ends a session at once.
  void dropSession(const QString &slug);
  // Takes a session out of the cache; its campaign stores first send the saves they hold
  // pending, and it ends when they have ended. `leaving_` lets sign-out end it sooner.
  void letSessionGo(const QString &slug);
  // The session of `slug` let go but still sending its last saves, taken out of `leaving_`.
  std::shared_ptr<WorkspaceSession> takeBackLeaving(const QString &slug);
  // Ends every session, those still sending their last saves included.
  void dropAllSessions();
  bool reduceMotion() const;
  // Writes `stored_` to the keychain (deletes the item when there is none),
  // one write at a time, the latest state last.
  void persist();

  // Changes made while one lives are announced once, when the outermost
  // ends: observers never see a half-made change (a workspace shown with
  // another one's session, or the last account's).
  class ChangeBatch;
  void announce();

  // Stores `value`; observers hear of it only when it differs.
  template <typename T> void track(T &field, T value);
  void setPhase(Phase phase);
  void setStored(std::optional<StoredSession> stored);
  void setCurrent(std::optional<WorkspaceSummary> current);
  void setSession(std::shared_ptr<WorkspaceSession> session);
  void setIntro(std::unique_ptr<BootIntro> intro);
  void setEntry(bool entryIn, double logoWords, bool logoHidden);

  Clock &clock_;
  std::function<bool()> reduceMotion_;

  // Tracked.
  Phase phase_ = Phase::booting;
  std::optional<StoredSession> stored_;
  std::optional<WorkspaceSummary> current_;
  std::shared_ptr<WorkspaceSession> session_;
  std::unique_ptr<BootIntro> intro_;
  bool entryIn_ = true;
  double logoWords_ = 1.0;
  bool logoHidden_ = false;
  int batchDepth_ = 0;
  bool changePending_ = false;

  // Plain, in construction order.
  QRectF logoIconBox_;
  TaskHandle introTask_;
  Toasts *toasts_ = nullptr;
  Overlays *overlays_ = nullptr;
  Router *router_ = nullptr;
  Appearance *appearance_ = nullptr;
  APIEnvironment environment_;
  SessionStore store_;
  QMap<QString, std::shared_ptr<WorkspaceSession>> sessions_;
  QStringList sessionOrder_;
  // Sessions let go that still send their last saves.
  QList<std::weak_ptr<WorkspaceSession>> leaving_;
  MemoryPressure *memoryPressure_ = nullptr;
  RemoteImages *images_;
  std::shared_ptr<APIClient> api_;
  SignInModel *signIn_ = nullptr;

  TaskHandle restoreTask_;
  TaskHandle refreshTask_;
  TaskHandle rememberTask_;
  TaskHandle keychainWriter_;
  bool keychainDirty_ = false;
  QList<QUrl> heldUrls_;
};

} // namespace vto
