#include "tables/table/TablePainters.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "tables/table/TableMetrics.h"

#include <QPainter>

#include <algorithm>

namespace vto {

namespace {

constexpr double iconSize = Tokens::Size::iconXs;
constexpr double iconStroke = 2;
constexpr double iconGap = Tokens::Space::s1;
constexpr double fadedIcon = 0.45;
constexpr double skeletonHeight = Tokens::Size::skeletonLine;
constexpr double skeletonRadius = Tokens::Radius::rsm;
constexpr double barHeight = 10;
constexpr double barRadius = Tokens::Radius::rsm;
constexpr double barOpacity = 0.07;

VtoTextStyle labelStyle(const ThemedColor &color) {
  return vtoText(Tokens::Typography::label, color);
}

// A bar `fraction` of the cell wide, aligned as its column is, centred vertically.
QRectF barRect(const QRectF &cell, double fraction, double height, ColumnAlign align) {
  // A share above 1 fills the cell and a negative one gives no bar. In a cell 200 wide, a share of
  // 0.6 gives 120, starting 80 in for an `end` column.
  const double width = cell.width() * std::clamp(fraction, 0.0, 1.0);
  const double x = align == ColumnAlign::end ? cell.right() - width : cell.left();
  return QRectF(x, cell.center().y() - height / 2, width, height);
}

} // namespace

double SortHeader::naturalWidth() const {
  // The muted style serves for every state: a strong title differs only in colour, so hovering or
  // sorting does not change the width.
  return labelStyle(Palette::textMuted).measure(title).width() + iconGap + iconSize;
}

QRectF SortHeader::labelRect(const QRectF &cell) const {
  const double width = std::min(cell.width(), naturalWidth());
  const double x = end ? cell.right() - width : cell.left();
  return QRectF(x, cell.top(), width, cell.height());
}

void SortHeader::paint(QPainter &painter, const QRectF &cell, ColorScheme scheme) const {
  const bool strong = hovered || ascending.has_value();
  const VtoTextStyle style = labelStyle(strong ? Palette::textPrimary : Palette::textMuted);
  const QRectF label = labelRect(cell);
  // The title gives way to the arrow in a narrow cell; the floor keeps its width from going
  // negative when even arrow and gap do not fit.
  const double textWidth = std::max(0.0, label.width() - iconGap - iconSize);
  const QRectF icon(end ? label.left() : label.right() - iconSize,
                    label.center().y() - iconSize / 2, iconSize, iconSize);
  const QRectF text(end ? icon.right() + iconGap : label.left(), label.top(), textWidth,
                    label.height());
  // Left alignment suits `end` columns too, since the rectangle itself has already been placed on
  // the right.
  style.draw(painter, text, title, scheme, Qt::AlignLeft | Qt::AlignVCenter);
  const QString name = !ascending   ? QString(Icons::chevronsUpDown)
                       : *ascending ? QString(Icons::arrowUp)
                                    : QString(Icons::arrowDown);
  const QColor color = (strong ? Palette::textPrimary : Palette::textMuted).resolved(scheme);
  painter.save();
  // Multiplied into the current opacity rather than replacing it: under a painter at 0.5, an idle
  // arrow is drawn at 0.225.
  painter.setOpacity(painter.opacity() * (strong ? 1.0 : fadedIcon));
  painter.setRenderHint(QPainter::Antialiasing);
  Icon(name, iconSize, iconStroke).paint(painter, icon, color);
  painter.restore();
}

// `index` must not be negative. With widths 100 and 80, column 1 starts at 100 plus the inset; an
// index past the last column gives zero width after all the columns.
QRectF ColumnStrip::cellRect(int index, const QRectF &row) const {
  double x = row.left();
  for (int i = 0; i < index && i < int(widths.size()); ++i) {
    x += widths[size_t(i)];
  }
  const double width = index < int(widths.size()) ? widths[size_t(index)] : 0;
  return QRectF(x + TableMetrics::cellInset, row.top(),
                std::max(0.0, width - 2 * TableMetrics::cellInset), row.height());
}

QRectF ColumnStrip::titleRect(int index, const QRectF &row) const {
  QRectF rect = cellRect(index, row);
  const double width = index < int(widths.size()) ? widths[size_t(index)] : 0;
  // Without this, a collapsed or absent column would gain a title area from the reach alone.
  if (width <= 0) {
    return rect;
  }
  const double reach = TableMetrics::cellInset - TableMetrics::titleGap;
  // A column without an entry in `aligns` counts as not `end`, so its title reaches to the right.
  const bool end = index < int(aligns.size()) && aligns[size_t(index)] == ColumnAlign::end;
  return end ? rect.adjusted(-reach, 0, 0, 0) : rect.adjusted(0, 0, reach, 0);
}

namespace TablePainters {

void headerBackground(QPainter &painter, const QRectF &row, ColorScheme scheme) {
  painter.fillRect(row, Palette::surfaceAlt.resolved(scheme));
  // Drawn after the fill, which would otherwise cover it.
  hairline(painter, row, Palette::borderDefault.resolved(scheme), Edge::bottom);
}

// A table's titles are the same few words each time it is made: each is measured and shaped
// once per font, not once per table.
double titleWidth(const QString &title) {
  // Must use the same style as `headerTitle`, or the measured width would not match the drawn
  // title.
  return title.isEmpty() ? 0 : keptAdvance(labelStyle(Palette::textMuted).font(), title);
}

void headerTitle(QPainter &painter, const QRectF &cell, const QString &title, ColumnAlign align,
                 ColorScheme scheme) {
  labelStyle(Palette::textMuted)
      .drawKept(painter, cell, title, scheme,
                (align == ColumnAlign::end ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void skeletonRow(QPainter &painter, const QRectF &row, const ColumnStrip &strip, ColorScheme scheme,
                 std::optional<double> shimmerNow) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < int(strip.widths.size()); ++i) {
    // `skeletons` and `aligns` are read without a bounds check, so each needs at least as many
    // entries as `widths`.
    const QRectF bar = barRect(strip.cellRect(i, row), strip.skeletons[size_t(i)], skeletonHeight,
                               strip.aligns[size_t(i)]);
    if (bar.width() <= 0) {
      continue;
    }
    const QPainterPath shape = ControlPaint::roundedRect(bar, skeletonRadius);
    painter.fillPath(shape, Palette::skeletonBase.resolved(scheme));
    if (shimmerNow) {
      // Each bar passes the same row and time, giving the highlight one common reference instead
      // of one per bar.
      ControlPaint::shimmer(painter, shape, row, Tokens::Color::skeletonShine.resolved(scheme),
                            *shimmerNow);
    }
  }
  painter.restore();
  // Comes after the restore, so the line is drawn with the caller's render hints, not the
  // antialiasing set for the bars.
  hairline(painter, row, Palette::borderSubtle.resolved(scheme), Edge::bottom);
}

void placeholderRow(QPainter &painter, const QRectF &row, const ColumnStrip &strip,
                    ColorScheme scheme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Resolved once before the loop, as the bars share one colour.
  const QColor fill = Palette::textPrimary.withOpacity(barOpacity).resolved(scheme);
  for (int i = 0; i < int(strip.widths.size()); ++i) {
    const QRectF bar = barRect(strip.cellRect(i, row), strip.skeletons[size_t(i)], barHeight,
                               strip.aligns[size_t(i)]);
    if (bar.width() > 0) {
      ControlPaint::fill(painter, bar, barRadius, fill);
    }
  }
  painter.restore();
  hairline(painter, row, Palette::borderSubtle.resolved(scheme), Edge::bottom);
}

} // namespace TablePainters

} // namespace vto
