#pragma once

#include <QMainWindow>

namespace vto {

// The app's one main window, "main".
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget *parent = nullptr);

  static constexpr QSize openingSize{1320, 860};
  static constexpr QSize smallestSize{980, 640};
};

} // namespace vto
