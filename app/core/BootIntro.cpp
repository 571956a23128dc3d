/*
 * Computes the intro's opacities, spinner phase and logo rectangle from the clock whenever they
 * are asked for; no timer runs here. Fades keep absolute clock times, while the settle and the
 * flight count from the start that appear() resets, so appear() comes before settle() and
 * flyLogo(). The changed() signal marks new targets and the landing, not the movement between
 * them.
 */
#include "core/BootIntro.h"

#include "api/Clock.h"

#include <cmath>

namespace vto {

namespace {

// The fades of the intro.
constexpr Animation fadeIn{0.24, Curve{0.2, 0, 0, 1}};
constexpr Animation chromeIn{0.32, Curve{0, 0, 0.58, 1}};
constexpr double chromeInDelay = 0.24;
constexpr Animation chromeOut{0.16, Curve{0, 0, 1, 1}};
constexpr Animation backdropOut{0.42, Curve{0.25, 0.1, 0.25, 1}};
constexpr double backdropOutDelay = 0.42;

double secondsOf(std::chrono::nanoseconds time) {
  return std::chrono::duration<double>(time).count();
}

} // namespace

double bezierEase(double x, double x1, double y1, double x2, double y2) {
  // Newton's method on the curve's x, with bisection where it stalls.
  return Curve{x1, y1, x2, y2}.valueAt(x);
}

// Without a duration the fade is a step at startAt, which also keeps progressAt() from being asked
// about an empty span.
double BootIntro::Fade::value(double now) const {
  if (animation.duration <= 0 || now >= startAt + animation.duration) {
    return now >= startAt ? to : from;
  }
  if (now <= startAt) {
    return from;
  }
  return from + (to - from) * animation.progressAt(now - startAt);
}

BootIntro::BootIntro(QString caption, bool covering, Clock &clock, QObject *parent)
    : QObject(parent), caption_(std::move(caption)), covering_(covering), clock_(clock) {
  start_ = now();
  if (covering_) {
    // Equal ends make a covering intro opaque from construction, before appear() runs.
    backdrop_ = Fade{1, 1, start_, {}};
    mark_ = Fade{1, 1, start_, {}};
  }
}

double BootIntro::now() const {
  return secondsOf(clock_.uptime());
}

double BootIntro::elapsed() const {
  return now() - start_;
}

double BootIntro::backdrop() const {
  return backdrop_.value(now());
}

double BootIntro::mark() const {
  return mark_.value(now());
}

double BootIntro::chrome() const {
  return chrome_.value(now());
}

// Starts from the opacity shown now, so a fade interrupted at 0.5 goes on from 0.5 without a jump.
// The old target must be compared before the fade is overwritten.
void BootIntro::fade(Fade &fade, double target, std::optional<Animation> animation, double delay) {
  const double at = now();
  const bool moved = fade.to != target;
  fade = Fade{fade.value(at), target, at + delay, animation.value_or(Animation{})};
  if (moved) {
    emit changed();
  }
}

void BootIntro::appear() {
  // A second call must not move the start, from which a recorded settle or flight is timed.
  if (appeared_) {
    return;
  }
  start_ = now();
  appeared_ = true;
  if (!covering_) {
    fade(backdrop_, 1, fadeIn);
    fade(mark_, 1, fadeIn);
  }
  fade(chrome_, 1, chromeIn, chromeInDelay);
}

double BootIntro::phase(double e) const {
  if (!settled_) {
    const double p = std::fmod(e / loopSeconds, 1.0);
    // fmod keeps the sign of its input, so a negative time is wrapped back into the loop.
    return p < 0 ? p + 1 : p;
  }
  const Settle &s = *settled_;
  // A settle of no length counts as finished, which avoids dividing by zero.
  const double f = s.takes > 0 ? std::min((e - s.at) / s.takes, 1.0) : 1.0;
  const double v = s.from + (s.to - s.from) * f;
  return v - std::floor(v);
}

double BootIntro::settle() {
  const double e = elapsed();
  const double a = phase(e);
  double target = a;
  if (a < restFrom) {
    target = restFrom;
  } else if (a > restTo) {
    const double forward = 1 - a + restFrom;
    const double back = a - restTo;
    target = forward >= back ? restTo : a + forward;
  }
  const double takes = std::abs(target - a) * loopSeconds;
  settled_ = Settle{e, a, target, takes};
  return takes;
}

// The mark arrives after 0.62 s, while the backdrop is still fading until 0.84 s.
void BootIntro::flyLogo(const QRectF &target) {
  flight_ = Flight{elapsed(), target};
  fade(chrome_, 0, chromeOut);
  fade(backdrop_, 0, backdropOut, backdropOutDelay);
}

void BootIntro::retarget(const QRectF &target) {
  // The flight keeps its start time, so a moved target does not delay the landing. Without a
  // flight the target is dropped.
  if (flight_) {
    flight_->to = target;
  }
}

void BootIntro::clear(std::optional<Animation> animation) {
  fade(backdrop_, 0, animation);
  fade(mark_, 0, animation);
  fade(chrome_, 0, animation);
}

void BootIntro::setLanded(bool landed) {
  if (landed_ == landed) {
    return;
  }
  landed_ = landed;
  emit changed();
}

double BootIntro::snapped(double value, double scale) {
  // At scale 2, 10.3 becomes 20.6, rounds to 21 and gives 10.5.
  return std::round(value * scale) / scale; // std::round: halves away from zero
}

QRectF BootIntro::snapped(const QRectF &rect, double scale) {
  return QRectF(snapped(rect.x(), scale), snapped(rect.y(), scale), snapped(rect.width(), scale),
                snapped(rect.height(), scale));
}

QRectF BootIntro::flightRect(double e, const QRectF &from, double scale) const {
  if (!flight_) {
    return from;
  }
  const QRectF to = snapped(flight_->to, scale);
  // bezierEase() holds the progress at 0 before the flight and at 1 after it. Halfway, at 0.31 s,
  // the symmetric curve gives 0.5, so x going from 100 to 20 is at 60.
  const double u = bezierEase((e - flight_->at) / flightSeconds, flightCurve.x1, flightCurve.y1,
                              flightCurve.x2, flightCurve.y2);
  return QRectF(from.x() + (to.x() - from.x()) * u, from.y() + (to.y() - from.y()) * u,
                from.width() + (to.width() - from.width()) * u,
                from.height() + (to.height() - from.height()) * u);
}

} // namespace vto
