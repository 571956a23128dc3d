#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace vto {

class AppModel;
class InboxSetupStore;

// The projects page's keys: Ctrl+A selects every project and Escape clears the selection.
// While installed it reads the key presses of the main window only, and lets every key pass
// while a modal, a menu, the command palette or a text field holds the keyboard, or while
// another page or an open project shows.
class ProjectsSelectionKeys final : public QObject {
  Q_OBJECT

public:
  ProjectsSelectionKeys(InboxSetupStore *store, AppModel *model, QObject *parent = nullptr);
  ~ProjectsSelectionKeys() override;

  // While the page shows; a second install without an uninstall between does nothing.
  void install(QWidget *window);
  void uninstall();
  bool installed() const { return installed_; }

  // One key press: true when it was taken (and goes no further).
  bool handleKey(const QKeyEvent &event);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<InboxSetupStore> store_;
  QPointer<AppModel> model_;
  QPointer<QWidget> window_;
  bool installed_ = false;
};

} // namespace vto
