/*
 * Draws a rounded track with a rounded fill over it and animates the fill when the value changes.
 * The raw value is kept as given, while the animated fraction is only ever given clamped targets,
 * and painting takes its width from that fraction. A change of the danger flag repaints in the
 * other colour at once, without a glide.
 */
#include "overlays/widgets/ProgressBar.h"

#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int progressBarHeight = 6;
constexpr double progressBarTrackOpacity = 0.06;

// 0 below 0 (and for a value that is no number), 1 at or above 1.
double progressBarClamped(double value) {
  // Negated on purpose: each comparison with NaN is false, so `value <= 0` would let NaN through
  // to the minimum below.
  if (!(value > 0)) {
    return 0;
  }
  return std::min(value, 1.0);
}

void progressBarCapsule(QPainter &painter, const QRectF &box, const QColor &color) {
  QPainterPath path;
  path.addRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.fillPath(path, color);
}

} // namespace

ProgressBar::ProgressBar(double value, bool danger, QWidget *parent)
    : QWidget(parent), value_(value), danger_(danger), fill_(progressBarClamped(value)) {
  fill_.setOwner(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressBar::setValue(double value) {
  // Compares raw values, not clamped ones: a step from 1.2 to 1.5 is stored although the fill's
  // target stays 1.
  if (value == value_) {
    return;
  }
  value_ = value;
  fill_.animateTo(progressBarClamped(value),
                  Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
  update();
}

void ProgressBar::setDanger(bool danger) {
  if (danger != danger_) {
    danger_ = danger;
    update();
  }
}

double ProgressBar::fillWidth() const {
  return double(width()) * fill_.value();
}

QSize ProgressBar::sizeHint() const {
  return QSize(120, progressBarHeight);
}

QSize ProgressBar::minimumSizeHint() const {
  return QSize(progressBarHeight, progressBarHeight);
}

void ProgressBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRectF track(0, 0, width(), progressBarHeight);
  progressBarCapsule(painter, track,
                     Palette::textPrimary.withOpacity(progressBarTrackOpacity).resolved(scheme));
  const double fill = fillWidth();
  if (fill > 0) {
    progressBarCapsule(painter, QRectF(0, 0, fill, progressBarHeight),
                       (danger_ ? Palette::danger : Palette::brand).resolved(scheme));
  }
}

} // namespace vto
