/*
 * Draws a one-line notice as a tinted strip, with an icon and the message centred together. The
 * size hints and the painting measure the same message in the same font, so the width the hint
 * asks for is enough to show the text unshortened. Colours are looked up at each paint and none
 * are stored.
 */
#include "design/VtoOfflineBar.h"

#include "design/ControlPaint.h"
#include "design/Palette.h"
#include "design/ThemeEnvironment.h"
#include "design/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double minHeight = Tokens::Size::offlineBar;
constexpr double padX = Tokens::Space::s4;
constexpr double gap = Tokens::Space::s2;
constexpr double iconSide = Tokens::Size::iconSm;
constexpr double iconStroke = 1.75;

// Built on the first call and shared from then on, so measuring and painting cannot drift apart.
const QFont &barFont() {
  static const QFont font = [] {
    QFont f = VtoType::small();
    f.setWeight(QFont::Medium);
    return f;
  }();
  return font;
}

} // namespace

VtoOfflineBar::VtoOfflineBar(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(message());
}

QString VtoOfflineBar::message() {
  return QStringLiteral("You’re offline. Showing saved data.");
}

QSize VtoOfflineBar::sizeHint() const {
  const QFontMetricsF fm(barFont());
  // The sum mirrors the layout in `paintEvent`; change both together. Rounding up keeps a
  // fractional text width from triggering the ellipsis.
  const double width = 2 * padX + iconSide + gap + fm.horizontalAdvance(message());
  const double height = std::max(minHeight, std::max(iconSide, fm.height()));
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize VtoOfflineBar::minimumSizeHint() const {
  // Leaves room for the padding and icon alone; `textRoom` is then 0.
  return QSize(int(2 * padX + iconSide), sizeHint().height());
}

void VtoOfflineBar::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const QColor ink = Palette::textPrimary.resolved(scheme);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Palette::warningSoft.resolved(scheme));

  const QFontMetricsF fm(barFont());
  const QRectF area = QRectF(rect()).adjusted(padX, 0, -padX, 0);
  const double textRoom = std::max(0.0, area.width() - iconSide - gap);
  const double textWidth = std::min(fm.horizontalAdvance(message()), textRoom);
  // With a 16 px icon, a gap of 8 and text 200 wide around a centre of 300, the group starts at
  // 300 - 224 / 2 = 188.
  const double left = area.center().x() - (iconSide + gap + textWidth) / 2;
  ControlPaint::icon(painter, QRectF(left, area.center().y() - iconSide / 2, iconSide, iconSide),
                     QStringLiteral("wifi-off"), ink, iconStroke);
  painter.setFont(barFont());
  painter.setPen(ink);
  painter.drawText(QRectF(left + iconSide + gap, area.top(), textWidth + 1, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(message(), Qt::ElideRight, textRoom));
}

} // namespace vto
