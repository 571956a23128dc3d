#pragma once

#include "core/Page.h"

#include "design/controls/VtoControl.h"
#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

class QPainter;

namespace vto {

// One row of the sidebar's page list: the page's icon and title, or in the rail only the icon
// in a 44-point square with the title as a tooltip to the right. Hover fills it faintly; the
// active row takes the link colour for its icon, while the pill behind it is drawn by the list
// (`paintPill`), which slides it from row to row. A click is `clicked()`.
//
// Each row also carries its entrance: hidden (transparent, 6 points low) until the window's
// content comes in, then rising into place after its own delay.
class NavItem final : public VtoControl {
  Q_OBJECT

public:
  static constexpr double rowHeight = 44;
  static constexpr double radius = 14;

  explicit NavItem(Page page, QWidget *parent = nullptr);

  Page page() const { return page_; }
  bool isActive() const { return active_; }
  void setActive(bool active);
  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);

  // The entrance: hidden at once, shown at once, or shown after `delay` seconds along the
  // entry curve (at once under reduce motion).
  void hideForEntrance();
  void showAtOnce();
  void enter(double delay);
  // 0 hidden, 1 in place.
  double entrance() const { return entrance_.value(); }
  // How far below its place the row is drawn now.
  double entranceOffset() const;

  // The looks of the moment, for the list and for checks.
  QColor iconColor() const;
  double iconOpacity() const;
  QColor titleColor() const;

  // The active row's pill in `rect`: a faint fill with an inner hairline over a brand glow.
  static void paintPill(QPainter &painter, const QRectF &rect, ColorScheme scheme);

  QSize sizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  void applyTooltipText();

  Page page_;
  bool active_ = false;
  bool collapsed_ = false;
  Tween entrance_;
};

} // namespace vto
