/*
 * Makes the next version's label by splitting the short version at its points, keeping the whole
 * numbers and raising the second of them by one.
 */
#include "platform/VersionLabel.h"

#include "platform/BundleInfo.h"

#include <QRegularExpression>
#include <QStringList>

namespace vto {

QString shortVersion() {
  static const QString version =
      BundleInfo::main().text(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
  return version.isEmpty() ? QStringLiteral("0") : version;
}

QString nextVersionLabel(const QString &shortVersion) {
  // Only the whole numbers count: "2.beta.5" reads as 2 and 5.
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  QList<int> numbers;
  for (const QString &part : shortVersion.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
    bool read = false;
    const int number = part.toInt(&read);
    // Both tests are needed: toInt fails on a number too large for an int, and the pattern turns
    // away spaces around the digits, which toInt would accept.
    if (read && whole.match(part).hasMatch()) {
      numbers << number;
    }
  }
  // "1.9" and "beta" end here as "2.0", while "2.3.1" goes on to give "2.4" and "3" gives "3.1".
  if (numbers.isEmpty() || numbers.constFirst() < 2) {
    return QStringLiteral("2.0");
  }
  // A missing minor number counts as 0.
  return QString::number(numbers.constFirst()) + QLatin1Char('.') +
         QString::number(numbers.value(1, 0) + 1);
}

QString nextVersionLabel() {
  return nextVersionLabel(shortVersion());
}

} // namespace vto
