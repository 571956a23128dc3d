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
  if (all.isEmpty()) {
    return rects;
  }
  const double h = pillHeight();
  if (hugs_) {
    double total = huggingGap * double(all.size() - 1);
    for (const Item &item : all) {
      total += std::ceil(contentWidth(item) + 2 * huggingPadX);
    }
    double x = std::max(0.0, (width() - total) / 2);
    for (const Item &item : all) {
      const double w = std::ceil(contentWidth(item) + 2 * huggingPadX);
      rects.append(QRectF(x, 0, w, h));
      x += w + huggingGap;
    }
    return rects;
  }
  const double share = double(width()) / double(all.size());
  for (int i = 0; i < all.size(); ++i) {
    rects.append(QRectF(share * i, 0, share, h));
  }
  return rects;
}

QSize VtoPills::sizeHint() const {
  const QList<Item> all = items();
  double width = 0;
  if (hugs_) {
    for (const Item &item : all) {
      width += std::ceil(contentWidth(item) + 2 * huggingPadX);
    }
    width += huggingGap * double(std::max<qsizetype>(0, all.size() - 1));
  } else {
    double widest = 0;
    for (const Item &item : all) {
      widest = std::max(widest, contentWidth(item));
    }
    width = widest * double(all.size());
  }
  return QSize(int(std::ceil(width)), int(std::ceil(pillHeight())));
}

QSize VtoPills::minimumSizeHint() const {
  return sizeHint();
}

void VtoPills::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const QRectF marker = markerRect();
  if (!marker.isEmpty()) {
    ControlPaint::fill(painter, marker, markerRadius,
                       Palette::textPrimary.withOpacity(markerOpacity).resolved(scheme));
  }

  const QList<Item> all = items();
  const QList<QRectF> rects = itemRects();
  const int picked = selectedIndex();
  const QFontMetricsF fm(itemFont());
  const double spacing = hugs_ ? huggingSpacing : sharingSpacing;
  painter.setFont(itemFont());
  for (int i = 0; i < all.size(); ++i) {
    const Item &item = all[i];
    const QColor ink = itemInk(i == picked, scheme);
    const QRectF area = rects[i];
    double x = area.center().x() - std::min(contentWidth(item), area.width()) / 2;
    if (item.icon) {
      ControlPaint::icon(
          painter, QRectF(x, area.center().y() - pillsIconSide / 2, pillsIconSide, pillsIconSide),
          *item.icon, ink, pillsIconStroke);
      x += pillsIconSide + spacing;
    }
    const std::optional<QString> count = countText(item);
    const double countWidth = count ? spacing + TabularText::width(itemFont(), *count) : 0;
    const double labelRoom = std::max(0.0, area.right() - x - countWidth);
    const double labelWidth = std::min(fm.horizontalAdvance(item.label), labelRoom);
    painter.setPen(ink);
    painter.drawText(QRectF(x, area.top(), labelWidth + 1, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fm.elidedText(item.label, Qt::ElideRight, labelRoom));
    if (count) {
      x += labelWidth + spacing;
      painter.setPen(Palette::textHint.resolved(scheme));
      TabularText::draw(painter, QPointF(x, area.center().y() + (fm.ascent() - fm.descent()) / 2),
                        itemFont(), *count);
    }
  }
}

} // namespace vto
