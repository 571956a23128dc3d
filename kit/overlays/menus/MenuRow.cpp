/*
 * Measures and draws one action row of a menu. idealWidth() adds up the parts that paint() later
 * lays out, so the two must change together. paint() narrows a free span from both ends: the
 * leading mark or icon moves `left`, the check and hint move `right`, and the label gets the rest.
 * The row holds its entry by reference, so the entry has to outlive it.
 */
#include "overlays/menus/MenuRow.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/FocusRing.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/TextWidth.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/images/WorkspaceMark.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vto {

namespace {

constexpr double radius = Tokens::Radius::rsm;
constexpr double spacerMin = Tokens::Space::s4;
constexpr double iconStroke = 1.9;
constexpr double iconOpacity = 0.8;
constexpr double checkStroke = 2.2;
constexpr double ringRadius = 9.5;
constexpr double ringWidth = 1.5;
constexpr double ringReach = 3.5;
constexpr double disabledOpacity = 0.45;

// The mark goes before the icon here as it does in paint(); a different order would reserve the
// wrong width for an entry that has both. Zero means there is no leading element.
double leadWidth(const VtoMenuItem &item) {
  if (item.mark) {
    return MenuRow::markSize;
  }
  return item.icon ? MenuRow::iconSize : 0;
}

double hintWidth(const VtoMenuItem &item) {
  return item.hint ? TextWidth::fitting(VtoType::caption(), *item.hint) : 0;
}

} // namespace

// In a row of exactly this width, paint() takes off the padding, lead, check and hint with their
// spacings, then the 16 and one more spacing, which leaves the measured label width.
double MenuRow::idealWidth(const VtoMenuItem &item) {
  // The row's parts, `spacing` apart: lead, label, a space of at least 16, hint, check.
  double width =
      2 * padding + TextWidth::fitting(VtoType::small(), item.label) + spacing + spacerMin;
  // Without a lead the spacing is left out too, so the label starts right at the padding.
  if (const double lead = leadWidth(item); lead > 0) {
    width += lead + spacing;
  }
  if (item.hint) {
    width += spacing + hintWidth(item);
  }
  if (item.checked) {
    width += spacing + iconSize;
  }
  return width;
}

void MenuRow::paint(QPainter &painter, const QRectF &rect, ColorScheme scheme,
                    RemoteImages &images) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (item.disabled) {
    // Multiplies instead of setting, so an opacity the caller already put on the painter still
    // counts. It comes before the fill, which is therefore dimmed as well.
    painter.setOpacity(painter.opacity() * disabledOpacity);
  }
  // `keyed` has an effect only on an active row; alone it draws nothing.
  if (active) {
    const ThemedColor fill = item.danger ? Palette::rowHoverDanger : Palette::rowHover;
    ControlPaint::fill(painter, rect, radius, fill.resolved(scheme));
    if (keyed) {
      // Out over the panel's padding and the neighbours' edges, which hold no ink.
      FocusRing::paint(painter, rect, radius, scheme);
    }
  }

  // Colours the icon and the label. The hint and the check have their own colours, so they look
  // the same in a destructive entry.
  const QColor ink = (item.danger ? Palette::danger : Palette::textPrimary).resolved(scheme);
  const double middle = rect.center().y();
  double left = rect.left() + padding;
  double right = rect.right() - padding;

  // Leading element: the mark wins over the icon.
  if (item.mark) {
    const QRectF mark(left, middle - markSize / 2, markSize, markSize);
    // A missing logo and one that `images` cannot deliver both end as a null image, and the
    // initial is drawn instead. The image is asked for again on every paint, so a later repaint
    // can show the logo.
    const QImage logo = item.mark->logo ? images.image(*item.mark->logo) : QImage();
    if (!logo.isNull()) {
      WorkspaceMark::paintLogo(painter, mark, logo);
    } else {
      WorkspaceMark::paintInitial(painter, mark, item.mark->name, scheme);
    }
    if (item.mark->current) {
      // The ring box is 20 + 2 * 3.5 = 27 wide. It reaches into the padding and spacing around the
      // mark and is not part of idealWidth().
      const QRectF ring = mark.adjusted(-ringReach, -ringReach, ringReach, ringReach);
      ControlPaint::strokeInside(painter, ring, ringRadius, Palette::action.resolved(scheme),
                                 ringWidth);
    }
    left += markSize + spacing;
  } else if (item.icon) {
    painter.save();
    // Multiplied with the row's opacity: the icon of a disabled entry is drawn at 0.45 * 0.8 =
    // 0.36 of the caller's. The inner save and restore keep this from the label.
    painter.setOpacity(painter.opacity() * iconOpacity);
    Icon(*item.icon, iconSize, iconStroke)
        .paint(painter, QRectF(left, middle - iconSize / 2, iconSize, iconSize), ink);
    painter.restore();
    left += iconSize + spacing;
  }

  // Trailing elements, from the right edge inwards.
  if (item.checked) {
    Icon(Icons::check, iconSize, checkStroke)
        .paint(painter, QRectF(right - iconSize, middle - iconSize / 2, iconSize, iconSize),
               Palette::brand.resolved(scheme));
    right -= iconSize + spacing;
  }
  if (item.hint) {
    // The hint is placed before the label and so has first claim on a narrow row. It is elided
    // only when it exceeds the whole remaining span, while the label may shrink to nothing.
    const QFontMetricsF metrics(VtoType::caption());
    const double width =
        std::min(metrics.horizontalAdvance(*item.hint), std::max(0.0, right - left));
    painter.setFont(VtoType::caption());
    painter.setPen(Palette::textHint.resolved(scheme));
    painter.drawText(QRectF(right - width, rect.top(), width, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(*item.hint, Qt::ElideRight, width));
    right -= width + spacing;
  }

  // The label takes what is left before the space of at least 16 and its spacing.
  const double labelWidth = std::max(0.0, right - spacerMin - spacing - left);
  const QFontMetricsF metrics(VtoType::small());
  painter.setFont(VtoType::small());
  painter.setPen(ink);
  // Qt draws "&" as typed because Qt::TextShowMnemonic is not among the flags.
  painter.drawText(QRectF(left, rect.top(), labelWidth, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(item.label, Qt::ElideRight, labelWidth));
  painter.restore();
}

} // namespace vto
