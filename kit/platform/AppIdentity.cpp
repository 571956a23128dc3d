#include "platform/AppIdentity.h"

#include "BuildConfig.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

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
    // Read as the PNGs they are: a reader that may look for the format itself first loads
    // every image format plugin installed to ask it, on the way to the first window.
    QImageReader reader(folder.filePath(file), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
      icon.addPixmap(QPixmap::fromImage(image));
    }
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
