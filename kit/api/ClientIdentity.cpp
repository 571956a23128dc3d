/*
 * Gathers the app version, build and system version, and composes the two header texts from them.
 * Missing bundle entries and unreadable system versions fall back to zeros, so the texts keep
 * their shape.
 */
#include "api/ClientIdentity.h"

#include "platform/BundleInfo.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace vto {

ClientIdentity ClientIdentity::current(const BundleInfo &bundle) {
  return {
      bundle.text(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0.0.0")),
      bundle.text(QStringLiteral("CFBundleVersion")).value_or(QStringLiteral("0")),
      majorMinor(QSysInfo::productVersion()),
  };
}

QString ClientIdentity::majorMinor(const QString &productVersion) {
  // The whole text must match. In "14.5beta" the minor group cannot, so the last group takes
  // ".5beta" and the result is "14.0".
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("(\\d+)(?:\\.(\\d+))?(?:\\..*)?")),
      QRegularExpression::DotMatchesEverythingOption);
  const auto match = pattern.match(productVersion);
  if (!match.hasMatch())
    return QStringLiteral("0.0");
  bool majorOk = false;
  const qulonglong major = match.captured(1).toULongLong(&majorOk);
  // An absent or overflowing minor number converts to 0, so only the major number needs its check.
  const qulonglong minor = match.captured(2).toULongLong();
  if (!majorOk)
    return QStringLiteral("0.0");
  return QString::number(major) + u'.' + QString::number(minor);
}

QString ClientIdentity::headerValue() const {
  return QStringLiteral("macos/") + appVersion + QStringLiteral(" (") + build +
         QStringLiteral("; macOS ") + osVersion + u')';
}

QString ClientIdentity::userAgent() const {
  return QStringLiteral("Vantoro-Mac/") + appVersion + QStringLiteral(" (macOS ") + osVersion +
         u')';
}

} // namespace vto
