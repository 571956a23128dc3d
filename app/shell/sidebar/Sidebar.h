#pragma once

#include "core/Page.h"
#include "core/UpdaterState.h"

#include "design/foundation/AnimatedValue.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QScrollArea;

namespace vto {

class AccountMenu;
class AppModel;
class AppearanceToggle;
class LandingLogo;
class SidebarLogoSlot;
class SidebarSearchButton;
class NavItem;
class TitleBarZone;
class UpdateBox;
class VtoIconButton;
class WorkspaceSession;
class WorkspaceSwitcher;

// The left column of the signed-in window, from top to bottom: the logo where the boot intro's
// mark lands (over a strip that drags the window), the workspace switcher, the search button
// that opens the command palette, the pages the workspace's feature switches allow, and the
// footer with the update box while an update is under way, the account menu, the appearance
// toggle and the rail button. Every look follows the app model, its router and the updater's
// state; the rail form is the router's `collapsed`.
//
// For each workspace shown it asks the workspace's store to load the feature switches and the
// credit balance the account menu shows; when the shown workspace's switches arrive, the page
// the user is on moves to the features settings if it was switched off.
class Sidebar final : public QWidget {
  Q_OBJECT

public:
  // The page list, in order; the others are reached through the palette and the menus.
  static constexpr std::array<Page, 8> listedPages{
      Page::dashboard, Page::leads, Page::rampup,   Page::deliverability,
      Page::campaigns, Page::inbox, Page::accounts, Page::inboxSetup,
  };
  static constexpr double headerHeight = 92;

  explicit Sidebar(AppModel *model, QWidget *parent = nullptr);
  ~Sidebar() override;

  bool isCollapsed() const { return collapsed_; }
  // The pages shown now, in order.
  QList<Page> shownPages() const;
  // The rows of all listed pages, hidden ones included, in list order.
  const QList<NavItem *> &navItems() const { return items_; }
  NavItem *navItem(Page page) const;
  // Where the active pill is drawn now, in the sidebar's coordinates; empty without one.
  QRectF pillRect() const;
  // The shown workspace's balance, as its store holds it.
  std::optional<qint64> creditBalance() const;

  QWidget *logo() const;
  LandingLogo *landingLogo() const { return landing_; }
  TitleBarZone *titleBar() const { return titleBar_; }
  WorkspaceSwitcher *switcher() const { return switcher_; }
  QAbstractButton *searchButton() const;
  QScrollArea *pageList() const { return list_; }
  AccountMenu *accountMenu() const { return account_; }
  AppearanceToggle *appearanceToggle() const { return appearance_; }
  VtoIconButton *collapseButton() const { return collapse_; }
  // The update box while it shows (or leaves); null otherwise.
  UpdateBox *updateBox() const { return updateBox_; }

  // The updater's state, and what a click on the update box does.
  const UpdaterState &updaterState() const { return updaterState_; }
  void setUpdaterState(UpdaterState state);
  void setUpdateAction(std::function<void()> action);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  class NavColumn;

  void setupHeader();
  void setupList();
  void setupFooter();
  void follow();
  void followRouter();
  void followScheme();
  void followSession();
  void followEntry();
  void applyForm();
  void rebuildLogo();
  void layoutParts();
  void layoutList();
  void scrollToActive(bool animated);
  void startLoad();
  void leaveSwitchedOffPage();

  QPointer<AppModel> model_;
  TitleBarZone *titleBar_ = nullptr;
  SidebarLogoSlot *logo_ = nullptr;
  LandingLogo *landing_ = nullptr;
  WorkspaceSwitcher *switcher_ = nullptr;
  SidebarSearchButton *search_ = nullptr;
  QScrollArea *list_ = nullptr;
  NavColumn *column_ = nullptr;
  QList<NavItem *> items_;
  AccountMenu *account_ = nullptr;
  AppearanceToggle *appearance_ = nullptr;
  VtoIconButton *collapse_ = nullptr;
  UpdateBox *updateBox_ = nullptr;
  AnimatedValue updatePresence_;
  AnimatedValue pillY_;
  AnimatedValue scroll_;
  bool presenceMoved_ = false;
  bool scrollMoved_ = false;
  bool pillMoved_ = false;
  UpdaterState updaterState_;
  std::function<void()> updateAction_;

  bool collapsed_ = false;
  bool entryIn_ = true;
  std::optional<Page> activePage_;
  QPointer<WorkspaceSession> watchedSession_;
  QMetaObject::Connection featuresConnection_;

  bool loadStarted_ = false;
  QString loadedSlug_;
  QMetaObject::Connection storeConnection_;
};

} // namespace vto
