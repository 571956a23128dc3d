#pragma once

#include "core/MemoryPressure.h"

#include <QDBusConnection>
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

  // Sends the warning until `heard` holds: a listener learns of a new owner
  // of the portal's name a little after it changed, and drops signals from
  // an owner it does not know yet.
  bool warnUntil(const std::function<bool()> &heard) {
    for (int attempt = 0; attempt < 50 && !heard(); ++attempt) {
      QDBusMessage warning = QDBusMessage::createSignal(
          QLatin1String(MemoryPressure::portalPath),
          QLatin1String(MemoryPressure::monitorInterface), QStringLiteral("LowMemoryWarning"));
      warning << QVariant::fromValue(uchar(50));
      bus_.send(warning);
      if (QTest::qWaitFor(heard, 100)) {
        break;
      }
    }
    return heard();
  }

private:
  QString name_;
  QDBusConnection bus_;
};

} // namespace vto::test
