/*
 * Gathers what the sign-in request says about this computer. Each shorter `current` supplies one
 * argument and calls the next, down to the overload that reads the model file and applies the
 * fallbacks. Passing a System of one's own therefore replaces everything read from the running
 * machine.
 */
#include "session/Device.h"

#include "api/JSONReader.h"
#include "platform/BundleInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace vto {

namespace {

const QString fallback = QStringLiteral("Mac");

QString hardwareModel(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  // Trimming drops the trailing line break, so a blank file comes out empty, like one that can't
  // be opened, and gets the fallback.
  return QString::fromUtf8(file.read(256)).trimmed();
}

} // namespace

Device::System Device::System::running() {
  return System{
      QSysInfo::machineHostName(),
      // The product name the firmware reports ("ThinkPad X1 Carbon Gen 11", say): Linux's
      // counterpart of a hardware model identifier.
      QStringLiteral("/sys/class/dmi/id/product_name"),
      QSysInfo::productVersion(),
  };
}

Device Device::current() {
  return current(BundleInfo::main());
}

Device Device::current(const BundleInfo &bundle) {
  return current(bundle, System::running());
}

Device Device::current(const BundleInfo &bundle, const System &system) {
  const QString model = hardwareModel(system.modelFile);
  return Device{
      system.hostName.isEmpty() ? fallback : system.hostName,
      model.isEmpty() ? fallback : model,
      QStringLiteral("macOS ") + versionTriple(system.productVersion),
      bundle.text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0")),
  };
}

QString Device::versionTriple(const QString &productVersion) {
  // Nine digits at most keep each number within range. The tail must start with a non-digit, so
  // "1234567890" doesn't match at all, while "12.1234567890" gives "12.0.0".
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("([0-9]{1,9})(?:\\.([0-9]{1,9}))?(?:\\.([0-9]{1,9}))?(?:[^0-9].*)?")));
  const auto match = pattern.match(productVersion);
  if (!match.hasMatch()) {
    return QStringLiteral("0.0.0");
  }
  QStringList parts;
  for (int group = 1; group <= 3; ++group) {
    // A group that took no part captures empty text, which converts to 0.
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
