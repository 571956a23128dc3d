#pragma once

#include <QColor>
#include <QString>

namespace vto {

// Whether this build is the test flavour of the app, and what that changes.
// The two flavours keep their sessions under different keychain services, so
// they never read or overwrite each other's.
class AppFlavor {
public:
  AppFlavor() = delete;

  // The bundle identifier ends in ".mac.test". Fixed for the process.
  static bool isTest();
  // The keychain service of the stored session.
  static QString keychainService();
  // The colour to draw the product mark in: always red in the test flavour.
  static QColor mark(const QColor &color);

  // The same rules for a given identifier or flavour.
  static bool isTestIdentifier(const QString &bundleIdentifier);
  static QString keychainService(bool test);
  static QColor mark(const QColor &color, bool test);
};

} // namespace vto
