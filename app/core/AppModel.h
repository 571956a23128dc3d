#pragma once

#include "core/ChangeBatcher.h"
#include "core/IntroDirector.h"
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
class NotifierPort;
class UpdaterPort;
class RemoteImages;
class Overlays;
class Router;
class SessionKeeper;
class WorkspaceSession;
class WorkspaceSessions;

// The root model of the process: the sign-in phase, the signed-in session, the open workspace
// and its session, and the app-wide objects (router, appearance, memory warnings, the API
// client). Exactly one exists; it lives on the main thread until the process ends.
//
// It conducts parts of its own: the stored session in the keychain (`SessionKeeper`), the cache
// of workspace sessions (`WorkspaceSessions`) and the boot intro (`IntroDirector`). Their state
// is observed as the model's: every observed change is announced through `changed()`, once per
// action.
//
// The sign-in screen's model depends on this one, never the reverse: it hands every new
// session to `signedIn()`, and hears from here what to show (`signInNotice`, `signInRestart`)
// and the Google redirects that reach the app (`googleRedirect`). What this model asks of the
// windows goes out as signals too (`bringToFront`, `whatsNewRequested`).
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
    // Whether the model waits to announce `releaseNotesDue` after a restore or sign-in. Tests
    // that count the clock's waits turn it off.
    bool releaseNotes = true;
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
  BootIntro *intro() const { return intro_.intro(); }
  bool entryIn() const { return intro_.entryIn(); }
  double logoWords() const { return intro_.logoWords(); }
  bool logoHidden() const { return intro_.logoHidden(); }

  // Plain.
  QRectF logoIconBox() const { return intro_.logoIconBox(); }
  // The app-wide toast queue and overlay model, made before anything else.
  Toasts *toasts() const { return toasts_; }
  Overlays *overlays() const { return overlays_; }
  Router *router() const { return router_; }
  Appearance *appearance() const { return appearance_; }
  const APIEnvironment &environment() const { return environment_; }
  APIClient &api() const { return *api_; }
  // The one client, shared with those whose requests may outlive a caller.
  const std::shared_ptr<APIClient> &client() const { return api_; }
  const SessionStore &store() const;
  Clock &clock() const { return clock_; }
  const QMap<QString, std::shared_ptr<WorkspaceSession>> &sessions() const;
  // Least recently used first.
  const QStringList &sessionOrder() const;
  // The restore at launch has read the keychain.
  bool isRestored() const { return phase_ != Phase::booting; }
  // The keychain could not be read (locked or out of reach), and nothing has been stored since:
  // the user's session may still be in it. Observed.
  bool isKeychainUnread() const;
  // A keychain write or delete is under way.
  bool isSavingSession() const;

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

  // The notifier's port, which stores ask for a pass after a change; none until one is set.
  // The port outlives the model or is unset before it goes. The model starts it once the
  // restore has ended (at once when that happened before it was set), asks it for a pass at
  // each workspace activation and stops it when the session ends.
  NotifierPort *notifier() const { return notifier_; }
  void setNotifier(NotifierPort *notifier);

  // The self-updater's port; none in a build without one, which then has no update controller.
  // The port outlives the model or is unset before it goes.
  UpdaterPort *updater() const { return updater_; }
  void setUpdater(UpdaterPort *updater) { updater_ = updater; }

  // Signing in and out. `signedIn` takes every new session of the sign-in screen.
  void signedIn(StoredSession session);
  QCoro::Task<> refreshSession();
  QCoro::Task<> signOut();
  void endSession();
  // The service refused the token while signed in.
  void sessionRefused();
  // Names of the workspaces that could not be deleted, in the given order.
  QCoro::Task<QStringList> deleteWorkspace(QList<WorkspaceSummary> workspaces);

  // Whether the sign-in screen is ready to be uncovered, asked while an intro waits over it.
  // Without one the screen counts as ready.
  void setSignInReady(std::function<bool()> ready);
  // Reads the keychain again while it is unread, as the sign-in screen offers: a session found
  // opens behind a sign-in intro; a keychain still out of reach says so again.
  void retryRestore();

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
  static QString keychainUnreadNotice();

signals:
  // An observed property changed.
  void changed();
  // Something from outside wants the app in front (a redirect, a click).
  void bringToFront();
  // The What's New window was asked for.
  void whatsNewRequested(bool afterUpdate);
  // 2.5 s after a stored session was restored (`restored`) or after a fresh sign-in, while
  // still signed in: time to see whether the app was updated since the last time.
  void releaseNotesDue(bool restored);

  // For the sign-in screen. It says why the user is signed out: from its first step, with
  // `notice` shown until the user starts again.
  void signInNotice(const QString &notice);
  // The session ended: the sign-in flow starts over, its notice kept.
  void signInRestart();
  // A Google sign-in redirect reached the app while signed out.
  void googleRedirect(const QUrl &url);

private:
  QCoro::Task<> restore();
  QCoro::Task<> restoreAgain();
  // Opens a session read from the keychain, and refreshes it from the service.
  void openRestored(StoredSession session);
  // Redirects that came while the restore ran, in the order they came.
  void handleHeldUrls();
  QCoro::Task<> refresh(CancelToken cancel);
  bool screenReady() const;
  void startIntro(QString caption, std::function<void()> onCover, std::function<void()> after = {});
  void applySwitch(const WorkspaceSummary &target, const std::function<void()> &then);
  void enterSignedIn();
  void welcome(const StoredSession &session);
  void openIn(const QString &workspace, const std::function<void()> &action);
  bool reduceMotion() const;
  // Writes `stored_` to the keychain (deletes the item when there is none).
  void persist();
  // Announces `releaseNotesDue` after the wait, unless signed out by then.
  void scheduleReleaseNotes(bool restored);

  void startNotifier();
  void pollNotifier();

  void setPhase(Phase phase);
  void setStored(std::optional<StoredSession> stored);
  void setCurrent(std::optional<WorkspaceSummary> current);
  void setSession(std::shared_ptr<WorkspaceSession> session);

  Clock &clock_;
  std::function<bool()> reduceMotion_;
  bool releaseNotes_;
  ChangeBatcher changes_;

  // Tracked.
  Phase phase_ = Phase::booting;
  std::optional<StoredSession> stored_;
  std::optional<WorkspaceSummary> current_;
  std::shared_ptr<WorkspaceSession> session_;
  IntroDirector intro_;

  // Plain, in construction order.
  Toasts *toasts_ = nullptr;
  Overlays *overlays_ = nullptr;
  Router *router_ = nullptr;
  Appearance *appearance_ = nullptr;
  APIEnvironment environment_;
  std::unique_ptr<SessionKeeper> keeper_;
  MemoryPressure *memoryPressure_ = nullptr;
  RemoteImages *images_;
  std::shared_ptr<APIClient> api_;
  std::unique_ptr<WorkspaceSessions> sessions_;
  std::function<bool()> signInReady_;
  NotifierPort *notifier_ = nullptr;
  bool notifierStarted_ = false;
  UpdaterPort *updater_ = nullptr;

  TaskHandle restoreTask_;
  TaskHandle refreshTask_;
  TaskHandle rememberTask_;
  TaskHandle releaseNotesTask_;
  TaskHandle notifierPass_;
  QList<QUrl> heldUrls_;
};

} // namespace vto
