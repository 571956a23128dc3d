/*
 * Subscribes to the desktop portal's low-memory signal on a D-Bus connection and re-emits it as
 * `warning()`, dropping the level.
 */
#include "core/MemoryPressure.h"

namespace vto {

MemoryPressure::MemoryPressure(QObject *parent)
    : MemoryPressure(QDBusConnection::sessionBus(), parent) {}

MemoryPressure::MemoryPressure(const QDBusConnection &bus, QObject *parent) : QObject(parent) {
  // `connect()` is not const, so it needs a copy; both refer to the same connection.
  QDBusConnection connection(bus);
  if (connection.isConnected()) {
    connection.connect(QLatin1String(portalService), QLatin1String(portalPath),
                       QLatin1String(monitorInterface), QStringLiteral("LowMemoryWarning"), this,
                       SLOT(onLowMemoryWarning(uchar)));
  }
}

void MemoryPressure::onLowMemoryWarning(uchar) {
  emit warning();
}

} // namespace vto
