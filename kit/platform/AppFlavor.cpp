/*
 * Sorts the build into test or production by its identifier's suffix; the overloads that take no
 * flavour pass the answer of isTest() to the ones that hold the rules.
 */
#include "platform/AppFlavor.h"

#include "BuildConfig.h"

namespace vto {

bool AppFlavor::isTest() {
  // Worked out on the first call and kept, as the identifier is fixed in the build.
  static const bool test = isTestIdentifier(QString::fromUtf8(build::bundleIdentifier));
  return test;
}

QString AppFlavor::keychainService() {
  return keychainService(isTest());
}

QColor AppFlavor::mark(const QColor &color) {
  return mark(color, isTest());
}

bool AppFlavor::isTestIdentifier(const QString &bundleIdentifier) {
  return bundleIdentifier.endsWith(QLatin1String(".mac.test"));
}

QString AppFlavor::keychainService(bool test) {
  const QString production = QString::fromUtf8(build::productionIdentifier);
  return test ? production + QStringLiteral(".test") : production;
}

QColor AppFlavor::mark(const QColor &color, bool test) {
  return test ? QColor::fromRgbF(0.91f, 0.16f, 0.18f, 1.0f) : color;
}

} // namespace vto
