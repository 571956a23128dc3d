#pragma once

#include "notify/UpdateFeed.h"
#include "notify/UpdateSession.h"

#include "api/TaskHandle.h"

#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vto {

class Clock;

// What the update controller tells the one who mirrors it, always on the main thread.
class UpdateDelegate {
public:
  virtual ~UpdateDelegate() = default;

  // A downloaded, verified update is installed when the app quits; `installNow` installs it at
  // once and starts the new version.
  virtual void willInstallUpdateOnQuit(const QString &version,
                                       std::function<void()> installNow) = 0;
  // An update was found: the controller shows it itself (`handled`, in a session the user asked
  // for) or leaves the showing to the app.
  virtual void willHandleShowingUpdate(bool handled, const QString &version) = 0;
  // The session the user opened (the update window) ends.
  virtual void updateSessionWillFinish() = 0;
  // Installing failed.
  virtual void updateSessionAbortedWithError() = 0;
};

// The self-updater's engine: checks the signed feed one minute after launch and then every 24
// hours, downloads a newer package and keeps it only once its Ed25519 signature holds. An
// AppImage it may replace gets the package beside it, put in its place when the app quits or
// at once with a restart; any other install gets the verified package in the Downloads folder,
// for the package manager. Nothing that fails its signature is kept, made executable, run or
// handed on. Scheduled checks fail silently; a check the user asked for says why in the session.
class UpdateController final : public QObject {
  Q_OBJECT

public:
  static constexpr qint64 maxFeedSize = qint64(1) << 20;
  static constexpr qint64 maxPackageSize = qint64(512) << 20;
  static constexpr std::chrono::seconds firstCheckDelay{60};
  static constexpr std::chrono::hours checkInterval{24};

  struct Settings {
    // The feed; its detached signature is at the same address with ".sig" after the path.
    QUrl feed;
    // The raw 32 bytes of the Ed25519 public key.
    QByteArray publicKey;
    // "appimage" or "deb"; the architecture as the feed names it.
    QString kind;
    QString arch;
    // The running build; only a higher one is an update.
    qint64 build = 0;
    // The running AppImage (empty when the app is not one).
    QString appImage;
    // Where a package for the package manager waits while it downloads.
    QString workFolder;
    QString downloadsFolder;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  };

  struct Hooks {
    // Opens the update window for the user's session.
    std::function<void(UpdateController &controller)> presentSession;
    // A verified package was saved for the package manager at this path.
    std::function<void(const QString &path, const QString &version)> handedOver;
    // Starts the program detached; false when it could not be started.
    std::function<bool(const QString &program)> startDetached;
    std::function<void()> quit;
  };

  UpdateController(Settings settings, Hooks hooks, UpdateDelegate &delegate, Clock &clock,
                   QObject *parent = nullptr);
  ~UpdateController() override;

  // Starts the schedule: the first check a minute from now, then whenever 24 hours have passed
  // since the last one ("vto-update-checked-at").
  void startUpdater();

  // The user's check: opens the update window and checks now.
  void checkForUpdates();
  bool canCheckForUpdates() const { return !busy_; }

  // The user's session, while the update window shows.
  const std::optional<UpdateSession> &session() const { return session_; }
  // "Download": fetches the update on offer for the package manager.
  void download();
  // "Restart to install": asks the owner to install now (it runs `installNow`).
  void restartToInstall() { emit installRequested(); }
  // The window closed: a download for it stops, and the session ends.
  void endSession();

  // Replaces the AppImage with the verified update, when one waits; for the app's quit.
  bool installOnQuit();
  // The verified AppImage that replaces the running one, when one waits.
  const QString &pendingInstall() const { return pending_; }
  // Where the AppImage's updates are downloaded, or empty when it may not be replaced.
  QString appImageFolder() const;

  // Whether the whole file, read mapped, carries this Ed25519 signature by this key. Safe on
  // any thread.
  static bool fileVerifies(const QString &path, const QByteArray &publicKey,
                           const QByteArray &signature);

signals:
  void sessionChanged();
  void busyChanged();
  void installRequested();

private:
  // What a step gave: its value, or why there is none (empty when the work was cancelled).
  template <typename T> struct Outcome {
    std::optional<T> value;
    QString reason;
  };
  struct Newest {
    std::optional<UpdateFeed::Item> item;
  };

  QCoro::Task<> check(bool asked, CancelToken cancel);
  QCoro::Task<Outcome<Newest>> newest(CancelToken cancel);
  QCoro::Task<Outcome<QByteArray>> fetch(QUrl url, qint64 cap, CancelToken cancel);
  // Downloads the item into `folder` and verifies it; the verified file's path, or why not.
  QCoro::Task<Outcome<QString>> downloadVerified(UpdateFeed::Item item, QString folder, bool shown,
                                                 CancelToken cancel);
  QCoro::Task<> handOver(UpdateFeed::Item item, CancelToken cancel);
  void installNow();
  void setSession(std::optional<UpdateSession> session);
  void updateBusy();
  QCoro::Task<> schedule(CancelToken cancel);

  Settings settings_;
  Hooks hooks_;
  UpdateDelegate &delegate_;
  Clock &clock_;
  std::shared_ptr<QNetworkAccessManager> network_;
  std::optional<UpdateSession> session_;
  // The item the session offers.
  std::optional<UpdateFeed::Item> offered_;
  // A check or download runs: the user's (numbered, so that only the newest clears its mark) or
  // the schedule's.
  bool busy_ = false;
  bool userBusy_ = false;
  bool scheduledBusy_ = false;
  int userWork_ = 0;
  // The verified AppImage waiting to replace the running one, and its build.
  QString pending_;
  qint64 pendingBuild_ = 0;
  TaskHandle schedule_;
  TaskHandle work_;
};

} // namespace vto
