#pragma once

#include "design/foundation/Motion.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>

namespace vto {

class Clock;

// The value of the cubic timing curve from (0, 0) to (1, 1) with control points (x1, y1) and
// (x2, y2) at progress x: 0 up to x = 0, 1 from x = 1 on.
double bezierEase(double x, double x1, double y1, double x2, double y2);

// The state of one boot intro and its time arithmetic: a backdrop with the spinning product
// mark, a caption and a progress bar cover the window while the screen behind gets ready; the
// mark then settles into its rest pose, flies into the real logo and hands over to it. The app
// model creates it and runs its timeline; the intro's overlay draws it on every frame from the
// times and opacities here.
//
// Times are seconds since `start` on the app model's clock, so a test's manual clock drives
// the whole intro. The three opacities move by themselves over that clock once animated.
class BootIntro : public QObject {
  Q_OBJECT

public:
  // The spinner's loop, and the phase window in which the mark rests.
  static constexpr double loopSeconds = 2.333;
  static constexpr double restFrom = 0.24286;
  static constexpr double restTo = 0.61429;
  // The flight lasts this long, on the (0.65, 0), (0.35, 1) curve.
  static constexpr double flightSeconds = 0.62;
  static constexpr Curve flightCurve{0.65, 0, 0.35, 1};
  // The side of the box the spinner draws in, centred in the overlay.
  static constexpr double spinnerSide = 192;

  struct Settle {
    double at = 0;   // seconds since start when it began
    double from = 0; // phase then
    double to = 0;   // target phase (may pass 1)
    double takes = 0;
  };
  struct Flight {
    double at = 0; // seconds since start when it began
    QRectF to;     // in the root view's coordinates
  };

  BootIntro(QString caption, bool covering, Clock &clock, QObject *parent = nullptr);

  const QString &caption() const { return caption_; }
  bool covering() const { return covering_; }

  // Opacities now, 0...1.
  double backdrop() const;
  double mark() const;
  double chrome() const;

  // Seconds from `start` to now.
  double elapsed() const;

  bool appeared() const { return appeared_; }
  // The overlay is on screen: the spinner's time starts now; a non-covering intro fades its
  // backdrop and mark in over 0.24 s, and the chrome follows after 0.24 s over 0.32 s.
  void appear();

  // Records the move into the rest pose; answers its length in seconds.
  double settle();
  const std::optional<Settle> &settled() const { return settled_; }

  // Starts the flight to `target`: the chrome goes over 0.16 s, the backdrop from 0.42 s to
  // 0.84 s; the mark stays.
  void flyLogo(const QRectF &target);
  const std::optional<Flight> &flight() const { return flight_; }
  // Moves the flight's target without telling anyone (the overlay reads it every frame).
  void retarget(const QRectF &target);

  // Backdrop, mark and chrome to 0, over `animation` when given.
  void clear(std::optional<Animation> animation = std::nullopt);

  bool landed() const { return landed_; }
  void setLanded(bool landed);

  // The spinner's phase, 0 up to 1, at `e` seconds since start.
  double phase(double e) const;
  // The mark's rectangle during the flight at `e` seconds since start, starting from `from`
  // and ending on the flight's target snapped to the pixel grid of `scale`. `from` without a
  // flight.
  QRectF flightRect(double e, const QRectF &from, double scale) const;
  // A value snapped to the pixel grid of `scale`, halves away from zero.
  static double snapped(double value, double scale);
  static QRectF snapped(const QRectF &rect, double scale);

signals:
  // An observed value changed: an opacity's target, or `landed`.
  void changed();

private:
  // One opacity: from a value to a target along a curve, after a delay, on the clock.
  struct Fade {
    double from = 0;
    double to = 0;
    double startAt = 0; // seconds since the clock's origin, delay included
    Animation animation;

    double value(double now) const;
  };
  void fade(Fade &fade, double target, std::optional<Animation> animation, double delay = 0);
  double now() const;

  QString caption_;
  bool covering_;
  Clock &clock_;
  bool appeared_ = false;
  double start_ = 0; // seconds on the clock
  Fade backdrop_;
  Fade mark_;
  Fade chrome_;
  std::optional<Settle> settled_;
  std::optional<Flight> flight_;
  bool landed_ = false;
};

} // namespace vto
