/*
 * Lays out and paints a row of choices in one of two ways: hugging pills take their content's
 * width plus padding, with gaps between them, while sharing pills divide the width of the row.
 * `contentWidth` is the measure behind the size hints and `itemRects`. `drawn` then places the
 * label and count inside each rectangle, and `paintEvent` finds the icon's place from the label.
 * The icon side and spacings therefore have to agree in all of these.
 */
#include "design/controls/VtoPills.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double huggingGap = Tokens::Space::s0_5;
constexpr double huggingSpacing = 7;
constexpr double sharingSpacing = Tokens::Space::s1;
constexpr double huggingPadX = Tokens::Space::s3;
constexpr double huggingHeight = Tokens::Size::controlMd;
constexpr double sharingPadY = Tokens::Space::s2;
constexpr double pillsIconSide = 15;
constexpr double pillsIconStroke = 2;
constexpr double markerRadius = Tokens::Radius::rlg;
constexpr double markerOpacity = 0.08;

} // namespace

VtoPills::VtoPills(const QList<Item> &items, const QVariant &selection, bool hugs, QWidget *parent)
    : ChoiceControl(items, selection, parent), hugs_(hugs) {
  setSizePolicy(hugs_ ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(pillHeight())));
}

std::optional<QString> VtoPills::countText(const Item &item) {
  // A missing, zero or negative count gives no text, so the pill neither reserves room for it nor
  // draws it.
  if (item.count && *item.count >= 1) {
    return Format::num(*item.count);
  }
  return std::nullopt;
}

double VtoPills::pillHeight() const {
  return hugs_ ? huggingHeight : QFontMetricsF(itemFont()).height() + 2 * sharingPadY;
}

double VtoPills::contentWidth(const Item &item) const {
  const double spacing = hugs_ ? huggingSpacing : sharingSpacing;
  // The icon and the count each bring their own spacing. In a hugging pill a label 40 wide with an
  // icon and a count 10 wide takes 40 + (15 + 7) + (7 + 10) = 79.
  double width = QFontMetricsF(itemFont()).horizontalAdvance(item.label);
  if (item.icon) {
    width += pillsIconSide + spacing;
  }
  if (const auto count = countText(item)) {
    width += spacing + TabularText::width(itemFont(), *count);
  }
  return width;
}

QList<QRectF> VtoPills::itemRects() const {
  const QList<Item> all = items();
  QList<QRectF> rects;
  // Leaving here also keeps `sharedWidths` from dividing by zero items.
  if (all.isEmpty()) {
    return rects;
  }
  const double h = pillHeight();
  if (hugs_) {
    double total = huggingGap * double(all.size() - 1);
    for (const Item &item : all) {
      // Each width is rounded up before it is added, just as in the loop below and in `sizeHint`,
      // so the total is exactly what the placed pills take.
      total += std::ceil(contentWidth(item) + 2 * huggingPadX);
    }
    // Spare room is split between both sides: a total of 260 in a row of 300 starts at 20. A row
    // too narrow starts at 0 and runs over on the right only.
    double x = std::max(0.0, (width() - total) / 2);
    for (const Item &item : all) {
      const double w = std::ceil(contentWidth(item) + 2 * huggingPadX);
      rects.append(QRectF(x, 0, w, h));
      x += w + huggingGap;
    }
    return rects;
  }
  const QList<double> widths = sharedWidths(all);
  // The widths add up to the row's own unless the contents are too wide for it. Contents of 240 in
  // a row of 200 put the first pill at -20.
  double total = 0;
  for (const double w : widths) {
    total += w;
  }
  // Content wider than the whole row overflows it on both sides, as a centred row does.
  double x = std::min(0.0, (width() - total) / 2);
  for (const double w : widths) {
    rects.append(QRectF(x, 0, w, h));
    x += w;
  }
  return rects;
}

// Equal shares are used only if every content fits in one. In a row of 300 with contents of 40, 50
// and 120 the share of 100 is too small for the third, so the spare (300 - 210) / 3 = 30 goes to
// each: 70, 80 and 150.
QList<double> VtoPills::sharedWidths(const QList<Item> &all) const {
  const double share = double(width()) / double(all.size());
  QList<double> own;
  double total = 0;
  bool cut = false;
  for (const Item &item : all) {
    own.append(contentWidth(item));
    total += own.last();
    cut = cut || own.last() > share;
  }
  if (!cut) {
    return QList<double>(all.size(), share);
  }
  // An equal share would cut a pill: each keeps its own content's width and takes an equal
  // part of what is left, so that neighbouring contents stay apart.
  const double spare = std::max(0.0, double(width()) - total) / double(all.size());
  // With no room to spare this adds 0, and the pills keep their contents' widths even past the
  // row's edges.
  for (double &w : own) {
    w += spare;
  }
  return own;
}

QSize VtoPills::sizeHint() const {
  const QList<Item> all = items();
  double width = 0;
  if (hugs_) {
    for (const Item &item : all) {
      width += std::ceil(contentWidth(item) + 2 * huggingPadX);
    }
    // The floor matters for an empty list, which would otherwise count -1 gaps.
    width += huggingGap * double(std::max<qsizetype>(0, all.size() - 1));
  } else {
    double widest = 0;
    for (const Item &item : all) {
      widest = std::max(widest, contentWidth(item));
    }
    // As each pill gets an equal share, the widest content sets the width for all of them.
    width = widest * double(all.size());
  }
  return QSize(int(std::ceil(width)), int(std::ceil(pillHeight())));
}

QSize VtoPills::minimumSizeHint() const {
  // Hugging pills do not shrink, so their natural size is also their least.
  if (hugs_) {
    return sizeHint();
  }
  // Sharing pills need only room for each one's own content.
  double width = 0;
  for (const Item &item : items()) {
    width += contentWidth(item);
  }
  return QSize(int(std::ceil(width)), int(std::ceil(pillHeight())));
}

QList<VtoPills::Drawn> VtoPills::drawn() const {
  const QList<Item> all = items();
  const QList<QRectF> rects = itemRects();
  const QFontMetricsF fm(itemFont());
  const double spacing = hugs_ ? huggingSpacing : sharingSpacing;
  QList<Drawn> out;
  for (qsizetype i = 0; i < all.size(); ++i) {
    const Item &item = all[i];
    const QRectF area = rects[i];
    // Icon, label and count are centred as one group: `x` starts at its left edge and moves past
    // the icon to where the label begins.
    double x = area.center().x() - contentWidth(item) / 2;
    if (item.icon) {
      x += pillsIconSide + spacing;
    }
    Drawn parts;
    parts.pill = area;
    parts.label = QRectF(x, area.top(), fm.horizontalAdvance(item.label), area.height());
    // Left unset when there is no count text, which is what `paintEvent` tests before it draws
    // one.
    if (const auto count = countText(item)) {
      parts.count = QRectF(parts.label.right() + spacing, area.top(),
                           TabularText::width(itemFont(), *count), area.height());
    }
    out.append(parts);
  }
  return out;
}

void VtoPills::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  // Painted first so that the icons and labels lie on top of it.
  const QRectF marker = markerRect();
  if (!marker.isEmpty()) {
    ControlPaint::fill(painter, marker, markerRadius,
                       Palette::textPrimary.withOpacity(markerOpacity).resolved(scheme));
  }

  const QList<Item> all = items();
  const QList<Drawn> parts = drawn();
  const int picked = selectedIndex();
  const QFontMetricsF fm(itemFont());
  painter.setFont(itemFont());
  for (qsizetype i = 0; i < all.size(); ++i) {
    const Item &item = all[i];
    const Drawn &part = parts[i];
    const QColor ink = itemInk(i == picked, scheme);
    if (item.icon) {
      // `Drawn` holds no place for the icon, so it is found by going back from the label by the
      // same spacing and side that `drawn` added.
      const double spacing = hugs_ ? huggingSpacing : sharingSpacing;
      ControlPaint::icon(painter,
                         QRectF(part.label.left() - spacing - pillsIconSide,
                                part.label.center().y() - pillsIconSide / 2, pillsIconSide,
                                pillsIconSide),
                         *item.icon, ink, pillsIconStroke);
    }
    painter.setPen(ink);
    // The pixel of slack keeps a rounding difference from cutting the last letter.
    painter.drawText(part.label.adjusted(0, 0, 1, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.label);
    if (part.count) {
      painter.setPen(Palette::textHint.resolved(scheme));
      // The point is on the baseline that centres the line: an ascent of 12 and a descent of 4 put
      // it 4 below the middle. `countText` has a value here, since `part.count` is set only when
      // it does.
      TabularText::draw(
          painter,
          QPointF(part.count->left(), part.count->center().y() + (fm.ascent() - fm.descent()) / 2),
          itemFont(), *countText(item));
    }
  }
}

} // namespace vto
