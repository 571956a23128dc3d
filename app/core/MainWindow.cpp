/*
 * Names the main window and sets its title, minimum and opening sizes.
 */
#include "core/MainWindow.h"

namespace vto {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("Vantoro"));
  setMinimumSize(smallestSize);
  resize(openingSize);
}

} // namespace vto
