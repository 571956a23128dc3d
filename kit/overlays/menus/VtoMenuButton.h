#pragma once

#include "design/controls/VtoControl.h"
#include "overlays/host/MenuPlacement.h"
#include "overlays/host/VtoMenuItem.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace vto {

struct FrameBox;

// The control that opens a drop-down menu. The caller gives its look as a label widget and its
// rows as a builder, called at every opening so the rows show the state of that moment (and
// again after a row that keeps the menu open has run). A click hands the rows, the button's
// frame and the menu's options to the overlays; the label hears through `openChanged` while
// the menu shows, for an open look. The button draws nothing of its own and the label takes
// no pointer events: the whole button takes the clicks.
//
// The button has no closing path of its own: a pick, Escape or a click outside closes the
// menu, and a second click on the button lands on the menu layer and only closes it. A menu
// whose button is destroyed closes with it.
class VtoMenuButton final : public VtoControl {
  Q_OBJECT

public:
  using Items = std::function<QList<VtoMenuItem>()>;

  // `search`, when given, is the placeholder of the menu's search field. The button takes
  // `label` as its child.
  VtoMenuButton(MenuPlacement placement, double minWidth, std::optional<QString> search,
                Items items, QWidget *label, QWidget *parent = nullptr);
  ~VtoMenuButton() override;

  MenuPlacement placement() const { return placement_; }
  // Takes effect at the next opening.
  void setPlacement(MenuPlacement placement) { placement_ = placement; }
  double minWidth() const { return minWidth_; }
  const std::optional<QString> &search() const { return search_; }
  QWidget *label() const { return label_; }
  bool isOpen() const { return open_; }
  // The button's last reported frame in its window's coordinates.
  QRect frame() const;

signals:
  void openChanged(bool open);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void openMenu();
  void setOpen(bool open);

  MenuPlacement placement_;
  double minWidth_;
  std::optional<QString> search_;
  Items items_;
  QWidget *label_;
  std::shared_ptr<FrameBox> box_;
  bool open_ = false;
};

} // namespace vto
