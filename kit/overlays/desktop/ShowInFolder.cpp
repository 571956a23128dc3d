/*
 * Asks the file manager over D-Bus to select the file, without waiting, and falls back to opening
 * the containing folder when there is no session bus or the call fails.
 */
#include "overlays/desktop/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vto {

namespace {

// For /tmp/out/a.csv this opens /tmp/out; the file itself is not selected.
void openFolder(const QString &path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void showInFolder(const QString &path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    openFolder(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()}
       << QString();
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  // The reply comes after this function has returned, so the lambda holds its own copy of the
  // path, and the watcher deletes itself once done.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [path](QDBusPendingCallWatcher *finished) {
                     if (finished->isError()) {
                       openFolder(path);
                     }
                     finished->deleteLater();
                   });
}

} // namespace vto
