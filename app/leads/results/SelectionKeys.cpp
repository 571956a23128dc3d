/*
 * Turns Ctrl+A and Escape into calls on the result set. One object filters two sources: the view,
 * whose Show and Hide events switch the other filter on and off, and the application, whose key
 * presses go to handle. That method keeps no state, and its true result ends the event's delivery,
 * while false lets the key travel on.
 */
#include "leads/results/SelectionKeys.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "leads/LeadResults.h"

#include "overlays/host/Overlays.h"
#include "overlays/host/TextEditing.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace vto {

namespace {

// The modifiers that tell keys apart here; the keypad flag is not one of them.
constexpr Qt::KeyboardModifiers leadKeysModifiers = Qt::ShiftModifier | Qt::ControlModifier |
                                                    Qt::AltModifier | Qt::MetaModifier |
                                                    Qt::GroupSwitchModifier;

// The key is A whatever the layout: Qt's key, or the Latin keysym the platform reports for it.
bool leadKeysIsA(const QKeyEvent &event) {
  const quint32 native = event.nativeVirtualKey();
  return event.key() == Qt::Key_A || native == 'a' || native == 'A';
}

} // namespace

SelectionKeys::SelectionKeys(QWidget *view, LeadResults *results, AppModel *model)
    : QObject(view), view_(view), results_(results), model_(model) {
  watchTextEditing();
  view_->installEventFilter(this);
  // A view already on screen sends no Show event for it, so the filter is installed here.
  if (view_->isVisible()) {
    install();
  }
}

SelectionKeys::~SelectionKeys() {
  // Touches only the application object, since the view owns this one and may be partly destroyed
  // by now.
  remove();
}

void SelectionKeys::install() {
  if (installed_ || qApp == nullptr) {
    return;
  }
  qApp->installEventFilter(this);
  installed_ = true;
}

void SelectionKeys::remove() {
  if (installed_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  installed_ = false;
}

bool SelectionKeys::handle(const QKeyEvent &key, LeadResults *results, AppModel *model) {
  if (results == nullptr || model == nullptr) {
    return false;
  }
  // An open modal or menu has first claim on the keys, so both are ruled out before any key is
  // looked at.
  const Overlays *overlays = model->overlays();
  if (overlays != nullptr && (overlays->modal().has_value() || overlays->menu().has_value())) {
    return false;
  }
  if ((model->router() != nullptr && model->router()->paletteOpen()) || textEditingActive()) {
    return false;
  }
  const Qt::KeyboardModifiers held = key.modifiers() & leadKeysModifiers;
  // An exact match on the modifiers: Ctrl+Shift+A is not taken.
  if (held == Qt::ControlModifier && !capsLockOn(key) && leadKeysIsA(key)) {
    const LeadSearchPage *page = results->page().value();
    // With no loaded rows there is nothing to tick, and the key is left to others.
    if (page == nullptr || page->items.isEmpty()) {
      return false;
    }
    results->selectLoaded(true);
    return true;
  }
  // Escape is taken only while something is selected; otherwise it keeps its meaning elsewhere in
  // the window.
  if (held == Qt::NoModifier && !capsLockOn(key) && key.key() == Qt::Key_Escape &&
      results->selectedCount() > 0) {
    results->dropAnchor();
    results->clearSelection();
    return true;
  }
  return false;
}

bool SelectionKeys::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_) {
    if (event->type() == QEvent::Show) {
      install();
    } else if (event->type() == QEvent::Hide) {
      remove();
    }
    // The view's own events are only watched, never held back.
    return false;
  }
  const QKeyEvent *key = firstKeyPress(watched, event, view_->window());
  // Both are guarded pointers: once either object is gone it reads as null and handle declines the
  // key.
  return key != nullptr && handle(*key, results_, model_);
}

} // namespace vto
