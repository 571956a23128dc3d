#pragma once

#include "design/controls/FrameBox.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Tokens.h"

#include <QVariant>

class QPainter;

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

  // The box as it draws itself, for rows a table paints: `lit` 0 (rest) to 1 (hovered or
  // open), `turn` the chevron's turn, 0 (down) to 1 (up).
  static void paintBox(QPainter &painter, const QRectF &box, const QString &value,
                       ColorScheme scheme, double lit = 0, double turn = 0);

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
