#pragma once

#include "core/ports/NotifierPort.h"

#include "api/TaskHandle.h"
#include "models/workspace/NotificationPrefs.h"
#include "platform/DesktopNotifications.h"
#include "platform/LauncherBadge.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <optional>

namespace vto {

class Clock;
struct InboxThread;

// Watches every workspace of the signed-in user in the background: new positive replies and
// e-mail accounts that can no longer send become desktop notifications, the waiting positive
// replies become the launcher icon's count, and the open workspace's inbox hears of newer
// mail. A pass runs every 60 s, when the app comes to the front and when a workspace opens;
// stores ask for quiet passes, which raise nothing. One pass runs at a time: a trigger during a
// pass is dropped. Its requests go straight through the app's transport with the stored
// session's token, so a failure never ends the session, shows a toast or is logged. The
// first look at a workspace on this computer only takes a baseline. Main thread only.
class Notifier final : public NotifierPort {
  Q_OBJECT

public:
  struct Setup {
    // Default: the system clock.
    Clock *clock = nullptr;
    // Where the notification server and the launcher listen. Default: the session bus.
    std::optional<QDBusConnection> bus;
    // Whether a pass runs every 60 s. Tests that drive every pass themselves turn it off.
    bool everyMinute = true;
  };

  // The rules of one workspace, kept for 600 s.
  struct Rules {
    QSet<QString> positive;
    NotificationPrefs prefs;
    QDateTime at;
  };

  // What the last check of one workspace saw.
  struct Look {
    QString signature;
    std::optional<QDateTime> latestAt;
    QDateTime checkedAt;
    QSet<QString> threads;
  };

  Notifier();
  explicit Notifier(Setup setup, QObject *parent = nullptr);
  ~Notifier() override;

  void start(AppModel &app) override;
  QCoro::Task<> poll(bool quiet) override;
  QCoro::Task<> refresh(QString workspace) override;
  // Forgets what was seen and clears the count and the badge. A pass under way is not cancelled:
  // it completes and may write its looks, the count and the badge once more.
  void stop() override;
  qint64 waiting() const override { return waiting_; }

  bool isPolling() const { return polling_; }
  DesktopNotifications &notifications() { return notifications_; }

  // The bookkeeping in the user defaults.
  static constexpr const char *markerKey = "vto-notify-v2";
  static constexpr const char *sinceKey = "vto-notify-since-";
  static constexpr const char *notifiedKey = "vto-notified-";
  static constexpr const char *failedAccountsKey = "vto-failed-accounts-";

  // A list of strings in the user defaults, read back as written: none when the key is absent
  // or holds no list, and a list of 0 or 1 items stays one.
  static std::optional<QStringList> storedList(const QString &key);
  static void storeList(const QString &key, const QStringList &list);

signals:
  // A click on one of our notifications, with its routing keys and the server's token for
  // raising the window.
  void activated(const QVariantMap &userInfo, const QString &activationToken);

private:
  // Starts a pass unless one runs.
  void trigger();
  QCoro::Task<> check(QString slug, QString name, QString signature,
                      std::optional<QDateTime> latest, QString token, bool quiet);
  QCoro::Task<std::optional<Rules>> rules(QString slug, QString token);
  void checkPositiveReplies(const QList<InboxThread> &threads, const QString &slug,
                            const QString &name);
  QCoro::Task<> checkAccounts(bool quiet, QString token);
  void setWaiting(qint64 waiting);

  Clock &clock_;
  DesktopNotifications notifications_;
  LauncherBadge badge_;

  qint64 waiting_ = 0;
  QPointer<AppModel> app_;
  TaskHandle timer_;
  bool polling_ = false;
  QHash<QString, Look> looks_;
  QHash<QString, Rules> rules_;
  std::optional<QDateTime> accountsCheckedAt_;

  bool everyMinute_;
  bool started_ = false;
  TaskHandle pass_;
  TaskHandle alive_;
};

} // namespace vto
