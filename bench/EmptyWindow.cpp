// The yardstick of bench/start-up: an empty Qt window of the app's default size, started and
// shown as the app's main window is.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(1320, 860);
  window.show();
  return QApplication::exec();
}
