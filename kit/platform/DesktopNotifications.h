#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QDBusPendingCallWatcher;

namespace vto {

// The desktop's notification server (org.freedesktop.Notifications on the session bus), spoken
// to with asynchronous calls only: the main thread never waits for the server. Each
// notification carries an identifier of ours; the server's ids, and the routing keys of each
// notification, are kept in memory for this process only. Where no server runs, notifications
// simply do not show. Only signals sent by the owner of the server's name are heard.
class DesktopNotifications : public QObject {
  Q_OBJECT

public:
  struct Notification {
    // Ours: sending one again replaces the one on screen.
    QString identifier;
    QString title;
    // A line of its own above the body; none when empty.
    QString subtitle;
    QString body;
    // Handed back when the user clicks it.
    QVariantMap userInfo;
  };

  explicit DesktopNotifications(QObject *parent = nullptr);
  DesktopNotifications(const QDBusConnection &bus, QObject *parent);
  ~DesktopNotifications() override;

  void add(const Notification &notification);
  // Closes ours with that identifier, if this process showed one.
  void remove(const QString &identifier);
  // Closes every notification this process showed.
  void removeAll();

  static constexpr const char *service = "org.freedesktop.Notifications";
  static constexpr const char *path = "/org/freedesktop/Notifications";
  static constexpr const char *interface = "org.freedesktop.Notifications";
  // The app name and the desktop entry the server shows them under.
  static constexpr const char *appName = "Vantoro";
  static constexpr const char *desktopEntry = "vantoro";

  // The text the server gets as its body: the subtitle, a line break and the body; with `&`,
  // `<` and `>` escaped when the server reads markup in bodies, so that outside text never
  // becomes a link, an image or formatting.
  static QString serverBody(const Notification &notification, bool markup);

signals:
  // A click on the body of one of ours; `activationToken` is the server's token for raising
  // the window (empty when it sent none).
  void activated(const QVariantMap &userInfo, const QString &activationToken);

private slots:
  void onActionInvoked(uint id, const QString &action);
  void onActivationToken(uint id, const QString &token);
  void onNotificationClosed(uint id, uint reason);

private:
  void askCapabilities();
  void send(const Notification &notification);
  void close(uint id);
  void forget(uint id);

  QDBusConnection bus_;
  // Known once the server answered GetCapabilities; adds wait for it.
  std::optional<QStringList> capabilities_;
  QList<Notification> waiting_;
  // Our identifier to the server's id, and back; routing keys and tokens per server id.
  QHash<QString, uint> ids_;
  QHash<uint, QString> identifiers_;
  QHash<uint, QVariantMap> userInfo_;
  QHash<uint, QString> tokens_;
  // Sent, the server's id not known yet: identifiers removed meanwhile close on arrival.
  QHash<QString, int> sending_;
  QStringList closeOnArrival_;
};

} // namespace vto
