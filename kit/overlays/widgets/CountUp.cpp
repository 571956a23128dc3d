/*
 * Shows one optional integer as a line of text, rolling it in from the formatted 0 when it comes
 * on screen. Showing the widget, or giving a visible one its first value, leads to countUp(),
 * which starts the roll_ tween at most once per showing; ran_ records that, and a hide clears it.
 * paintEvent() reads the tween's progress and draws either the finished text or pairs of old and
 * new characters. The size hint and the fit scale share one cached text width.
 */
#include "overlays/widgets/CountUp.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QFontMetricsF>
#include <QHideEvent>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double rollDuration = 0.6;
constexpr double minimumScale = 0.6;
// How far a digit travels while it rolls, as a share of the line height.
constexpr double rollTravel = 0.55;

const QString noValue = QStringLiteral("-");

} // namespace

CountUp::CountUp(std::optional<qint64> value, const QFont &font, const ThemedColor &color,
                 Formatter format, QWidget *parent)
    : QWidget(parent), value_(value), font_(font), color_(color), format_(std::move(format)),
      lineHeight_(int(std::ceil(QFontMetricsF(font_).height()))) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  roll_.setOwner(this);
  updateAccessibleName();
}

QString CountUp::text() const {
  return value_ ? format_(*value_) : noValue;
}

void CountUp::setValue(std::optional<qint64> value) {
  if (value_ == value) {
    return;
  }
  // Only going from no value to a value may roll; going from one number to another drops a running
  // roll and shows the new text at once.
  const bool arrived = !value_ && value;
  value_ = value;
  roll_.reset();
  updateAccessibleName();
  updateGeometry();
  if (arrived && isVisible()) {
    countUp(); // the number text comes on screen now
  }
  update();
}

void CountUp::setColor(const ThemedColor &color) {
  if (color_ != color) {
    color_ = color;
    update();
  }
}

void CountUp::updateAccessibleName() {
  setAccessibleName(value_ ? format_(*value_) : QStringLiteral("No data"));
}

double CountUp::rollProgress() const {
  return roll_.isStarted() ? roll_.value() : 1;
}

void CountUp::countUp() {
  if (!value_) {
    return;
  }
  // Zero is left out because the roll would start and end on the same text.
  const bool roll = !ran_ && *value_ != 0 && !reduceMotion();
  ran_ = true;
  roll_.reset();
  if (roll) {
    rollFrom_ = format_(0);
    rollUp_ = *value_ > 0;
    roll_.start(Motion::decelerate(rollDuration));
  }
}

void CountUp::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  countUp();
}

void CountUp::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, for example on minimising. It leaves ran_
  // set, so the show that follows does not replay the roll.
  if (!event->spontaneous()) {
    ran_ = false; // the next showing counts up again
    roll_.reset();
  }
}

double CountUp::textWidth() const {
  // Keyed on the text, not the value: the same value reads otherwise after a change of locale.
  if (const QString shown = text(); !textWidth_ || shown != measuredText_) {
    measuredText_ = shown;
    textWidth_ = QFontMetricsF(font_).horizontalAdvance(shown);
  }
  return *textWidth_;
}

double CountUp::fitScale() const {
  const double natural = textWidth();
  if (natural <= width() || natural <= 0) {
    return 1;
  }
  // Text 200 wide in a width of 150 is drawn at 0.75; in a width of 100 it would need 0.5, is held
  // at 0.6, and paintEvent() cuts what still does not fit.
  return std::max(minimumScale, double(width()) / natural);
}

int CountUp::lineHeight() const {
  return lineHeight_;
}

QSize CountUp::sizeHint() const {
  return QSize(int(std::ceil(textWidth())), lineHeight());
}

QSize CountUp::minimumSizeHint() const {
  return QSize(0, lineHeight());
}

void CountUp::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetricsF metrics(font_);
  const double scale = fitScale();
  // Shrunk text keeps its left edge and its vertical middle.
  painter.translate(0, height() / 2.0);
  painter.scale(scale, scale);
  painter.translate(0, -metrics.height() / 2);
  painter.setFont(font_);
  const double baseline = metrics.ascent();
  // The painter is scaled, so the width is turned into unscaled text units before the cut: 100 at
  // scale 0.6 gives room for about 167.
  const double room = width() / scale;

  if (!value_) {
    painter.setPen(resolved(Palette::textHint, this));
    painter.drawText(QPointF(0, baseline), noValue);
    return;
  }
  const QColor color = resolved(color_, this);
  const QString target = text();
  const double p = rollProgress();
  if (p >= 1) {
    painter.setPen(color);
    painter.drawText(QPointF(0, baseline), textWidth() > room
                                               ? metrics.elidedText(target, Qt::ElideRight, room)
                                               : target);
    return;
  }
  // The roll: characters are paired from the right; a pair that differs rolls, the old one
  // leaving and the new one arriving from the other side.
  const double travel = metrics.height() * rollTravel * (rollUp_ ? 1 : -1);
  const auto xOf = [&](const QString &s, qsizetype i) {
    return metrics.horizontalAdvance(s.left(i));
  };
  const qsizetype longest = std::max(rollFrom_.size(), target.size());
  // With "0" rolling to "1,234", k = 1 pairs "0" with "4", and the four further steps have only a
  // new character, which arrives without a partner.
  for (qsizetype k = 1; k <= longest; ++k) {
    const qsizetype oldIndex = rollFrom_.size() - k;
    const qsizetype newIndex = target.size() - k;
    const bool hasOld = oldIndex >= 0;
    const bool hasNew = newIndex >= 0;
    const double oldX = hasOld ? xOf(rollFrom_, oldIndex) : 0;
    const double newX = hasNew ? xOf(target, newIndex) : 0;
    if (hasOld && hasNew && rollFrom_[oldIndex] == target[newIndex] &&
        std::abs(oldX - newX) < 0.5) {
      painter.setPen(color);
      painter.drawText(QPointF(newX, baseline), QString(target[newIndex]));
      continue;
    }
    // For a positive number at p = 0.25, the old character is a quarter of the travel above the
    // baseline at alpha 0.75, and the new one is three quarters of it below at alpha 0.25.
    if (hasOld) {
      painter.setPen(ControlPaint::withAlpha(color, 1 - p));
      painter.drawText(QPointF(oldX, baseline - travel * p), QString(rollFrom_[oldIndex]));
    }
    if (hasNew) {
      painter.setPen(ControlPaint::withAlpha(color, p));
      painter.drawText(QPointF(newX, baseline + travel * (1 - p)), QString(target[newIndex]));
    }
  }
}

} // namespace vto
