/*
 * Measures and paints an icon and a wrapping message, centred as one group, at whatever width the
 * bar is given. `textSize` is the shared measure: `heightForWidth` makes a height of it and
 * `paintEvent` a position. Both count on the same font, insets, icon side and gap, so a change to
 * one of these must reach the measuring and the painting alike.
 */
#include "design/controls/VtoOfflineBar.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double minHeight = Tokens::Size::offlineBar;
constexpr double barPadX = Tokens::Space::s4;
constexpr double barGap = Tokens::Space::s2;
constexpr double barIconSide = Tokens::Size::iconSm;
constexpr double barIconStroke = 1.75;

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
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(message());
}

QString VtoOfflineBar::message() {
  return QStringLiteral("You’re offline. Showing saved data.");
}

QSizeF VtoOfflineBar::textSize(double width) const {
  // What the two insets, the icon and the gap leave for the text. The floor of 1 keeps the width
  // positive in a bar narrower than those parts.
  const double room = std::max(1.0, width - 2 * barPadX - barIconSide - barGap);
  // The huge height puts no limit on the lines, so the result is the height of the whole wrapped
  // message.
  return QFontMetricsF(barFont())
      .boundingRect(QRectF(0, 0, room, 1e6), Qt::AlignLeft | Qt::TextWordWrap, message())
      .size();
}

int VtoOfflineBar::heightForWidth(int width) const {
  const double text = textSize(width).height();
  // The tallest part wins and is rounded up so no fraction of a line is lost: with a least height
  // of 36, text 17 high gives 36 and text 40.2 high gives 41.
  return int(std::ceil(std::max(minHeight, std::max(barIconSide, text))));
}

QSize VtoOfflineBar::sizeHint() const {
  const QFontMetricsF fm(barFont());
  const double width = 2 * barPadX + barIconSide + barGap + fm.horizontalAdvance(message());
  // Rounded up so the message still has its full one-line width when the height is asked for.
  const int w = int(std::ceil(width));
  return QSize(w, heightForWidth(w));
}

QSize VtoOfflineBar::minimumSizeHint() const {
  return QSize(int(2 * barPadX + barIconSide), int(minHeight));
}

void VtoOfflineBar::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const QColor ink = Palette::textPrimary.resolved(scheme);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Palette::warningSoft.resolved(scheme));

  const QRectF area = QRectF(rect()).adjusted(barPadX, 0, -barPadX, 0);
  const QSizeF text = textSize(width());
  // Uses the wrapped text's real width, not the room it had, so the icon stays beside the words.
  const double left = area.center().x() - (barIconSide + barGap + text.width()) / 2;
  ControlPaint::icon(painter,
                     QRectF(left, area.center().y() - barIconSide / 2, barIconSide, barIconSide),
                     QStringLiteral("wifi-off"), ink, barIconStroke);
  painter.setFont(barFont());
  painter.setPen(ink);
  // The extra pixel keeps a rounding difference from wrapping a line that fitted when measured.
  painter.drawText(QRectF(left + barIconSide + barGap, area.top(), text.width() + 1, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, message());
}

} // namespace vto
