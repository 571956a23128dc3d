#include "session/Device.h"

#include "api/JSONReader.h"
#include "platform/BundleInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace vto {

namespace {

const QString fallback = QStringLiteral("Mac");

// The product name the firmware reports ("ThinkPad X1 Carbon Gen 11", say): Linux's
// counterpart of a hardware model identifier.
QString hardwareModel() {
  QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.read(256)).trimmed();
}

} // namespace

Device Device::current() {
  return current(BundleInfo::main());
}

Device Device::current(const BundleInfo &bundle) {
  const QString name = QSysInfo::machineHostName();
  const QString model = hardwareModel();
  return Device{
      name.isEmpty() ? fallback : name,
      model.isEmpty() ? fallback : model,
      QStringLiteral("macOS ") + versionTriple(QSysInfo::productVersion()),
      bundle.text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0")),
  };
}

QString Device::versionTriple(const QString &productVersion) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("([0-9]{1,9})(?:\\.([0-9]{1,9}))?(?:\\.([0-9]{1,9}))?(?:[^0-9].*)?")));
  const auto match = pattern.match(productVersion);
  if (!match.hasMatch()) {
    return QStringLiteral("0.0.0");
  }
  QStringList parts;
  for (int group = 1; group <= 3; ++group) {
    parts << QString::number(match.captured(group).toLongLong());
  }
  return parts.join(u'.');
}

QJsonObject Device::toJson() const {
  return JSONWriter()
      .set("name", name)
      .set("model", model)
      .set("os", os)
      .set("appVersion", appVersion)
      .object();
}

} // namespace vto
