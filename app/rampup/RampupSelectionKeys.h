#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace vto {

class AppModel;
class RampupStore;

// The ramp-up page's keys: Ctrl+A ticks every row the filter shows and Escape clears the
// selection. While installed it reads the key presses of the main window only, and lets every
// key pass while a modal, a menu, the command palette or a text field holds the keyboard, on
// another page, or while a roadmap template is open.
class RampupSelectionKeys final : public QObject {
  Q_OBJECT

public:
  RampupSelectionKeys(RampupStore *store, AppModel *model, QObject *parent = nullptr);
  ~RampupSelectionKeys() override;

  // While the page shows; a second install without an uninstall between does nothing.
  void install(QWidget *window);
  void uninstall();
  bool installed() const { return installed_; }

  // One key press: true when it was taken (and goes no further).
  bool handleKey(const QKeyEvent &event);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<RampupStore> store_;
  QPointer<AppModel> model_;
  QPointer<QWidget> window_;
  bool installed_ = false;
};

} // namespace vto
