#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace vto {

class AccountsStore;
class AppModel;

// The accounts page's keys: Ctrl+A ticks every row in view and Escape clears the selection.
// While installed it reads the key presses of the main window only (a file dialog keeps its
// own Ctrl+A), and lets every key pass while a modal, a menu, the command palette or a text
// field holds the keyboard.
class AccountSelectionKeys final : public QObject {
  Q_OBJECT

public:
  AccountSelectionKeys(AccountsStore *store, AppModel *model, QObject *parent = nullptr);
  ~AccountSelectionKeys() override;

  // While the page shows; a second install without an uninstall between does nothing.
  void install(QWidget *window);
  void uninstall();
  bool installed() const { return installed_; }

  // One key press: true when it was taken (and goes no further).
  bool handleKey(const QKeyEvent &event);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<AccountsStore> store_;
  QPointer<AppModel> model_;
  QPointer<QWidget> window_;
  bool installed_ = false;
};

} // namespace vto
