#include "platform/AppIdentity.h"

#include "BuildConfig.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <future>

namespace vto {

QString AppIdentity::appId() {
  return QString::fromLatin1(build::bundleIdentifier);
}

QString AppIdentity::applicationName() {
  return QStringLiteral("Vantoro");
}

namespace {

// The icon's pictures, which a thread other than the main one may read.
QList<QImage> iconImages() {
  QList<QImage> images;
  const QDir folder(QStringLiteral(":/vto/icons"));
  for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
    // Read as the PNGs they are: a reader that may look for the format itself first loads
    // every image format plugin installed to ask it, on the way to the first window.
    QImageReader reader(folder.filePath(file), "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull()) {
      images << std::move(image);
    }
  }
  return images;
}

QIcon iconOf(const QList<QImage> &images) {
  QIcon icon;
  for (const QImage &image : images) {
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

std::future<QList<QImage>> &iconBeingRead() {
  static std::future<QList<QImage>> images;
  return images;
}

} // namespace

QIcon AppIdentity::icon() {
  return iconOf(iconImages());
}

void AppIdentity::apply() {
  QGuiApplication::setApplicationName(applicationName());
  QGuiApplication::setOrganizationName(applicationName());
  QGuiApplication::setDesktopFileName(appId());
  // Decoding the pictures takes milliseconds that the start spends meanwhile on other work.
  iconBeingRead() = std::async(std::launch::async, iconImages);
}

void AppIdentity::applyIcon() {
  std::future<QList<QImage>> &images = iconBeingRead();
  QGuiApplication::setWindowIcon(images.valid() ? iconOf(images.get()) : icon());
}

} // namespace vto
