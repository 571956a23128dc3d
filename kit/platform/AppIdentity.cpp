#include "platform/AppIdentity.h"

#include "BuildConfig.h"

#include <QDir>
#include <QGuiApplication>

namespace vto {

QString AppIdentity::appId() {
  return QString::fromLatin1(build::bundleIdentifier);
}

QString AppIdentity::applicationName() {
  return QStringLiteral("Vantoro");
}

QIcon AppIdentity::icon() {
  QIcon icon;
  const QDir folder(QStringLiteral(":/vto/icons"));
  for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
    icon.addFile(folder.filePath(file));
  }
  return icon;
}

void AppIdentity::apply() {
  QGuiApplication::setApplicationName(applicationName());
  QGuiApplication::setOrganizationName(applicationName());
  QGuiApplication::setDesktopFileName(appId());
  QGuiApplication::setWindowIcon(icon());
}

} // namespace vto
