/*
 * Paints one palette row from its two ends inwards: the icon box on the left, the return glyph and
 * key caps on the right, then the label and hint in the room between. The part of the label that
 * matches the query is found first, and the label is split there into runs of differing font and
 * colour. The runs are drawn one after another on a shared line, and the label's full width then
 * decides whether the hint still fits.
 */
#include "overlays/widgets/PaletteRow.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/CommandItem.h"
#include "overlays/widgets/KeyCap.h"

#include <QFontMetricsF>
#include <QPainter>

#include <vector>

namespace vto {

namespace {

constexpr double rowPadding = Tokens::Space::s2_5;
constexpr double spacing = Tokens::Space::s2_5;
constexpr double minSpace = Tokens::Space::s3;
constexpr double rowRadius = Tokens::Radius::rmd;
constexpr double iconBox = 26;
constexpr double iconBoxRadius = Tokens::Radius::rsm;
constexpr double iconSize = Tokens::Size::iconSm;
constexpr double iconStroke = 1.9;
constexpr double rowCapSpacing = 3;
constexpr double glyphSize = Tokens::Size::iconXs;
constexpr double glyphStroke = 2;

QFont labelFont() {
  return VtoType::inter(Tokens::Typography::small.size, QFont::Medium);
}
QFont markFont() {
  return VtoType::inter(Tokens::Typography::small.size, QFont::Bold);
}

// A piece of text in one font and colour.
struct Run {
  QString text;
  QFont font;
  QColor color;
};

double widthOf(const std::vector<Run> &runs) {
  double width = 0;
  for (const Run &run : runs) {
    width += QFontMetricsF(run.font).horizontalAdvance(run.text);
  }
  return width;
}

// Draws the runs on one line from `left`, vertically centred on `middle`, cutting the text
// with an ellipsis where it would pass `maxWidth`.
void drawRuns(QPainter &painter, double left, double middle, double maxWidth,
              const std::vector<Run> &runs) {
  double x = left;
  for (const Run &run : runs) {
    const QFontMetricsF metrics(run.font);
    // What is left for this run after the ones before it; it shrinks as `x` moves right.
    const double room = left + maxWidth - x;
    const double width = metrics.horizontalAdvance(run.text);
    const QString text =
        width > room ? metrics.elidedText(run.text, Qt::ElideRight, room) : run.text;
    painter.setFont(run.font);
    painter.setPen(run.color);
    // Text is placed by its baseline. With an ascent of 12 and a descent of 4 the baseline lies 4
    // below the middle, so the text reaches 8 to either side.
    painter.drawText(QPointF(x, middle + (metrics.ascent() - metrics.descent()) / 2), text);
    // Once a run is cut, the later ones are dropped, or they would be drawn after the ellipsis.
    if (width > room) {
      return;
    }
    x += width;
  }
}

} // namespace

std::optional<std::pair<qsizetype, qsizetype>> PaletteRow::highlightRange(const QString &label,
                                                                          const QString &query) {
  // Searched in the label itself: lower-casing a copy may change its length.
  const QString trimmed = query.trimmed();
  // A blank query marks nothing; without this, searching for an empty string would match at
  // position 0.
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  const qsizetype at = label.indexOf(trimmed, 0, Qt::CaseInsensitive);
  if (at < 0) {
    return std::nullopt;
  }
  // The length is the trimmed query's, capped at the end of the label. For the label "Send report"
  // and the query " REP " this gives position 5 and length 3.
  return std::pair{at, std::min(trimmed.size(), label.size() - at)};
}

void PaletteRow::paint(QPainter &painter, const QRectF &rect, ColorScheme scheme) const {
  // Paired with the `restore` at the end, so the caller's pen, font and render hints come back
  // unchanged.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (active) {
    ControlPaint::fill(painter, rect, rowRadius, Palette::rowHover.resolved(scheme));
  }
  const double middle = rect.center().y();

  // Icon box.
  const QRectF box(rect.left() + rowPadding, middle - iconBox / 2, iconBox, iconBox);
  ControlPaint::fill(painter, box, iconBoxRadius, Palette::surfaceCard.resolved(scheme));
  ControlPaint::strokeInside(painter, box, iconBoxRadius, Palette::borderSubtle.resolved(scheme));
  if (item.icon) {
    Icon(*item.icon, iconSize, iconStroke)
        .paint(painter, box,
               (active ? Palette::brandText : Palette::textSecondary).resolved(scheme));
  }

  // The return glyph keeps its place at the end, shown or not.
  const QRectF glyph(rect.right() - rowPadding - glyphSize, middle - glyphSize / 2, glyphSize,
                     glyphSize);
  if (active) {
    Icon(Icons::enter, glyphSize, glyphStroke)
        .paint(painter, glyph, Palette::textMuted.resolved(scheme));
  }

  // Key caps, right to left before the glyph.
  double end = glyph.left();
  if (item.shortcut && !item.shortcut->isEmpty()) {
    // The caps are measured before any is drawn, because the block ends at a fixed place on the
    // right while drawing runs from its left edge.
    double capsWidth = 0;
    for (const QString &text : *item.shortcut) {
      capsWidth += KeyCap(text).size().width();
    }
    // Gaps stand only between caps: three caps 20 wide take 60 plus two gaps of 3, so 66. The
    // check for an empty shortcut keeps the number of gaps from going below 0.
    capsWidth += rowCapSpacing * double(item.shortcut->size() - 1);
    double x = end - spacing - capsWidth;
    // Moves the right limit to the left edge of the caps, which narrows the room for label and
    // hint below.
    end = x;
    for (const QString &text : *item.shortcut) {
      const KeyCap cap(text);
      cap.paint(painter, QPointF(x, middle - cap.size().height() / 2), scheme);
      x += cap.size().width() + rowCapSpacing;
    }
  }

  // Label and hint share what is left before the flexible space.
  const double left = box.right() + spacing;
  // Held at 0 so that a row too narrow for its fixed parts doesn't give the text a negative width.
  const double room = std::max(0.0, end - spacing - minSpace - spacing - left);
  const QColor primary = Palette::textPrimary.resolved(scheme);
  std::vector<Run> label;
  if (const auto mark = highlightRange(item.label, query)) {
    const auto [at, length] = *mark;
    // Splits the label into the text before, inside and after the match. A match at either end
    // leaves an empty run, which takes no width.
    label.push_back({item.label.left(at), labelFont(), primary});
    label.push_back({item.label.mid(at, length), markFont(), Palette::brandText.resolved(scheme)});
    label.push_back({item.label.mid(at + length), labelFont(), primary});
  } else {
    label.push_back({item.label, labelFont(), primary});
  }
  drawRuns(painter, left, middle, room, label);
  // The width of the whole label, even where it was drawn cut. A cut label is therefore wider than
  // `room` and fails the test below, so no hint follows it.
  const double labelWidth = widthOf(label);
  if (item.hint && labelWidth + spacing < room) {
    const double hintLeft = left + labelWidth + spacing;
    // The hint gets just the rest of the room and is itself cut with an ellipsis if it is longer.
    drawRuns(painter, hintLeft, middle, room - labelWidth - spacing,
             {{*item.hint, VtoType::caption(), Palette::textMuted.resolved(scheme)}});
  }
  painter.restore();
}

} // namespace vto
