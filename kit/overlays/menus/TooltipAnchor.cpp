/*
 * Puts a tooltip up through the overlays of the widget's window and keeps its id, by which a later
 * hide tells it from one shown since. Each show looks the host up anew, while hiding goes by the
 * overlays of the last show.
 */
#include "overlays/menus/TooltipAnchor.h"

#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/OverlayHooks.h"

#include <QEvent>
#include <QWidget>

namespace vto {

TooltipAnchor::TooltipAnchor(QWidget *widget) : QObject(widget), widget_(widget) {
  widget->installEventFilter(this);
}

TooltipAnchor::~TooltipAnchor() {
  hide();
}

void TooltipAnchor::show(const QString &text, const QRectF &area, TooltipPlacement placement) {
  OverlayHost *host = hostOf(widget_);
  if (host == nullptr || text.isEmpty()) {
    hide();
    return;
  }
  const QRectF frame = host->frameOf(widget_);
  // The area moves from the widget's coordinates to the host's: (5, 5) in a widget at (100, 40)
  // becomes (105, 45).
  const QRectF anchor = area.isNull() ? frame : area.translated(frame.topLeft());
  overlays_ = &host->overlays();
  overlays_->showTooltip(text, anchor, placement);
  // Read back because the overlays can refuse a tooltip; with none up, there is nothing to hide
  // later.
  const auto &tooltip = overlays_->tooltip();
  shown_ = tooltip ? std::optional(tooltip->id) : std::nullopt;
}

void TooltipAnchor::hide() {
  if (isShown()) {
    overlays_->hideTooltip();
  }
  shown_.reset();
}

bool TooltipAnchor::isShown() const {
  return shown_ && overlays_ && overlays_->tooltip() && overlays_->tooltip()->id == *shown_;
}

bool TooltipAnchor::eventFilter(QObject *watched, QEvent *event) {
  // Hidden, itself or with an ancestor: what it explained is gone from the screen.
  if (watched == widget_ && event->type() == QEvent::Hide) {
    hide();
  }
  return QObject::eventFilter(watched, event);
}

} // namespace vto
