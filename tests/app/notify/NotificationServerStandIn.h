#pragma once

#include "platform/DesktopNotifications.h"
#include "platform/LauncherBadge.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QTest>
#include <QUuid>
#include <QVariantMap>

#include <optional>

namespace vto::test {

// Plays the desktop's notification server, on a connection of its own to the test's private
// session bus, and records what it was asked; it also hears the launcher count signal.
class NotificationServerStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  struct Shown {
    uint id = 0;
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
  };

  explicit NotificationServerStandIn(QStringList capabilities = {QStringLiteral("actions"),
                                                                 QStringLiteral("body")})
      : capabilities_(std::move(capabilities)),
        name_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}
  ~NotificationServerStandIn() override {
    bus_.unregisterObject(QLatin1String(DesktopNotifications::path));
    bus_.unregisterService(QLatin1String(DesktopNotifications::service));
    QDBusConnection::disconnectFromBus(name_);
  }

  // False without a session bus or when the name is taken. The listener for the launcher
  // count is in place (the bus has read its match rule) once this returns.
  bool claim() {
    if (!bus_.isConnected() ||
        !bus_.registerObject(QLatin1String(DesktopNotifications::path), this,
                             QDBusConnection::ExportAllSlots) ||
        !bus_.registerService(QLatin1String(DesktopNotifications::service))) {
      return false;
    }
    bus_.connect(QString(), QString(), QLatin1String(LauncherBadge::interface),
                 QStringLiteral("Update"), this, SLOT(onUpdate(QString, QVariantMap)));
    // Answered only after the bus has read every rule this connection sent before.
    return bus_.interface()->isServiceRegistered(QLatin1String(DesktopNotifications::service));
  }

  // The user clicks the body of the notification the server numbered `id`.
  void click(uint id, const QString &activationToken = {}) {
    if (!activationToken.isEmpty()) {
      emitSignal("ActivationToken", {id, activationToken});
    }
    emitSignal("ActionInvoked", {id, QStringLiteral("default")});
  }

  // Sends one of the server's signals from another connection, as a stranger on the bus would.
  static void emitFromStranger(const char *name, const QVariantList &arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(DesktopNotifications::path),
                                                     QLatin1String(DesktopNotifications::interface),
                                                     QLatin1String(name));
    signal.setArguments(arguments);
    QDBusConnection::sessionBus().send(signal);
  }

  QList<Shown> shown;
  QList<uint> closed;
  QList<QVariantMap> badges;
  int capabilityQuestions = 0;

public slots:
  uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
              const QString &summary, const QString &body, const QStringList &actions,
              const QVariantMap &hints, int timeout) {
    Q_UNUSED(appIcon);
    Q_UNUSED(timeout);
    const uint id = replacesId != 0 ? replacesId : ++lastId_;
    shown << Shown{id, appName, replacesId, summary, body, actions, hints};
    return id;
  }
  void CloseNotification(uint id) {
    closed << id;
    emitSignal("NotificationClosed", {id, 3u});
  }
  QStringList GetCapabilities() {
    ++capabilityQuestions;
    return capabilities_;
  }

private slots:
  void onUpdate(const QString &appUri, const QVariantMap &properties) {
    if (appUri == LauncherBadge::appUri()) {
      badges << properties;
    }
  }

private:
  void emitSignal(const char *name, const QVariantList &arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(DesktopNotifications::path),
                                                     QLatin1String(DesktopNotifications::interface),
                                                     QLatin1String(name));
    signal.setArguments(arguments);
    bus_.send(signal);
  }

  QStringList capabilities_;
  uint lastId_ = 0;
  QString name_;
  QDBusConnection bus_;
};

} // namespace vto::test
