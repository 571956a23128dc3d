/*
 * Opens a menu at the button's frame and tracks whether it is showing. A click finds the host,
 * marks the button open, builds the rows and hands them over with a callback that marks it closed
 * again. Without a host or a row builder the click does nothing and the open state stays false.
 */
#include "overlays/menus/VtoMenuButton.h"

#include "design/controls/FrameBox.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/menus/OverlayHooks.h"

#include <QHBoxLayout>
#include <QPointer>

namespace vto {

VtoMenuButton::VtoMenuButton(MenuPlacement placement, double minWidth,
                             std::optional<QString> search, Items items, QWidget *label,
                             QWidget *parent)
    : VtoControl(parent), placement_(placement), minWidth_(minWidth), search_(std::move(search)),
      items_(std::move(items)), label_(label != nullptr ? label : new QWidget),
      box_(std::make_shared<FrameBox>()) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(label_);
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  reportFrame(this, box_);
  connect(this, &QAbstractButton::clicked, this, &VtoMenuButton::openMenu);
}

VtoMenuButton::~VtoMenuButton() = default;

QRect VtoMenuButton::frame() const {
  return box_->frame;
}

void VtoMenuButton::openMenu() {
  OverlayHost *host = hostOf(this);
  if (host == nullptr || !items_) {
    return;
  }
  setOpen(true);
  const QList<VtoMenuItem> rows = items_();
  // The reported frame is in the window's coordinates; the menu layer works in the host's,
  // which the window's menu bar pushes down.
  const QRect frame = box_->frame;
  // Under a menu bar 24 high, a button at y 60 in the window is at y 36 in the host.
  const QRectF anchor(QPointF(host->mapFrom(window(), frame.topLeft())), QSizeF(frame.size()));
  // The callback may run after the button is gone, so it holds a guarded pointer that turns null.
  QPointer<VtoMenuButton> self(this);
  host->overlays().showMenu(
      rows, anchor, placement_, minWidth_, search_,
      [self] {
        if (self) {
          self->setOpen(false);
        }
      },
      items_, this);
}

void VtoMenuButton::setOpen(bool open) {
  // Listeners hear of real changes only, so a repeated close emits nothing.
  if (open_ == open) {
    return;
  }
  open_ = open;
  emit openChanged(open_);
}

void VtoMenuButton::paintEvent(QPaintEvent *) {
  // Plain: the label is the whole look.
}

} // namespace vto
