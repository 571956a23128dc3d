#pragma once

#include "core/Page.h"

#include <QMainWindow>
#include <QMap>
#include <QMetaObject>
#include <QPointer>

class QAction;
class QMenu;

namespace vto {

class AppModel;
class OverlayHost;
class RootView;
class SignInView;
class ThemeFade;
class UpdaterPort;

// The app's main window, "main", with its menus: the app menu (the updater's check, on while
// its controller can check), Go (pages, search, refresh, the sidebar), Workspace (switching,
// sign-out) and Help. The menus follow the app model, its router, the updater, the shown
// workspace's feature switches and the overlays as they change: page commands are off while a
// modal shows. Its central widget is the overlay host; its content is the root view. A theme the
// user picks fades in over the old colours.
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget *parent = nullptr);
  explicit MainWindow(AppModel *model, QWidget *parent = nullptr);
  ~MainWindow() override;

  static constexpr QSize openingSize{1320, 860};
  static constexpr QSize smallestSize{980, 640};

  // The menu command of that title.
  QAction *command(const QString &title) const;
  QMenu *workspaceMenu() const { return workspaceMenu_; }
  // Draws the app model's overlays and toasts over the content; none without
  // a model.
  OverlayHost *overlayHost() const { return overlayHost_; }
  // The content: boot screen, sign-in screen or main shell by the phase.
  RootView *rootView() const;
  // The sign-in screen while signed out; none otherwise.
  SignInView *signInView() const;
  // The old colours fading out over a theme change.
  ThemeFade *themeFade() const { return themeFade_; }

private:
  void setupMenus();
  void followSession();
  void updateMenus();
  void rebuildWorkspaceMenu();

  QPointer<AppModel> model_;
  QPointer<UpdaterPort> updater_;
  OverlayHost *overlayHost_ = nullptr;
  ThemeFade *themeFade_ = nullptr;
  QPointer<RootView> rootView_;
  QMap<Page, QAction *> pageActions_;
  QAction *checkForUpdates_ = nullptr;
  QAction *search_ = nullptr;
  QAction *refresh_ = nullptr;
  QAction *sidebar_ = nullptr;
  QMenu *workspaceMenu_ = nullptr;
  QMetaObject::Connection sessionFeatures_;
};

} // namespace vto
