/*
 * Answers a file manager's D-Bus call inside a test. Callers reach it once claim() has succeeded,
 * and each ShowItems call then adds one list to the record.
 */
#include "FileManagerStandIn.h"

#include <QUuid>

namespace vto::test {

FileManagerStandIn::FileManagerStandIn()
    : name_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}

FileManagerStandIn::~FileManagerStandIn() {
  bus_.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  bus_.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
  QDBusConnection::disconnectFromBus(name_);
}

bool FileManagerStandIn::claim() {
  // The object is registered before the name, so a caller that sees the name already finds the
  // object.
  return bus_.isConnected() &&
         bus_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                             QDBusConnection::ExportAllSlots) &&
         bus_.registerService(QStringLiteral("org.freedesktop.FileManager1"));
}

void FileManagerStandIn::ShowItems(const QStringList &uris, const QString &startupId) {
  Q_UNUSED(startupId);
  shown.append(uris);
}

} // namespace vto::test
