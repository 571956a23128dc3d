/*
 * Turns two key presses into selection changes on the accounts store. An event filter on the
 * application passes a key press for the installed window to handleKey, which first checks that
 * nothing else has a claim on the keyboard and then matches the key. Its result becomes the
 * filter's: true stops the event, false lets it travel on as usual.
 */
#include "accounts/bulk/AccountSelectionKeys.h"

#include "accounts/AccountsStore.h"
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
constexpr Qt::KeyboardModifiers selectionKeysModifiers = Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier |
                                                         Qt::GroupSwitchModifier;

// The key is A whatever the layout: Qt's key, or the Latin keysym the platform reports for it.
bool selectionKeysIsA(const QKeyEvent &event) {
  const quint32 native = event.nativeVirtualKey();
  return event.key() == Qt::Key_A || native == 'a' || native == 'A';
}

} // namespace

AccountSelectionKeys::AccountSelectionKeys(AccountsStore *store, AppModel *model, QObject *parent)
    : QObject(parent), store_(store), model_(model) {
  watchTextEditing();
}

AccountSelectionKeys::~AccountSelectionKeys() {
  uninstall();
}

void AccountSelectionKeys::install(QWidget *window) {
  // A repeated install is ignored even for a different window; window_ changes only after an
  // uninstall.
  if (installed_ || qApp == nullptr) {
    return;
  }
  window_ = window;
  qApp->installEventFilter(this);
  installed_ = true;
}

void AccountSelectionKeys::uninstall() {
  // qApp is null once the application object is gone, which the destructor may meet at shutdown.
  if (installed_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  installed_ = false;
}

bool AccountSelectionKeys::handleKey(const QKeyEvent &event) {
  if (store_.isNull() || model_.isNull()) {
    return false;
  }
  const Overlays *overlays = model_->overlays();
  if (overlays != nullptr && (overlays->modal().has_value() || overlays->menu().has_value())) {
    return false;
  }
  if ((model_->router() != nullptr && model_->router()->paletteOpen()) || textEditingActive()) {
    return false;
  }
  // Both matches below compare the whole masked set, so Ctrl+Shift+A is not taken, while a keypad
  // flag on the event makes no difference.
  const Qt::KeyboardModifiers held = event.modifiers() & selectionKeysModifiers;
  if (held == Qt::ControlModifier && selectionKeysIsA(event)) {
    if (store_->visible().isEmpty()) {
      return false;
    }
    store_->selectAll(true);
    return true;
  }
  if (held == Qt::NoModifier && event.key() == Qt::Key_Escape) {
    // With nothing selected, Escape is left for whoever else wants it.
    if (store_->selectedMailboxes().isEmpty()) {
      return false;
    }
    store_->selectAll(false);
    return true;
  }
  return false;
}

bool AccountSelectionKeys::eventFilter(QObject *watched, QEvent *event) {
  const QKeyEvent *key = firstKeyPress(watched, event, window_);
  return key != nullptr && handleKey(*key);
}

} // namespace vto
