/*
 * Builds the main window around an overlay host and keeps its menu items true to the state of the
 * app. Setup creates the actions once and stores those whose state changes; after that, signals
 * from the model, router, overlays, updater and session all end in updateMenus, which works out
 * every state afresh instead of tracking what changed. The workspace menu is the exception to the
 * stored actions: it is emptied and filled again on each update. Commands test their pointers
 * again when triggered, as the model or session may have gone since the last update.
 */
#include "shell/MainWindow.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "core/ports/UpdaterPort.h"
#include "notify/WhatsNewView.h"
#include "shell/RootView.h"
#include "shell/ThemeFade.h"
#include "signin/SignInView.h"

#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/images/ExternalLink.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

#ifndef VTO_HELP_CENTER_URL
// A build can define its own address, which has to be a string literal because QStringLiteral
// wraps it below.
#define VTO_HELP_CENTER_URL "https://help.vantoro.com"
#endif

namespace vto {

// A window made this way stays bare: without a model there are no menus, no overlay host and no
// root view, and their accessors return null.
MainWindow::MainWindow(QWidget *parent) : MainWindow(nullptr, parent) {}

MainWindow::MainWindow(AppModel *model, QWidget *parent) : QMainWindow(parent), model_(model) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("Vantoro"));
  setMinimumSize(smallestSize);
  resize(openingSize);
  if (model_) {
    overlayHost_ = new OverlayHost(*model_->overlays(), *model_->toasts(), this);
    setCentralWidget(overlayHost_);
    rootView_ = new RootView(model_);
    overlayHost_->setContent(rootView_);
    themeFade_ = new ThemeFade(*model_->appearance(), overlayHost_, this);
    setupMenus();
  }
}

MainWindow::~MainWindow() {
  // Closing hides every child first, and a page that forgets its state as it hides can still
  // change the model or the router: the menus stop following them before the window goes.
  disconnect(sessionFeatures_);
  // The members are destroyed before the base class deletes the child widgets, so a slot called
  // during that time would use a dead action map. A null pointer here means the sender has gone,
  // and Qt has dropped its connections with it.
  if (model_) {
    disconnect(model_, nullptr, this, nullptr);
    disconnect(model_->router(), nullptr, this, nullptr);
    disconnect(model_->overlays(), nullptr, this, nullptr);
  }
  if (updater_) {
    disconnect(updater_, nullptr, this, nullptr);
  }
}

QAction *MainWindow::command(const QString &title) const {
  // The text must match in full, with the ellipsis and any doubled "&". The sidebar's command is
  // found only under the title it bears at the moment.
  for (QAction *action : findChildren<QAction *>()) {
    if (action->text() == title) {
      return action;
    }
  }
  return nullptr;
}

void MainWindow::setupMenus() {
  QMenu *app = menuBar()->addMenu(QStringLiteral("Vantoro"));
  checkForUpdates_ = app->addAction(QStringLiteral("Check for Updates\u2026"));
  // The updater is the app's for its whole life, set before the first window.
  updater_ = model_->updater();
  connect(checkForUpdates_, &QAction::triggered, this, [this] {
    if (updater_) {
      updater_->checkForUpdates();
    }
  });
  if (updater_) {
    connect(updater_, &UpdaterPort::checkingChanged, this, &MainWindow::updateMenus);
  }
  app->addSeparator();
  QAction *quit = app->addAction(QStringLiteral("Quit Vantoro"));
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, qApp, &QApplication::quit);

  QMenu *go = menuBar()->addMenu(QStringLiteral("Go"));
  for (Page page : allPages) {
    QAction *action = go->addAction(title(page));
    // On macOS Qt reads Ctrl in a shortcut as the Command key.
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + keyEquivalent(page)));
    connect(action, &QAction::triggered, this, [this, page] {
      if (model_) {
        model_->router()->go(page);
      }
    });
    pageActions_.insert(page, action);
  }
  go->addSeparator();
  search_ = go->addAction(QStringLiteral("Search\u2026"));
  search_->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
  connect(search_, &QAction::triggered, this, [this] {
    if (model_) {
      // The same command opens and closes the palette.
      model_->router()->setPaletteOpen(!model_->router()->paletteOpen());
    }
  });
  refresh_ = go->addAction(QStringLiteral("Refresh"));
  refresh_->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
  connect(refresh_, &QAction::triggered, this, [this] {
    // Refresh is enabled by the phase alone, so the session may still be null here.
    if (model_ && model_->session()) {
      model_->session()->refreshCurrentPage();
    }
  });
  sidebar_ = go->addAction(QStringLiteral("Collapse Sidebar"));
  sidebar_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
  connect(sidebar_, &QAction::triggered, this, [this] {
    if (model_) {
      model_->router()->toggleSidebar();
    }
  });

  workspaceMenu_ = menuBar()->addMenu(QStringLiteral("Workspace"));

  QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
  QAction *whatsNew = help->addAction(QStringLiteral("What's New in Vantoro"));
  connect(whatsNew, &QAction::triggered, this, [this] {
    if (model_) {
      model_->showWhatsNew(false);
    }
  });
  QAction *helpCenter = help->addAction(QStringLiteral("Help Center"));
  connect(helpCenter, &QAction::triggered, this,
          [] { openExternalLink(QUrl(QStringLiteral(VTO_HELP_CENTER_URL))); });

  connect(model_, &AppModel::whatsNewRequested, this,
          [this](bool afterUpdate) { WhatsNewView::present(model_, afterUpdate); });

  // These connections come after all the actions exist, because updateMenus uses the stored
  // actions without null checks. The call to followSession then sets the first states and fills
  // the workspace menu.
  connect(model_, &AppModel::changed, this, &MainWindow::followSession);
  connect(model_->router(), &Router::changed, this, &MainWindow::updateMenus);
  connect(model_->overlays(), &Overlays::modalChanged, this, &MainWindow::updateMenus);
  followSession();
}

RootView *MainWindow::rootView() const {
  return rootView_;
}

SignInView *MainWindow::signInView() const {
  return rootView_ ? rootView_->signInView() : nullptr;
}

void MainWindow::followSession() {
  // The model's change signal can come many times for one session. Without this step each would
  // add a connection, and after three of them one feature change would update the menus three
  // times; a former session would also stay connected. On the first call the handle is empty and
  // disconnecting does nothing.
  disconnect(sessionFeatures_);
  if (model_ && model_->session()) {
    sessionFeatures_ = connect(model_->session().get(), &WorkspaceSession::featuresOffChanged, this,
                               &MainWindow::updateMenus);
  }
  updateMenus();
}

void MainWindow::updateMenus() {
  if (!model_) {
    return;
  }
  // A build without the update signing key has no controller, and a check under way takes no
  // second one.
  checkForUpdates_->setEnabled(updater_ && updater_->hasController() &&
                               updater_->canCheckForUpdates());
  const bool signedIn = model_->phase() == AppModel::Phase::signedIn;
  const bool noModal = !model_->overlays()->modal().has_value();
  const auto &session = model_->session();
  for (auto it = pageActions_.cbegin(); it != pageActions_.cend(); ++it) {
    // A page needs sign-in, no modal and its feature switched on; while no session exists, the
    // feature test is passed over. With a modal open, the pages and Search go off, but Refresh and
    // the sidebar command stay on.
    it.value()->setEnabled(signedIn && noModal && (!session || session->isPageOn(it.key())));
  }
  search_->setEnabled(signedIn && noModal);
  refresh_->setEnabled(signedIn);
  sidebar_->setEnabled(signedIn);
  sidebar_->setText(model_->router()->collapsed() ? QStringLiteral("Expand Sidebar")
                                                  : QStringLiteral("Collapse Sidebar"));
  rebuildWorkspaceMenu();
}

void MainWindow::rebuildWorkspaceMenu() {
  // The old items go later: one of them may be the one being triggered.
  for (QAction *old : workspaceMenu_->actions()) {
    // The loop runs over a copy of the action list, so removing items doesn't disturb it.
    workspaceMenu_->removeAction(old);
    old->deleteLater();
  }
  const auto &stored = model_->stored();
  const auto &current = model_->current();
  if (stored && !stored->workspaces.isEmpty()) {
    for (const WorkspaceSummary &workspace : stored->workspaces) {
      // Verbatim: an "&" in a name is a character, not a shortcut marker.
      QAction *action =
          workspaceMenu_->addAction(QString(workspace.name).replace(QLatin1Char('&'), "&&"));
      // The current workspace can't be picked again. It is matched by slug, so two workspaces with
      // the same name stay distinct; with no current one, all can be picked.
      action->setEnabled(!current || current->slug != workspace.slug);
      // The lambda keeps its own copy of the workspace, as the stored list may be replaced before
      // the item is triggered.
      connect(action, &QAction::triggered, this, [this, workspace] {
        if (model_) {
          model_->switchWorkspace(workspace);
        }
      });
    }
    workspaceMenu_->addSeparator();
  }
  QAction *signOut = workspaceMenu_->addAction(QStringLiteral("Sign Out"));
  // Sign Out is listed even with no stored workspaces, but works only in the signed-in phase.
  signOut->setEnabled(model_->phase() == AppModel::Phase::signedIn);
  connect(signOut, &QAction::triggered, this, [this] {
    if (model_) {
      model_->signOut();
    }
  });
}

} // namespace vto
