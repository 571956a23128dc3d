/*
 * Turns key presses into changes of the store's selection while installed. The filter sits on the
 * application, so it sees events of many objects; firstKeyPress narrows them using the window
 * given to install, and handleKey decides whether the key belongs to the page. A true result makes
 * Qt stop the event there.
 */
#include "rampup/RampupSelectionKeys.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupStore.h"

#include "overlays/host/Overlays.h"
#include "overlays/host/SelectionKeys.h"
#include "overlays/host/TextEditing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vto {

RampupSelectionKeys::RampupSelectionKeys(RampupStore *store, AppModel *model, QObject *parent)
    : QObject(parent), store_(store), model_(model) {
  watchTextEditing();
}

RampupSelectionKeys::~RampupSelectionKeys() {
  // The filter must not outlive this object's use, even when no hide event came first.
  uninstall();
}

void RampupSelectionKeys::install(QWidget *window) {
  if (installed_ || qApp == nullptr) {
    return;
  }
  window_ = window;
  qApp->installEventFilter(this);
  installed_ = true;
}

void RampupSelectionKeys::uninstall() {
  // Calling this twice is harmless, and qApp may already be null during shutdown.
  if (installed_ && qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
  installed_ = false;
}

bool RampupSelectionKeys::handleKey(const QKeyEvent &event) {
  if (store_.isNull() || model_.isNull()) {
    return false;
  }
  const Overlays *overlays = model_->overlays();
  if (overlays != nullptr && (overlays->modal().has_value() || overlays->menu().has_value())) {
    return false;
  }
  const Router *router = model_->router();
  if (router == nullptr || router->paletteOpen() || textEditingActive() ||
      router->page() != Page::rampup || router->rampupTemplate().has_value()) {
    return false;
  }
  switch (selectionKeyOf(event)) {
  case SelectionKey::selectAll:
    // With nothing to tick, the key is left for others to handle; Escape below does the same when
    // the selection is empty.
    if (store_->filteredItems().isEmpty()) {
      return false;
    }
    store_->selection()->selectAllFiltered();
    return true;
  case SelectionKey::clear:
    if (store_->selection()->selected().isEmpty()) {
      return false;
    }
    store_->selection()->setSelected({});
    return true;
  case SelectionKey::none:
    break;
  }
  return false;
}

bool RampupSelectionKeys::eventFilter(QObject *watched, QEvent *event) {
  const QKeyEvent *key = firstKeyPress(watched, event, window_);
  return key != nullptr && handleKey(*key);
}

} // namespace vto
