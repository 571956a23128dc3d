#include "core/MemoryPressure.h"

#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vto {
namespace {

// A stand-in for the desktop portal on a second connection to the test's
// private session bus.
TEST(MemoryPressure, PortalWarningFires) {
  QDBusConnection portal =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
  if (!portal.isConnected()) {
    GTEST_SKIP() << "no session bus";
  }
  ASSERT_TRUE(portal.registerService(QLatin1String(MemoryPressure::portalService)));

  MemoryPressure pressure;
  QSignalSpy warned(&pressure, &MemoryPressure::warning);
  QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(MemoryPressure::portalPath),
                                                   QLatin1String(MemoryPressure::monitorInterface),
                                                   QStringLiteral("LowMemoryWarning"));
  signal << QVariant::fromValue(uchar(255));
  ASSERT_TRUE(portal.send(signal));
  EXPECT_TRUE(warned.wait(5000));

  portal.unregisterService(QLatin1String(MemoryPressure::portalService));
  QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

} // namespace
} // namespace vto
