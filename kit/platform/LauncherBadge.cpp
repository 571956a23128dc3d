/*
 * Announces the launcher count as a D-Bus signal that names the app by its desktop entry. A signal
 * has no reply, so nothing here learns whether a dock took it.
 */
#include "platform/LauncherBadge.h"

#include "platform/AppIdentity.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace vto {

QString LauncherBadge::appUri() {
  return QStringLiteral("application://") + AppIdentity::appId() + QStringLiteral(".desktop");
}

LauncherBadge::LauncherBadge() : LauncherBadge(QDBusConnection::sessionBus()) {}

LauncherBadge::LauncherBadge(const QDBusConnection &bus) : bus_(bus) {}

void LauncherBadge::setCount(qint64 count) {
  if (!bus_.isConnected()) {
    return;
  }
  QDBusMessage update = QDBusMessage::createSignal(QLatin1String(path), QLatin1String(interface),
                                                   QStringLiteral("Update"));
  // A count of 0 or -3 still sends a signal, with "count" 0 and "count-visible" false; staying
  // silent would leave the last badge standing.
  const bool visible = count >= 1;
  const QVariantMap properties{
      {QStringLiteral("count"), visible ? count : qint64(0)},
      {QStringLiteral("count-visible"), visible},
  };
  update << appUri() << properties;
  bus_.send(update);
}

} // namespace vto
