/*
 * Draws a row of equal-height segments on a track, with a marker behind the picked one. The
 * constructor fixes the height, and the size hints and itemRects build on the same naturalWidth,
 * so a control that is not a block gets just the room its segments take. paintEvent asks itemRects
 * again on each paint, and takes the picked index and the marker's frame from ChoiceControl.
 * Changing a padding or gap therefore has to reach measuring, layout and painting together, which
 * is why they share the constants below.
 */
#include "design/controls/VtoSegmented.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/TextLine.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double trackPad = Tokens::Space::s1;
constexpr double segmentGap = Tokens::Space::s0_5;
constexpr double segmentPadX = Tokens::Space::s3;
constexpr double segmentHeight = Tokens::Size::controlMd;
constexpr double countGap = Tokens::Space::s1;
constexpr double trackRadius = Tokens::Radius::rxl;
constexpr double segmentMarkerRadius = Tokens::Radius::rlg;

} // namespace

VtoSegmented::VtoSegmented(const QList<Item> &items, const QVariant &selection, bool block,
                           QWidget *parent)
    : ChoiceControl(items, selection, parent), block_(block) {
  // Without block the width is held at sizeHint, because itemRects then lays segments out by
  // content and ignores the widget's width.
  setSizePolicy(block_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedHeight(int(segmentHeight + 2 * trackPad));
}

// A ready text wins as soon as it is set, even when it is empty. A number of 0 is still shown
// here, unlike in VtoPills.
std::optional<QString> VtoSegmented::countText(const Item &item) {
  if (item.countText) {
    return item.countText;
  }
  if (item.count) {
    return Format::num(*item.count);
  }
  return std::nullopt;
}

double VtoSegmented::naturalWidth(const Item &item) const {
  // Asked on every paint and layout pass, for the same few labels: measured once per font.
  double width = keptAdvance(itemFont(), item.label);
  if (const auto count = countText(item)) {
    width += countGap + TabularText::width(itemFont(), *count);
  }
  // Rounded up so a fraction of a pixel never cuts the text: with a padding of 12, a 40.3 wide
  // label gives 64.3, so 65.
  return std::ceil(width + 2 * segmentPadX);
}

QList<QRectF> VtoSegmented::itemRects() const {
  const QList<Item> all = items();
  QList<QRectF> rects;
  if (all.isEmpty()) {
    return rects;
  }
  // With a width of 308, a padding of 4, a gap of 2 and three segments, each share is (308 - 8 -
  // 4) / 3, about 98.7. The early return above keeps an empty list from dividing by zero.
  const double share =
      (width() - 2 * trackPad - segmentGap * double(all.size() - 1)) / double(all.size());
  double x = trackPad;
  for (const Item &item : all) {
    // In a very narrow control the paddings and gaps can exceed the width, so a negative share
    // becomes 0.
    const double w = block_ ? std::max(share, 0.0) : naturalWidth(item);
    rects.append(QRectF(x, trackPad, w, segmentHeight));
    x += w + segmentGap;
  }
  return rects;
}

QSize VtoSegmented::sizeHint() const {
  const QList<Item> all = items();
  double width = 2 * trackPad;
  double widest = 0;
  for (const Item &item : all) {
    width += naturalWidth(item);
    widest = std::max(widest, naturalWidth(item));
  }
  if (!all.isEmpty()) {
    width += segmentGap * double(all.size() - 1);
  }
  // Natural widths 50, 80 and 60 with a gap of 2 and a padding of 4 ask for 8 + 240 + 4 = 252,
  // which itemRects splits back into shares of 80.
  if (block_) {
    // Equal shares must still hold the widest segment.
    width = 2 * trackPad + widest * double(all.size()) +
            segmentGap * double(std::max<qsizetype>(0, all.size() - 1));
  }
  return QSize(int(std::ceil(width)), int(segmentHeight + 2 * trackPad));
}

QSize VtoSegmented::minimumSizeHint() const {
  return sizeHint();
}

void VtoSegmented::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = rect();
  ControlPaint::fill(painter, track, trackRadius, Palette::neutralSoft.resolved(scheme));
  ControlPaint::strokeInside(painter, track, trackRadius,
                             Palette::segmentTrackBorder.resolved(scheme));

  const QRectF marker = markerRect();
  if (!marker.isEmpty()) {
    vtoShadow(painter, marker, segmentMarkerRadius, Tokens::Shadow::sm, scheme);
    ControlPaint::fill(painter, marker, segmentMarkerRadius,
                       Palette::segmentActive.resolved(scheme));
    ControlPaint::strokeInside(painter, marker, segmentMarkerRadius,
                               Palette::segmentActiveBorder.resolved(scheme));
  }

  const QList<Item> all = items();
  const QList<QRectF> rects = itemRects();
  const int picked = selectedIndex();
  const QFont &font = itemFont();
  const QFontMetricsF fm(font);
  painter.setFont(font);
  for (int i = 0; i < all.size(); ++i) {
    const Item &item = all[i];
    const bool on = i == picked;
    const std::optional<QString> count = countText(item);
    const double labelWidth = keptAdvance(font, item.label);
    const double countWidth = count ? countGap + TabularText::width(font, *count) : 0;
    const QRectF area = rects[i].adjusted(segmentPadX, 0, -segmentPadX, 0);
    // The count keeps its room and the label gives way: a 60 wide label and a 20 wide count, gap
    // included, in an area of 70 leave the label 50.
    const double used = std::min(labelWidth + countWidth, area.width());
    double x = area.center().x() - used / 2;
    // The count is drawn from a baseline point, not a rectangle, so centring is done by hand:
    // ascent 12 and descent 4 around a centre of 20 put the baseline at 24.
    const double baseline = area.center().y() + (fm.ascent() - fm.descent()) / 2;
    painter.setPen(itemInk(on, scheme));
    keptLine(font, item.label)
        .draw(painter, QRectF(x, area.top(), std::max(0.0, used - countWidth), area.height()),
              item.label, font, Qt::AlignLeft | Qt::AlignVCenter);
    if (count) {
      // countWidth already includes the gap, so this steps over the label and then the gap.
      x += used - countWidth + countGap;
      painter.setPen((on ? Palette::textMuted : Palette::textHint).resolved(scheme));
      TabularText::draw(painter, QPointF(x, baseline), font, *count);
    }
  }
}

} // namespace vto
