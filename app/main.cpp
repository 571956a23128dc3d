#include "core/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantoro"));
  QApplication::setOrganizationName(QStringLiteral("Vantoro"));

  vto::MainWindow window;
  window.show();
  return QApplication::exec();
}
