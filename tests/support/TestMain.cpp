#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test executable runs inside a QApplication on the offscreen
// platform, so stores, coroutines and widgets find their event loop.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The test executables run side by side, all under one name: each keeps its settings in a
  // folder of its own, so that what one stores (a folded sidebar, a theme) never reaches a
  // test of another that reads it at the same time.
  QTemporaryDir settings;
  if (!settings.isValid()) {
    qFatal("no folder for the tests' settings");
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VantoroTests"));
  QApplication::setOrganizationName(QStringLiteral("Vantoro"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
