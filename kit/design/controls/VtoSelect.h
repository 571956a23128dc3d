#pragma once

#include "design/controls/FrameBox.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

#include <QVariant>

#include <memory>

namespace vto {

// A drop-down box showing the current value and a chevron. Pressing it opens the app's menu
// of `items` under the box, at least as wide as the box (through `ControlHooks::showMenu`);
// while the menu is open the box stays highlighted and the chevron points up. Picking is the
// menu items' own business: the caller passes the new value back through `setValue`.
class VtoSelect final : public VtoControl {
  Q_OBJECT

public:
  // `label` names the control for accessibility; it is not drawn. `items` is the caller's menu,
  // passed to the overlays unread.
  VtoSelect(const QString &label, const QString &value, const QVariant &items, bool block = false,
            QWidget *parent = nullptr);

  QString value() const { return value_; }
  void setValue(const QString &value);
  QVariant items() const { return items_; }
  void setItems(const QVariant &items);
  bool isBlock() const { return block_; }

  bool isOpen() const { return open_; }
  // The box's last known frame in window coordinates.
  QRect frame() const { return box_->frame; }
  // How far the chevron has turned, 0 (down) to 1 (up), as drawn now.
  double chevronTurn() const { return openLook_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  void openMenu();
  void setOpen(bool open);

  QString value_;
  QVariant items_;
  bool block_;
  bool open_ = false;
  std::shared_ptr<FrameBox> box_;
  AnimatedValue hoverLook_;
  AnimatedValue openLook_;
};

} // namespace vto
