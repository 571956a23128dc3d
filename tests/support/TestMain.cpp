#include <QApplication>

#include <gtest/gtest.h>

// Every test executable runs inside a QApplication on the offscreen
// platform, so stores, coroutines and widgets find their event loop.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VantoroTests"));
  QApplication::setOrganizationName(QStringLiteral("Vantoro"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
