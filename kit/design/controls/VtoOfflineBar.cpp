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
constexpr double padX = Tokens::Space::s4;
constexpr double gap = Tokens::Space::s2;
constexpr double iconSide = Tokens::Size::iconSm;
constexpr double iconStroke = 1.75;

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
  const double room = std::max(1.0, width - 2 * padX - iconSide - gap);
  return QFontMetricsF(barFont())
      .boundingRect(QRectF(0, 0, room, 1e6), Qt::AlignLeft | Qt::TextWordWrap, message())
      .size();
}

int VtoOfflineBar::heightForWidth(int width) const {
  const double text = textSize(width).height();
  return int(std::ceil(std::max(minHeight, std::max(iconSide, text))));
}

QSize VtoOfflineBar::sizeHint() const {
  const QFontMetricsF fm(barFont());
  const double width = 2 * padX + iconSide + gap + fm.horizontalAdvance(message());
  const int w = int(std::ceil(width));
  return QSize(w, heightForWidth(w));
}

QSize VtoOfflineBar::minimumSizeHint() const {
  return QSize(int(2 * padX + iconSide), int(minHeight));
}

void VtoOfflineBar::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const QColor ink = Palette::textPrimary.resolved(scheme);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Palette::warningSoft.resolved(scheme));

  const QRectF area = QRectF(rect()).adjusted(padX, 0, -padX, 0);
  const QSizeF text = textSize(width());
  const double left = area.center().x() - (iconSide + gap + text.width()) / 2;
  ControlPaint::icon(painter, QRectF(left, area.center().y() - iconSide / 2, iconSide, iconSide),
                     QStringLiteral("wifi-off"), ink, iconStroke);
  painter.setFont(barFont());
  painter.setPen(ink);
  painter.drawText(QRectF(left + iconSide + gap, area.top(), text.width() + 1, area.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, message());
}

} // namespace vto
