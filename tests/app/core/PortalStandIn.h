#pragma once

#include "core/MemoryPressure.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <QUuid>

#include <functional>

namespace vto::test {

// Plays the desktop portal on a connection of its own to the test's private
// session bus.
class PortalStandIn {
public:
  PortalStandIn()
      : name_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}
  ~PortalStandIn() {
    bus_.unregisterService(QLatin1String(MemoryPressure::portalService));
    QDBusConnection::disconnectFromBus(name_);
  }

  // False without a session bus or when the name is taken.
  bool claim() {
    return bus_.isConnected() && bus_.registerService(QLatin1String(MemoryPressure::portalService));
  }

  // Sends the warning once and waits until `heard` holds. A listener's match
  // rule travels to the bus on its own connection, and the bus may route our
  // signal before it has read that rule; so the listener's connection first
  // asks the bus a question, which the bus answers only after every rule that
  // connection sent before.
  bool warn(const std::function<bool()> &heard,
            QDBusConnection listener = QDBusConnection::sessionBus()) {
    if (!listener.interface()->isServiceRegistered(QLatin1String(MemoryPressure::portalService))) {
      return false;
    }
    // Sent to the listener alone: test programs running side by side share the session bus,
    // and a warning broadcast there would empty their caches in the middle of their tests.
    QDBusMessage warning = QDBusMessage::createTargetedSignal(
        listener.baseService(), QLatin1String(MemoryPressure::portalPath),
        QLatin1String(MemoryPressure::monitorInterface), QStringLiteral("LowMemoryWarning"));
    warning << QVariant::fromValue(uchar(50));
    return bus_.send(warning) && QTest::qWaitFor(heard, 10000);
  }

private:
  QString name_;
  QDBusConnection bus_;
};

} // namespace vto::test
