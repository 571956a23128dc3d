#pragma once

#include "core/Page.h"
#include "shell/tray/TodayNumbersLoad.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vto {

class AppDelegate;
class AppModel;
class MenuBarView;

// The app's icon in the desktop's system tray (a StatusNotifierItem where the desktop runs a
// watcher), with its menu: the current workspace and the waiting replies, today's numbers of
// that workspace, and quick ways into the app. Tray hosts show menus of text only, so the menu
// carries everything. Its entries are filled as it opens and stay while it is open; the
// header's waiting count and the icon's tooltip follow every change. While it exists, closing
// the last window does not quit the app; its "Quit Vantoro" does.
class MenuBarExtra : public QObject {
  Q_OBJECT

public:
  MenuBarExtra(AppModel &model, AppDelegate &delegate, QObject *parent = nullptr);
  ~MenuBarExtra() override;

  // Makes the tray icon and shows it; without a tray on this desktop, none (and nothing
  // changes about quitting).
  static std::unique_ptr<MenuBarExtra> makeIfAvailable(AppModel &model, AppDelegate &delegate);

  QMenu *menu() const { return menu_.get(); }
  // The panel a left click on the icon opens near the pointer; none while it is closed. One at
  // a time: a second click, Escape or a click outside closes it.
  MenuBarView *panel() const;
  void togglePanel();
  // What the row of that label does, in the menu and in the panel alike.
  void runRow(const QString &row);
  QSystemTrayIcon *icon() const { return icon_.get(); }
  // Fills the menu from the model as it is now.
  void refill();

  // The tray's tooltip: "Vantoro", with " — N waiting" while replies wait.
  static QString toolTip(qint64 waiting);
  // The menu's first line: the workspace name, or "Vantoro" signed out, with " — N waiting"
  // while replies wait (N in plain digits).
  static QString header(const std::optional<QString> &workspaceName, qint64 waiting);

private:
  void open(std::optional<Page> page);
  void checkMailNow();
  void followModel();
  std::optional<QString> workspaceName() const;
  qint64 waiting() const;
  void onActivated(int reason);

  QPointer<AppModel> model_;
  AppDelegate &delegate_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QPointer<QAction> header_;
  QPointer<MenuBarView> panel_;
  TodayNumbersLoad numbers_;
};

} // namespace vto
