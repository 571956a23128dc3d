/*
 * Draws the comet from the time passed since it was shown or began to fade. Opacity, scale and
 * turn are computed from the frame clock at each paint rather than added up, so a late frame still
 * shows the right pose. Showing and hiding set the start times and subscribe to the clock;
 * painting notices that the motion is over, drops the subscription and marks the comet idle. The
 * shown flag is what the owner asked for, the playing flag what has been started on screen.
 */
#include "overlays/widgets/LoadingComet.h"

#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/widgets/ListEnd.h"

#include <QConicalGradient>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vto {

namespace {

// The show animations, in seconds from their start.
constexpr double inDuration = 0.12;
constexpr double inStillDuration = 0.24;
constexpr double growDuration = 0.34;
constexpr double growFrom = 0.4;
constexpr double openDuration = 0.44;
constexpr double openFromRadius = 1;
constexpr double thinFrom = 6;
constexpr double holdDuration = 0.72;
// The outline stays opaque for 0.324 s of the 0.72 s and fades over the rest.
constexpr double holdUntil = 0.45; // share of the hold during which the outline stays opaque
constexpr double riseDelay = 0.22;
constexpr double riseDuration = 0.36;
constexpr double turnPeriod = 1.05;
// The fade-out.
constexpr double fadeDuration = ListEnd::fade.count();
constexpr double shrinkTo = 0.92;
// The ring.
constexpr double lineWidth = 1.75;
constexpr double inset = lineWidth / 2;
constexpr int tailStops = 17;

constexpr Curve snap{0.2, 0, 0, 1};
constexpr Curve easeIn{0.42, 0, 1, 1};

// Times before the start give 0 and times past the end give 1, so a delayed animation can pass a
// negative time.
double eased(const Curve &curve, double elapsed, double duration) {
  if (elapsed <= 0) {
    return 0;
  }
  if (elapsed >= duration) {
    return 1;
  }
  return curve.valueAt(elapsed / duration);
}

} // namespace

LoadingComet::LoadingComet(double size, const ThemedColor &color, QWidget *parent)
    : QWidget(parent), size_(size), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LoadingComet::sizeHint() const {
  const int side = int(std::ceil(size_));
  return QSize(side, side);
}

void LoadingComet::setColor(const ThemedColor &color) {
  if (color_ != color) {
    color_ = color; // drawn in the new colour from the next frame, the animations running on
    update();
  }
}

void LoadingComet::setShown(bool shown) {
  if (shown_ == shown) {
    return;
  }
  shown_ = shown;
  syncPlaying();
}

// Compares what is asked for with what is playing and starts or stops the difference, so repeated
// calls change nothing.
void LoadingComet::syncPlaying() {
  if (!isVisible()) {
    return; // starts when it comes on screen
  }
  if (shown_ && !playing_) {
    playing_ = true;
    startAnimations();
  } else if (!shown_ && playing_) {
    playing_ = false;
    stopAnimations();
  }
}

void LoadingComet::startAnimations() {
  still_ = reduceMotion();
  idle_ = false;
  // A fade-out still running is dropped, otherwise it would go on deciding the opacity and scale.
  fadeAt_.reset();
  startedAt_ = FrameClock::shared().now();
  if (!ticking_.isActive()) {
    ticking_ = FrameClock::shared().subscribe(this);
  }
  update();
}

void LoadingComet::stopAnimations() {
  // Read before the fade's start is set, since stageOpacity follows the fade from then on.
  fadeFrom_ = stageOpacity(); // what is on screen now, without a jump
  fadeStill_ = reduceMotion();
  fadeAt_ = FrameClock::shared().now();
  // A still comet at rest has given up its subscription and needs it again for the fade.
  if (!ticking_.isActive()) {
    ticking_ = FrameClock::shared().subscribe(this);
  }
  update();
}

void LoadingComet::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Coming on screen restarts the show animations from the beginning.
  playing_ = false;
  // Hidden while off screen, the comet skips the fade-out and comes back blank.
  if (!shown_) {
    idle_ = true;
    fadeAt_.reset();
    ticking_.reset();
  }
  syncPlaying();
}

void LoadingComet::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A hide that comes from the window system leaves the playing flag as it is.
  if (!event->spontaneous()) {
    playing_ = false;
  }
}

double LoadingComet::sinceStart() const {
  return FrameClock::shared().now() - startedAt_;
}

double LoadingComet::stageOpacity() const {
  if (idle_) {
    return 0;
  }
  if (fadeAt_) {
    const double u = FrameClock::shared().now() - *fadeAt_;
    return fadeFrom_ * (1 - eased(easeIn, u, fadeDuration));
  }
  return eased(Motion::easeOut, sinceStart(), still_ ? inStillDuration : inDuration);
}

double LoadingComet::stageScale() const {
  if (idle_) {
    return 1;
  }
  if (fadeAt_) {
    if (fadeStill_) {
      return 1;
    }
    const double u = FrameClock::shared().now() - *fadeAt_;
    // The scale returns to 1 when the fade ends, which does not show, as the opacity is 0 by then.
    return u >= fadeDuration ? 1 : 1 + (shrinkTo - 1) * eased(easeIn, u, fadeDuration);
  }
  if (still_) {
    return 1;
  }
  // Halfway along the curve the scale is 0.7.
  return growFrom + (1 - growFrom) * eased(snap, sinceStart(), growDuration);
}

double LoadingComet::bloomOpacity() const {
  if (idle_ || still_) {
    return 0;
  }
  const double t = sinceStart();
  if (t >= holdDuration) {
    return 0;
  }
  const double u = t / holdDuration;
  if (u <= holdUntil) {
    return 1;
  }
  // Stretches the rest of the hold over the whole curve: a share of 0.45 maps to 0, 0.725 to 0.5
  // and 1 to 1.
  return 1 - Motion::easeInOut.valueAt((u - holdUntil) / (1 - holdUntil));
}

double LoadingComet::spinnerOpacity() const {
  if (still_) {
    return 1;
  }
  // The ring is absent until 0.22 s and complete at 0.58 s, so it comes in as the outline fades.
  return eased(Motion::easeInOut, sinceStart() - riseDelay, riseDuration);
}

double LoadingComet::turn() const {
  if (idle_ || still_) {
    return 0;
  }
  // At 1.3125 s the comet is 0.2625 s into its second turn, a quarter of the period, which gives
  // 90 degrees.
  return 360.0 * std::fmod(std::max(0.0, sinceStart()), turnPeriod) / turnPeriod;
}

bool LoadingComet::isMoving() const {
  if (idle_) {
    return false;
  }
  if (fadeAt_) {
    return FrameClock::shared().now() - *fadeAt_ < fadeDuration;
  }
  // A still comet rests once it has faded in; a turning one never does.
  return !still_ || sinceStart() < inStillDuration;
}

void LoadingComet::paintEvent(QPaintEvent *) {
  if (!isMoving()) {
    // The fade-out has ended (the turn goes with it), or a still comet is in place.
    if (fadeAt_) {
      // Makes the opacity below 0, so this last paint draws nothing and leaves the place empty.
      idle_ = true;
      fadeAt_.reset();
    }
    // A still comet is drawn once more below at full opacity and then needs no further frames.
    ticking_.reset();
  }
  const double opacity = stageOpacity();
  if (opacity <= 0) {
    return;
  }
  const QColor color = resolved(color_, this);
  const double side = std::min(width(), height());
  // The pen is centred on the radius: for a side of 20 the radius is 9.125, and half the line
  // width brings the outer edge to 10.
  const double r = side * 0.5 - inset;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(QRectF(rect()).center());
  painter.scale(stageScale(), stageScale());

  const double bloom = bloomOpacity();
  if (bloom > 0) {
    const double open = eased(snap, sinceStart(), openDuration);
    // Radius and line width share one progress: halfway, at a side of 20, the outline has a radius
    // of 5.0625 and is 3.875 thick.
    const double radius = openFromRadius + (r - openFromRadius) * open;
    QColor stroke = color;
    // The opacity goes into the colour here because the painter's own opacity is set later, for
    // the ring.
    stroke.setAlphaF(float(color.alphaF() * opacity * bloom));
    painter.setPen(QPen(stroke, thinFrom + (lineWidth - thinFrom) * open));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
  }

  const double spinner = spinnerOpacity();
  if (spinner <= 0) {
    return;
  }
  painter.setOpacity(opacity * spinner);
  painter.rotate(turn());
  // The tail: brightest just behind the head at the top, fading around the ring.
  QConicalGradient tail(QPointF(0, 0), 90);
  // The stops run counter-clockwise from the top, behind a head that turns clockwise. Squaring
  // makes the tail fall off quickly: the middle stop has a quarter of the head's alpha, the last
  // one none.
  for (int i = 0; i < tailStops; ++i) {
    const double t = 1 - double(i) / double(tailStops - 1);
    QColor stop = color;
    stop.setAlphaF(float(color.alphaF() * t * t));
    tail.setColorAt(double(i) / double(tailStops - 1), stop);
  }
  painter.setPen(QPen(QBrush(tail), lineWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(0, 0), r, r);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  // The head is a dot as wide as the line, placed over the seam where the tail's clear end meets
  // its bright start. It is drawn in the turned coordinates, so it stays at the front of the tail.
  painter.drawEllipse(QPointF(0, -r), inset, inset);
}

} // namespace vto
