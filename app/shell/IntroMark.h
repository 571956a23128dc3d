#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace vto {

class BootIntro;

// The boot intro's mark, frame by frame: the spinner (a rounded square that tumbles, gains a
// circle, and folds with it into the product mark's two arms while it rests), and the flown
// mark with its motion smear. Positions on the spinner's time line run from 0 to 100; between
// 24.286 and 61.429 every track holds the rest pose, which is exactly the product mark.
struct IntroMark {
  // The rest window on the 0...100 time line.
  static constexpr double restFrom = 24.286;
  static constexpr double restTo = 61.429;
  // The circle exists from here up to (not including) `circleTo`.
  static constexpr double circleFrom = 17.143;
  static constexpr double circleTo = 80;
  // A smear never spans more than this many points, nor more than this many copies.
  static constexpr double smearReach = 24;
  static constexpr int smearCopiesMax = 16;

  // The keyframe lookup shared by the tracks: the segment of `x` among `keys` (ascending) and
  // the eased fraction through it.
  struct Segment {
    int index = 0;
    double fraction = 0;
  };
  static Segment keySegment(const std::vector<double> &keys, double x);

  // The blur of the spinner layer at `x`, in points.
  static double blurRadius(double x);
  // The filled paths of the mark's parts at a spinner phase (0...1) in `box`: the first part,
  // then the circle while it exists.
  static QList<QPainterPath> spinnerPaths(double phase, const QRectF &box);

  // What one frame of the mark shows.
  struct Frame {
    enum class Kind { none, spinner, still, smear };
    Kind kind = Kind::none;
    // The spinner: its phase, box and blur.
    double phase = 0;
    QRectF box;
    double blur = 0;
    // The flown mark: one rectangle when still, the smear's copies otherwise.
    QList<QRectF> copies;
  };
  // The frame of `intro` at `e` seconds since its start, in a canvas of `canvas` points on a
  // display of `pixels` device pixels per point.
  static Frame frame(const BootIntro &intro, double e, QSizeF canvas, double pixels);
  // The box the spinner draws in: 192 points square, centred.
  static QRectF spinnerBox(QSizeF canvas);

  // Draws a frame in `color`.
  static void draw(QPainter &painter, const Frame &frame, const QColor &color);

  // The mark's colour in a scheme, through the app flavour.
  static QColor color(bool light);
};

} // namespace vto
