/*
 * Paints the header row of a filter group and the small cross that clears it, both as custom-drawn
 * controls. The owner passes in title, count and open state, which are stored and drawn at the
 * next repaint. Painting runs a cursor from the left edge through icon, title and badge, while the
 * chevron is measured back from the right edge. The cross is a separate control whose place is
 * worked out from the same constants as the chevron, so a change to one must be carried to the
 * other.
 */
#include "leads/filters/FilterGroupHeader.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vto {

namespace {

constexpr double filterGroupHeaderHeight = 36;
constexpr double filterGroupGap = 10;
constexpr double filterGroupRadius = 8;
constexpr double filterGroupHoverFill = 0.04;
constexpr double filterGroupIcon = 16;
constexpr double filterGroupChevron = 14;
constexpr double filterGroupClearSide = 20;
constexpr double filterGroupClearIcon = 13;
constexpr double filterGroupBadgeHeight = 18;
constexpr double filterGroupBadgePadding = 6;

QFont filterGroupTitleFont() {
  QFont font = VtoType::small();
  font.setWeight(QFont::DemiBold);
  return font;
}

QFont filterGroupBadgeFont() {
  return VtoType::inter(11, QFont::DemiBold);
}

} // namespace

FilterGroupHeader::FilterGroupHeader(FilterGroupKey group, QWidget *parent)
    : VtoControl(parent), group_(group) {
  setFixedHeight(int(filterGroupHeaderHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusRingRadius(filterGroupRadius);
}

// Hides QWidget::show() for callers that hold this type: it stores what to paint and does not
// touch visibility.
void FilterGroupHeader::show(const QString &title, qint64 count, bool open) {
  title_ = title;
  count_ = count;
  open_ = open;
  setAccessibleName(title_);
  // Sighted users see the state only as a turned chevron, so it is also given in words for
  // assistive technology.
  setAccessibleDescription(open ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
  update();
}

// Counts back from the right edge. At a width of 256 and the fixed height of 36, x is 256 - 10 -
// 14 - 10 - 20 = 202 and y is (36 - 20) / 2 = 8. The result goes stale when the width changes, so
// it has to be asked for again.
QPoint FilterGroupHeader::clearAt() const {
  return QPoint(int(width() - padding - filterGroupChevron - filterGroupGap - filterGroupClearSide),
                int((height() - filterGroupClearSide) / 2));
}

QSize FilterGroupHeader::sizeHint() const {
  return QSize(int(2 * padding + filterGroupIcon + filterGroupGap +
                   QFontMetricsF(filterGroupTitleFont()).horizontalAdvance(title_)),
               int(filterGroupHeaderHeight));
}

// Runs the callback on each reported state change, not just when the pointer enters or leaves, so
// it must tolerate repeated calls.
void FilterGroupHeader::controlStateChanged() {
  if (onHover) {
    onHover();
  }
  update();
}

void FilterGroupHeader::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isHovered()) {
    QPainterPath shape;
    shape.addRoundedRect(rect(), filterGroupRadius, filterGroupRadius);
    painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(filterGroupHoverFill), this));
  }
  double x = padding;
  ControlPaint::icon(painter,
                     QRectF(x, (height() - filterGroupIcon) / 2, filterGroupIcon, filterGroupIcon),
                     FilterGroups::icon(group_),
                     resolved(count_ < 1 ? Palette::textMuted : Palette::textPrimary, this), 2);
  x += filterGroupIcon + filterGroupGap;

  const QFont titleFont = filterGroupTitleFont();
  const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title_);
  painter.setFont(titleFont);
  painter.setPen(resolved(Palette::textPrimary, this));
  painter.drawText(QRectF(x, 0, titleWidth + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
  x += titleWidth + filterGroupGap;

  if (count_ >= 1) {
    const QString text = Format::num(count_);
    // The badge is at least as wide as it is high. Text 5 wide gives max(18, 17) = 18, a circle;
    // text 20 wide gives 32, a capsule.
    const double badgeWidth = std::max(
        filterGroupBadgeHeight, 2 * filterGroupBadgePadding +
                                    QFontMetricsF(filterGroupBadgeFont()).horizontalAdvance(text));
    const QRectF badge(x, (height() - filterGroupBadgeHeight) / 2, badgeWidth,
                       filterGroupBadgeHeight);
    QPainterPath capsule;
    capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, resolved(Palette::brandSoft, this));
    painter.setFont(filterGroupBadgeFont());
    painter.setPen(resolved(Palette::brandText, this));
    painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
  }

  QRectF chevron(width() - padding - filterGroupChevron, (height() - filterGroupChevron) / 2,
                 filterGroupChevron, filterGroupChevron);
  painter.save();
  // Moves the origin to the chevron's centre and back around the turn; rotating about the widget's
  // corner would swing the icon out of the row.
  painter.translate(chevron.center());
  painter.rotate(open_ ? 180 : 0);
  painter.translate(-chevron.center());
  ControlPaint::icon(painter, chevron, Icons::chevronDown.toString(),
                     resolved(Palette::textHint, this), 2);
  painter.restore();
}

FilterGroupClear::FilterGroupClear(QWidget *parent) : VtoControl(parent) {
  setFixedSize(int(filterGroupClearSide), int(filterGroupClearSide));
  setFocusRingRadius(filterGroupClearSide / 2);
  hide();
}

void FilterGroupClear::controlStateChanged() {
  update();
}

void FilterGroupClear::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 13-wide cross is centred in the 20-wide control, which leaves 3.5 on each side that still
  // takes presses.
  QRectF icon(0, 0, filterGroupClearIcon, filterGroupClearIcon);
  icon.moveCenter(QRectF(rect()).center());
  ControlPaint::icon(painter, icon, Icons::close.toString(), resolved(Palette::textHint, this), 2);
}

} // namespace vto
