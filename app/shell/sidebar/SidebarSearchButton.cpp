/*
 * Draws the search button in two forms: a lone centred icon on the rail, or the icon, a label and
 * the shortcut's key caps in the full column. The collapsed flag selects the form, and
 * setCollapsed() keeps the tooltip and the painting in step with it. Colours are resolved anew at
 * each paint.
 */
#include "shell/sidebar/SidebarSearchButton.h"

#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/KeyCap.h"

#include <QPainter>
#include <QPainterPath>

namespace vto {

void SidebarSearchButton::setCollapsed(bool value) {
  collapsed = value;
  // The tooltip gives the label and shortcut only on the rail, where neither is painted; expanding
  // passes an empty text instead.
  vtoTooltip(this, collapsed ? QStringLiteral("Search  Ctrl+K") : QString(),
             TooltipPlacement::right);
  update();
}

void SidebarSearchButton::paintEvent(QPaintEvent *) {
  using namespace sidebarmetrics;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const bool dark = scheme == ColorScheme::dark;
  const QRectF box = rect();
  QPainterPath shape;
  shape.addRoundedRect(box, searchRadius, searchRadius);
  painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(dark ? 0.07 : 0.05), this));
  const QColor ink = resolved(Palette::textSecondary, this);
  const double iconSide = Tokens::Size::iconSm;
  const double left = collapsed ? (box.width() - iconSide) / 2 : searchInset;
  const QRectF glyph(left, (box.height() - iconSide) / 2, iconSide, iconSide);
  Icon(Icons::search, iconSide, 1.75).paint(painter, glyph, ink);
  if (collapsed) {
    return;
  }
  const KeyCap ctrl(QStringLiteral("Ctrl"));
  const KeyCap key(QStringLiteral("K"));
  const QSizeF ctrlSize = ctrl.size();
  const QSizeF keySize = key.size();
  // The caps are placed from the right edge inwards: in a button 230 wide K ends at 220, and Ctrl
  // ends 3 left of K's left edge.
  const double capsRight = box.right() - searchInset;
  const QPointF keyAt(capsRight - keySize.width(), (box.height() - keySize.height()) / 2);
  const QPointF ctrlAt(keyAt.x() - capSpacing - ctrlSize.width(),
                       (box.height() - ctrlSize.height()) / 2);
  ctrl.paint(painter, ctrlAt, scheme);
  key.paint(painter, keyAt, scheme);
  const double textLeft = glyph.right() + searchSpacing;
  // The label gets what is left between icon and caps; a narrow button would make this negative,
  // so it stops at zero.
  const double width = std::max(0.0, ctrlAt.x() - searchSpacing - textLeft);
  painter.setFont(VtoType::body());
  painter.setPen(ink);
  painter.drawText(
      QRectF(textLeft, 0, width, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
      painter.fontMetrics().elidedText(QStringLiteral("Search\u2026"), Qt::ElideRight, int(width)));
}

} // namespace vto
