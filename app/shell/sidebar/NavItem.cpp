/*
 * Paints one row of the page list from its page, its active and collapsed flags, its hover state
 * and its entrance. The setters repaint only when a value changes, and changes of state in the
 * base control cause a repaint too. One entrance value drives both the opacity and the drop, so
 * fading and rising stay in step. The active pill is offered as a static painter for the list to
 * use, and the row itself never draws it.
 */
#include "shell/sidebar/NavItem.h"

#include "design/foundation/Icon.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"

#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace navitem {

constexpr double inset = 20;
constexpr double spacing = 12;
constexpr double iconSide = 20;
constexpr double iconStroke = 1.75;
constexpr double entranceDrop = 6;
constexpr double entrySeconds = 0.76;

// The glow is denser in the dark scheme, 0.35 against 0.16.
ShadowSpec pillGlow() {
  return {
      0, 6, 16, {Palette::brand.light.withOpacity(0.16), Palette::brand.dark.withOpacity(0.35)}};
}

} // namespace navitem

NavItem::NavItem(Page page, QWidget *parent) : VtoControl(parent), page_(page) {
  setAccessibleName(title(page_));
  setFixedHeight(int(rowHeight));
  setFocusRingRadius(radius);
  entrance_.setOwner(this);
  // A row starts in place; the sidebar hides it afterwards if the window's content has not come in
  // yet.
  entrance_.finish();
  applyTooltipText();
}

void NavItem::setActive(bool active) {
  if (active_ != active) {
    active_ = active;
    setAccessibleDescription(active ? QStringLiteral("selected") : QString());
    update();
  }
}

void NavItem::setCollapsed(bool collapsed) {
  if (collapsed_ != collapsed) {
    collapsed_ = collapsed;
    applyTooltipText();
    update();
  }
}

void NavItem::applyTooltipText() {
  // The expanded row already draws its title, so it passes an empty tooltip text.
  vtoTooltip(this, collapsed_ ? title(page_) : QString(), TooltipPlacement::right);
}

void NavItem::hideForEntrance() {
  entrance_.reset();
  update();
}

void NavItem::showAtOnce() {
  entrance_.finish();
  update();
}

void NavItem::enter(double delay) {
  entrance_.start(Motion::resolved(Motion::emphasized(navitem::entrySeconds), reduceMotion()),
                  delay);
  update();
}

double NavItem::entranceOffset() const {
  // At an entrance of 0.25 the row is drawn 6 * 0.75 = 4.5 points low. The sidebar adds the same
  // offset to the pill, which keeps the two together.
  return navitem::entranceDrop * (1 - entrance());
}

QColor NavItem::iconColor() const {
  if (active_) {
    return resolved(Palette::link, this);
  }
  return resolved(isHovered() ? Palette::textPrimary : Palette::textSecondary, this);
}

double NavItem::iconOpacity() const {
  return active_ || isHovered() ? 1.0 : 0.85;
}

QColor NavItem::titleColor() const {
  if (active_) {
    return resolved(Palette::textSidebarActive, this);
  }
  return resolved(isHovered() ? Palette::textPrimary : Palette::textSecondary, this);
}

void NavItem::paintPill(QPainter &painter, const QRectF &rect, ColorScheme scheme) {
  const bool dark = scheme == ColorScheme::dark;
  // The glow goes down first, so that the translucent fill lies over it.
  vtoShadow(painter, rect, radius, navitem::pillGlow(), scheme);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.fillPath(shape, Palette::textPrimary.withOpacity(dark ? 0.10 : 0.07).resolved(scheme));
  QPen edge(Palette::textPrimary.withOpacity(dark ? 0.12 : 0.06).resolved(scheme), 1);
  painter.setPen(edge);
  painter.setBrush(Qt::NoBrush);
  // A pen 1 wide is centred on its path, so pulling the rectangle in by 0.5 keeps the whole
  // hairline inside it. The radius shrinks by the same amount, 14 to 13.5, to run parallel to the
  // fill's edge.
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  painter.restore();
}

QSize NavItem::sizeHint() const {
  return QSize(int(rowHeight), int(rowHeight));
}

void NavItem::controlStateChanged() {
  update();
}

void NavItem::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set once for the whole painting, so hover fill, icon and title come in as one. Only the
  // drawing is shifted; the widget's geometry stays where the list put it.
  painter.setOpacity(entrance());
  painter.translate(0, entranceOffset());
  const QRectF box = rect();
  // The active row already has the pill behind it and gets no hover fill on top.
  if (!active_ && isHovered()) {
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(0.05), this));
  }
  const double left = collapsed_ ? (box.width() - navitem::iconSide) / 2 : navitem::inset;
  const QRectF iconBox(left, (box.height() - navitem::iconSide) / 2, navitem::iconSide,
                       navitem::iconSide);
  painter.save();
  // setOpacity replaces the painter's value, so the entrance has to be multiplied in: halfway
  // through, an idle icon gets 0.5 * 0.85 = 0.425. The restore gives the title the plain entrance
  // opacity again.
  painter.setOpacity(painter.opacity() * iconOpacity());
  Icon(iconKey(page_), navitem::iconSide, navitem::iconStroke).paint(painter, iconBox, iconColor());
  painter.restore();
  if (collapsed_) {
    return;
  }
  const double textLeft = iconBox.right() + navitem::spacing;
  // In an expanded row 220 wide the title starts at 20 + 20 + 12 = 52 and gets 220 - 52 - 20 =
  // 148; a row too narrow for it gets 0.
  const QRectF textBox(textLeft, 0, std::max(0.0, box.width() - textLeft - navitem::inset),
                       box.height());
  painter.setFont(VtoType::bodyStrong());
  painter.setPen(titleColor());
  const QString shown =
      painter.fontMetrics().elidedText(title(page_), Qt::ElideRight, int(textBox.width()));
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

} // namespace vto
