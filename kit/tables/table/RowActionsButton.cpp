/*
 * Paints a fixed-size icon and assembles the row's menu button around it. The icon serves as the
 * button's label and has the same side as the button, so the mark sits centred in the clickable
 * box.
 */
#include "tables/table/RowActionsButton.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double iconSize = 16;
constexpr double iconStroke = 2;

} // namespace

IconMark::IconMark(QString key, ThemedColor color, int size, QWidget *parent)
    : QWidget(parent), key_(std::move(key)), color_(color) {
  setFixedSize(size, size);
}

void IconMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // At size 32 each side is inset by (32 - 16) / 2 = 8, leaving a 16 by 16 frame; the division is
  // in doubles, so an odd size keeps its half pixel.
  const QRectF frame =
      QRectF(rect()).adjusted((width() - iconSize) / 2, (height() - iconSize) / 2,
                              -(width() - iconSize) / 2, -(height() - iconSize) / 2);
  // The colour is resolved at each paint, not stored resolved.
  ControlPaint::icon(painter, frame, key_, resolved(color_, this), iconStroke);
}

VtoMenuButton *rowActionsButton(std::function<QList<VtoMenuItem>()> items, double menuWidth) {
  auto *label = new IconMark(QString(Icons::ellipsis), Palette::textSecondary, rowActionsSize);
  auto *button = new VtoMenuButton(MenuPlacement::bottomTrailing, menuWidth, std::nullopt,
                                   std::move(items), label);
  button->setFixedSize(rowActionsSize, rowActionsSize);
  button->setAccessibleName(QStringLiteral("Actions"));
  vtoTooltip(button, QStringLiteral("Actions"), TooltipPlacement::bottom);
  return button;
}

} // namespace vto
