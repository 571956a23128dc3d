#include "overlays/menus/OverlayHooks.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/VtoSelect.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/TooltipModifier.h"

#include <QPointer>
#include <QWidget>

namespace vto {

namespace {

// Opens a control's menu, or answers at once through onClose when it cannot: a control must
// never stay open waiting for a menu that is not there.
void showRequestedMenu(const MenuRequest &request) {
  const auto refuse = [&request] {
    if (request.onClose) {
      request.onClose();
    }
  };
  if (request.source == nullptr ||
      request.items.metaType() != QMetaType::fromType<QList<VtoMenuItem>>()) {
    refuse();
    return;
  }
  OverlayHost *host = hostOf(request.source);
  if (host == nullptr) {
    refuse();
    return;
  }
  // After a row that keeps the menu open, the rows come again from the select's items as
  // they are then, so a tick follows the pick.
  std::function<QList<VtoMenuItem>()> rebuild;
  if (auto *select = qobject_cast<VtoSelect *>(request.source)) {
    rebuild = [select = QPointer<VtoSelect>(select)] {
      return select ? select->items().value<QList<VtoMenuItem>>() : QList<VtoMenuItem>();
    };
  }
  host->overlays().showMenu(request.items.value<QList<VtoMenuItem>>(),
                            host->frameOf(request.source), MenuPlacement::bottom, request.minWidth,
                            std::nullopt, request.onClose, std::move(rebuild), request.source);
}

} // namespace

void installOverlayHooks() {
  ControlHooks::showMenu = showRequestedMenu;
  ControlHooks::tooltip = [](QWidget *widget, const QString &text, TooltipPlacement placement) {
    vtoTooltip(widget, text, placement);
  };
}

void removeOverlayHooks() {
  ControlHooks::showMenu = nullptr;
  ControlHooks::tooltip = nullptr;
}

OverlayHost *hostOf(const QWidget *widget) {
  if (widget == nullptr) {
    return nullptr;
  }
  if (OverlayHost *host = OverlayHost::of(widget)) {
    return host;
  }
  return widget->window()->findChild<OverlayHost *>();
}

} // namespace vto
