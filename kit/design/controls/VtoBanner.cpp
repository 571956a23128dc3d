/*
 * Paints an icon beside a wrapping text on a tinted box and reports the height that the text needs
 * at a given width. The measuring and the painting both get the text's width from textWidth, so
 * the lines wrap when drawn as they did when measured. The tone picks the icon and colours but has
 * no effect on size, so changing it only repaints, while new text also asks for a new layout.
 */
#include "design/controls/VtoBanner.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double bannerPadding = Tokens::Space::s3;
constexpr double gap = Tokens::Space::s2;
constexpr double bannerRadius = Tokens::Radius::rmd;
constexpr double iconSide = Tokens::Size::iconSm;
constexpr double iconStroke = 1.75;
// The icon sits on the first line's baseline, moved this much down.
constexpr double iconDrop = Tokens::Space::s0_5;

const VtoTextStyle &bannerText() {
  // Built on the first call and then shared by all banners; its colour stays themed and is
  // resolved by the scheme passed to each draw.
  static const VtoTextStyle style = vtoText(Tokens::Typography::small, Palette::textPrimary);
  return style;
}

struct ToneLook {
  ThemedColor ink;
  ThemedColor tint;
};

// Danger breaks out to the final return, which also gives any value outside the enum a look.
// Having no default label lets compilers that check switches report a tone added later.
ToneLook look(VtoBanner::Tone tone) {
  switch (tone) {
  case VtoBanner::Tone::info:
    return {Palette::info, Palette::infoSoft};
  case VtoBanner::Tone::warning:
    return {Palette::warning, Palette::warningSoft};
  case VtoBanner::Tone::danger:
    break;
  }
  return {Palette::danger, Palette::dangerSoft};
}

} // namespace

VtoBanner::VtoBanner(Tone tone, const QString &text, QWidget *parent)
    : QWidget(parent), tone_(tone), text_(text) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(text_);
}

QString VtoBanner::iconKey(Tone tone) {
  switch (tone) {
  case Tone::info:
    return QStringLiteral("info");
  case Tone::warning:
    return QStringLiteral("triangle-alert");
  case Tone::danger:
    break;
  }
  return QStringLiteral("circle-alert");
}

void VtoBanner::setTone(Tone tone) {
  if (tone_ != tone) {
    tone_ = tone;
    update();
  }
}

void VtoBanner::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

// What is left after the padding on both sides, the icon and the gap. It stops at 0, since a
// layout may ask about widths smaller than those parts.
double VtoBanner::textWidth(double width) const {
  return std::max(0.0, width - 2 * bannerPadding - iconSide - gap);
}

int VtoBanner::heightForWidth(int width) const {
  const double text = bannerText().measure(text_, textWidth(width)).height();
  // The icon sets the lowest height, so empty or very short text still leaves it fully inside the
  // padding.
  return int(std::ceil(2 * bannerPadding + std::max(text, iconSide)));
}

QSize VtoBanner::sizeHint() const {
  const double one = bannerText().measure(text_).width();
  // The sum mirrors textWidth, and rounding up means the text gets at least its one-line width
  // back, so the preferred size is that of an unwrapped banner.
  const int width = int(std::ceil(2 * bannerPadding + iconSide + gap + one));
  return QSize(width, heightForWidth(width));
}

// The width has no room for text and the height is that of the icon alone; the height for wrapped
// lines comes from heightForWidth.
QSize VtoBanner::minimumSizeHint() const {
  const int width = int(2 * bannerPadding + iconSide + gap);
  return QSize(width, int(2 * bannerPadding + iconSide));
}

void VtoBanner::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const ToneLook colors = look(tone_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect(), bannerRadius, colors.tint.resolved(scheme));

  // The baseline is found from the top padding and the font's ascent: 12 of padding and an ascent
  // of 11 put it at 23, and the icon's bottom edge at 23 + iconDrop.
  const double baseline = bannerPadding + QFontMetricsF(bannerText().font()).ascent();
  ControlPaint::icon(painter,
                     QRectF(bannerPadding, baseline - iconSide + iconDrop, iconSide, iconSide),
                     iconKey(tone_), colors.ink.resolved(scheme), iconStroke);
  const double left = bannerPadding + iconSide + gap;
  bannerText().draw(painter,
                    QRectF(left, bannerPadding, textWidth(width()), height() - 2 * bannerPadding),
                    text_, scheme, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

} // namespace vto
