#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QUuid>
#include <QVariantMap>

namespace vto::test {

// Plays the desktop portal's Settings interface on a connection of its own to the test's
// private session bus, under a name of its own so that test programs running side by side
// never meet. Like the real portal, Read answers a variant inside a variant, and a setting it
// does not hold is an error.
class SettingsPortalStandIn final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
  SettingsPortalStandIn()
      : connectionName_(QUuid::createUuid().toString(QUuid::Id128)),
        service_(QStringLiteral("com.vantoro.test.portal_") + connectionName_),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)) {}
  ~SettingsPortalStandIn() override {
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    bus_.unregisterService(service_);
    QDBusConnection::disconnectFromBus(connectionName_);
  }

  // False without a session bus.
  bool claim() {
    return bus_.isConnected() && bus_.registerService(service_) &&
           bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                               QDBusConnection::ExportAllSlots);
  }

  QString service() const { return service_; }

  // Settings by "group/key".
  QVariantMap values;
  int reads = 0;

public Q_SLOTS:
  QDBusVariant Read(const QString &group, const QString &key) {
    ++reads;
    const QString name = group + QLatin1Char('/') + key;
    if (!values.contains(name)) {
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                     QStringLiteral("Requested setting not found"));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
  }

private:
  QString connectionName_;
  QString service_;
  QDBusConnection bus_;
};

} // namespace vto::test
