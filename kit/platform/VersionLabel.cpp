#include "platform/VersionLabel.h"

#include "platform/BundleInfo.h"

#include <QStringList>

namespace vto {

QString shortVersion() {
  static const QString version =
      BundleInfo::main().text(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
  return version.isEmpty() ? QStringLiteral("0") : version;
}

QString nextVersionLabel(const QString &shortVersion) {
  const QStringList parts = shortVersion.trimmed().split(QLatin1Char('.'));
  bool majorRead = false;
  const int major = parts.value(0).toInt(&majorRead);
  if (!majorRead || major <= 1) {
    return QStringLiteral("2.0");
  }
  // A missing or unreadable minor number counts as 0.
  const int minor = parts.size() > 1 ? parts.at(1).toInt() : 0;
  return QString::number(major) + QLatin1Char('.') + QString::number(minor + 1);
}

QString nextVersionLabel() {
  return nextVersionLabel(shortVersion());
}

} // namespace vto
