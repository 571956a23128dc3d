/*
 * Draws a capsule-shaped tag that blends between an off and an on look. setOn() switches the state
 * at once and starts the animation of look_. While that value is on its way, paintEvent() draws
 * the chip directly; once it has arrived, the drawing is kept in a pixmap and reused until
 * something it depends on changes.
 */
#include "campaigns/settings/TagChip.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double chipHeight = 26;
constexpr double chipPadding = Tokens::Space::s2_5;
constexpr double chipGap = Tokens::Space::s1;
constexpr double checkSize = 12;
constexpr double checkStroke = 2.5;
constexpr double offFillOpacity = 0.04;
constexpr double onBorderOpacity = 0.35;

// Shared by the width measurement and the painting, so the chip is sized for the font it is drawn
// in.
const QFont &chipFont() {
  static const QFont font = [] {
    QFont f = VtoType::small();
    f.setWeight(QFont::Medium);
    return f;
  }();
  return font;
}

} // namespace

// look_ starts at its end value, so a new chip appears settled instead of animating in.
TagChip::TagChip(const QString &text, bool on, QWidget *parent)
    : VtoControl(parent), text_(text),
      textWidth_(QFontMetricsF(chipFont()).horizontalAdvance(text)), on_(on), look_(on ? 1 : 0) {
  look_.setOwner(this);
  setAccessibleName(text_);
  // A click leaves the state alone; it changes through setOn().
  setCheckable(false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  applyPointer(this, VtoCursor::link);
}

void TagChip::setOn(bool on) {
  if (on_ == on) {
    return;
  }
  on_ = on;
  look_.animateTo(on ? 1 : 0, Motion::standard);
  // The size hint depends on on_, because the tick needs room, so the layout has to ask again.
  updateGeometry();
  update();
}

QSize TagChip::sizeHint() const {
  double width = textWidth_ + 2 * chipPadding;
  if (on_) {
    width += checkSize + chipGap;
  }
  // Rounded up, so a width of 41.2 becomes 42 and the text is not cut short.
  return QSize(int(std::ceil(width)), int(chipHeight));
}

void TagChip::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  const double target = on_ ? 1 : 0;
  if (look_.value() != target) {
    paintChip(painter, scheme);
    return;
  }
  const double ratio = devicePixelRatioF();
  // Lists what the settled drawing depends on. Anything else that can change the look has to join
  // the key, or an outdated pixmap would stay on screen.
  const QString key = QStringLiteral("%1 %2 %3 %4x%5 %6")
                          .arg(on_)
                          .arg(int(scheme))
                          .arg(isEnabled())
                          .arg(width())
                          .arg(height())
                          .arg(ratio);
  if (key != cacheKey_) {
    // The pixmap is sized in device pixels: at a ratio of 2, a chip of 60 by 26 gets 120 by 52.
    // Setting the ratio lets paintChip() go on using the widget's coordinates.
    cache_ = QPixmap(size() * ratio);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::transparent);
    QPainter cachePainter(&cache_);
    paintChip(cachePainter, scheme);
    cacheKey_ = key;
  }
  painter.drawPixmap(0, 0, cache_);
}

void TagChip::paintChip(QPainter &painter, ColorScheme scheme) const {
  const double on = look_.value();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(contentOpacity());
  const QRectF capsule = QRectF(rect());
  const double radius = capsule.height() / 2;
  ControlPaint::fill(
      painter, capsule, radius,
      ControlPaint::mix(Palette::textPrimary.withOpacity(offFillOpacity).resolved(scheme),
                        Palette::brandSoft.resolved(scheme), on));
  ControlPaint::strokeInside(
      painter, capsule, radius,
      ControlPaint::mix(Palette::borderSubtle.resolved(scheme),
                        Palette::brand.withOpacity(onBorderOpacity).resolved(scheme), on));
  const QColor ink = ControlPaint::mix(Palette::textSecondary.resolved(scheme),
                                       Palette::brandText.resolved(scheme), on);
  double x = chipPadding;
  // When the chip is turned off, the tick is still drawn while it fades, but its room is given up
  // at once, so the text starts further left from the first frame.
  if (on_ || on > 0) {
    painter.save();
    // Multiplied rather than replaced, so the tick keeps the chip's own opacity; restore() then
    // keeps the fade from reaching the text.
    painter.setOpacity(painter.opacity() * on);
    ControlPaint::icon(painter, QRectF(x, (height() - checkSize) / 2, checkSize, checkSize),
                       QString(Icons::check), ink, checkStroke);
    painter.restore();
    if (on_) {
      x += checkSize + chipGap;
    }
  }
  painter.setFont(chipFont());
  painter.setPen(ink);
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace vto
