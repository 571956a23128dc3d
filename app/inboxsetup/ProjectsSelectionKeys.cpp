/*
 * Turns key presses into selection changes through an event filter on the whole application.
 * `eventFilter` lets `firstKeyPress` pick the presses that count for the window, and `handleKey`
 * tests the state of the app before it matches a key. A true result stops the event there; false
 * lets it travel on.
 */
#include "inboxsetup/ProjectsSelectionKeys.h"

#include "inboxsetup/InboxSetupStore.h"

#include "core/AppModel.h"
#include "core/Router.h"

#include "overlays/host/Overlays.h"
#include "overlays/host/TextEditing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vto {

namespace {

// The modifiers that tell keys apart here; the keypad flag is not one of them.
constexpr Qt::KeyboardModifiers projectsKeysModifiers = Qt::ShiftModifier | Qt::ControlModifier |
                                                        Qt::AltModifier | Qt::MetaModifier |
                                                        Qt::GroupSwitchModifier;

// The key is A whatever the layout: Qt's key, or the Latin keysym the platform reports for it.
bool projectsKeysIsA(const QKeyEvent &event) {
  const quint32 native = event.nativeVirtualKey();
  return event.key() == Qt::Key_A || native == 'a' || native == 'A';
}

} // namespace

ProjectsSelectionKeys::ProjectsSelectionKeys(InboxSetupStore *store, AppModel *model,
                                             QObject *parent)
    : QObject(parent), store_(store), model_(model) {
  watchTextEditing();
}

ProjectsSelectionKeys::~ProjectsSelectionKeys() {
  uninstall();
}

void ProjectsSelectionKeys::install(QWidget *window) {
  if (installed_ || qApp == nullptr) {
    return;
  }
  window_ = window;
  qApp->installEventFilter(this);
  installed_ = true;
}

void ProjectsSelectionKeys::uninstall() {
  // The flag makes a repeated call harmless, as when the destructor follows an explicit uninstall;
  // `qApp` is null once the application object has gone.
  if (installed_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  installed_ = false;
}

bool ProjectsSelectionKeys::handleKey(const QKeyEvent &event) {
  if (store_.isNull() || model_.isNull()) {
    return false;
  }
  const Overlays *overlays = model_->overlays();
  if (overlays != nullptr && (overlays->modal().has_value() || overlays->menu().has_value())) {
    return false;
  }
  const Router *router = model_->router();
  // An open project shares the `inboxSetup` page value with the project grid, so the page alone
  // does not tell them apart.
  if (router == nullptr || router->paletteOpen() || textEditingActive() ||
      router->page() != Page::inboxSetup || router->inboxSetupProject().has_value()) {
    return false;
  }
  // Masking first lets the equality tests below ask for an exact set: Ctrl+Shift+A leaves two bits
  // and does not match, while a keypad flag is ignored.
  const Qt::KeyboardModifiers held = event.modifiers() & projectsKeysModifiers;
  if (held == Qt::ControlModifier && !capsLockOn(event) && projectsKeysIsA(event)) {
    const SetupProjectPage *page = store_->projects().value();
    // With no list loaded or an empty one there is nothing to select, so the key passes on.
    if (page == nullptr || page->items.isEmpty()) {
      return false;
    }
    store_->selectAll();
    return true;
  }
  if (held == Qt::NoModifier && event.key() == Qt::Key_Escape) {
    // Escape is taken only when it has a selection to clear; otherwise it stays free for other
    // handlers.
    if (store_->selected().isEmpty()) {
      return false;
    }
    store_->clearSelection();
    return true;
  }
  return false;
}

bool ProjectsSelectionKeys::eventFilter(QObject *watched, QEvent *event) {
  const QKeyEvent *key = firstKeyPress(watched, event, window_);
  return key != nullptr && handleKey(*key);
}

} // namespace vto
