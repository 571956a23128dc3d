/*
 * Computes and paints the mark for one moment of the intro, keeping nothing between frames but
 * outlines built once. frame() picks nothing, the spinner or the flown mark from the intro's
 * state, and draw() paints that choice without asking the intro again. The spinner's tracks share
 * one eased keyframe lookup, and its parts are sampled outlines with equal point counts in
 * matching corner order, so each can be blended point by point into its arm. Blurred and smeared
 * frames are first composed in a separate image at device resolution.
 */
#include "shell/IntroMark.h"

#include "core/BootIntro.h"
#include "overlays/widgets/AuthLight.h"

#include "overlays/images/VantoroMarkShape.h"
#include "platform/AppFlavor.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace vto {

namespace {

constexpr double designSide = VantoroMarkShape::designSide;
// Applied within each keyframe segment, not over the whole time line, so every track eases out of
// one key and into the next.
constexpr Curve keyCurve{0.65, 0, 0.35, 1};
// Samples per corner of a part's outline: its morph lines up corner with corner.
constexpr int cornerSteps = 16;
// The rounded square's and the circle's own sizes, in design units.
constexpr double squareSide = 150;
constexpr double circleRadius = 56;
// Half the time a frame of the smear spans, and the spread of its copies.
constexpr double smearSample = 0.00925;
constexpr double smearSpread = 0.0185;

// The product mark's two arms in design units, clockwise from the corner that meets each
// part's first corner.
constexpr std::array<QPointF, 4> longArm{{{296, 440}, {200, 440}, {352, 72}, {448, 72}}};
constexpr std::array<QPointF, 4> shortArm{{{64, 168}, {160, 168}, {296, 440}, {200, 440}}};

// The rest pose of the long arm: upright, leaning right like it, centred on it.
constexpr double armAngle = 202.4;

// A pose of the rounded square; `morph` 1 is the long arm itself.
struct SquarePose {
  double x, y, rotation, sx, sy, radius, morph;
};
// A pose of the circle; `morph` 1 is the short arm itself.
struct CirclePose {
  double x, y, sx, sy, morph;
};

// One key per entry of squarePoses, in ascending order. The two lists are matched by index alone,
// so a key added here needs its pose at the same place.
const std::vector<double> squareKeys{0, 5.714, 18.571, 24.286, 61.429, 67.143, 80, 85.714, 100};
// The last pose is the first turned by 360 degrees, so the loop closes without a jump. At armAngle
// the square's top-left corner has turned to the lower right, which is why longArm starts at (296,
// 440); another starting corner would twist the outline during the morph.
constexpr std::array<SquarePose, 9> squarePoses{{
    {256, 256, 0, 1, 1, 36, 0},
    {256, 256, 90, 0.82, 0.82, 75, 0},
    {324, 256, armAngle, 0.6, 1.9, 20, 0},
    {324, 256, armAngle, 0.6, 1.9, 20, 1},
    {324, 256, armAngle, 0.6, 1.9, 20, 1},
    {324, 256, armAngle, 0.6, 1.9, 20, 0},
    {256, 256, 270, 1, 1, 36, 0},
    {256, 256, 315, 0.82, 0.82, 75, 0},
    {256, 256, 360, 1, 1, 36, 0},
}};

// The last key lies just below circleTo, so the circle has shrunk to nothing before spinnerPaths()
// stops adding it at 80.
const std::vector<double> circleKeys{17.143, 18.571, 24.286, 61.429, 67.143, 79.999};
constexpr std::array<CirclePose, 6> circlePoses{{
    {180, 304, 0, 0, 0},
    {180, 304, 1, 1, 0},
    {180, 304, 1, 1, 1},
    {180, 304, 1, 1, 1},
    {180, 304, 1, 1, 0},
    {256, 256, 0, 0, 0},
}};

// Each peak sits in the middle of one of the four short, fast segments of the square's track, such
// as 2.857 between 0 and 5.714. The blur is zero at both ends of those segments and throughout the
// rest window.
const std::vector<double> blurKeys{0,    2.857,  5.714, 18.571, 21.4,   24.286, 61.429,
                                   64.3, 67.143, 80,    82.857, 85.714, 100};
constexpr std::array<double, 13> blurValues{0, 1.4, 0, 0, 2.6, 0, 0, 2.6, 0, 0, 1.6, 0, 0};

double lerp(double a, double b, double f) {
  return a + (b - a) * f;
}

QPointF lerp(const QPointF &a, const QPointF &b, double f) {
  return a + (b - a) * f;
}

// Looks up a track's pose at x: the end poses hold outside the keys, and between two keys mix
// blends the neighbours by the eased fraction. There must be as many poses as keys, because the
// index comes from the keys.
template <typename Pose, std::size_t N, typename Mix>
Pose keyed(const std::vector<double> &keys, const std::array<Pose, N> &poses, double x, Mix mix) {
  if (x <= keys.front()) {
    return poses.front();
  }
  if (x >= keys.back()) {
    return poses.back();
  }
  const IntroMark::Segment segment = IntroMark::keySegment(keys, x);
  return mix(poses[std::size_t(segment.index)], poses[std::size_t(segment.index) + 1],
             segment.fraction);
}

// Resamples a polyline into `count` points evenly along its length, both ends included.
std::vector<QPointF> resampled(const std::vector<QPointF> &line, int count) {
  // Holds the length along the line up to each point. For (0,0), (10,0), (10,30) it is 0, 10, 40,
  // and five samples then fall at lengths 0, 10, 20, 30 and 40, the third being (10,10). The line
  // needs at least two points and count must be at least 2.
  std::vector<double> at{0};
  for (std::size_t i = 1; i < line.size(); ++i) {
    at.push_back(at.back() +
                 std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y()));
  }
  std::vector<QPointF> points;
  const double total = at.back();
  std::size_t segment = 1;
  for (int j = 0; j < count; ++j) {
    const double want = total * j / (count - 1);
    // The wanted length only grows, so the search carries on from the last segment instead of
    // starting again.
    while (segment + 1 < line.size() && at[segment] < want) {
      ++segment;
    }
    const double span = at[segment] - at[segment - 1];
    // A segment without length, as the arcs of a zero radius give, yields its end point instead of
    // a division by zero.
    const double f = span > 0 ? std::clamp((want - at[segment - 1]) / span, 0.0, 1.0) : 1.0;
    points.push_back(lerp(line[segment - 1], line[segment], f));
  }
  return points;
}

// Appends one corner's samples: from the middle of the edge before it to the middle of the
// edge after it, the corner's own middle at the half-way sample; the last sample is left to
// the next corner.
void appendCorner(std::vector<QPointF> &out, const std::vector<QPointF> &toMiddle,
                  const std::vector<QPointF> &fromMiddle) {
  // Each half is sampled at 9 points and drops its last: the first half's last is the corner's
  // middle, which the second half supplies. That makes 16 per corner and 64 per outline, the count
  // unitCircle() has too.
  const auto first = resampled(toMiddle, cornerSteps / 2 + 1);
  const auto second = resampled(fromMiddle, cornerSteps / 2 + 1);
  out.insert(out.end(), first.begin(), first.end() - 1);
  out.insert(out.end(), second.begin(), second.end() - 1);
}

// A quadrilateral's outline sampled corner by corner.
std::vector<QPointF> quadOutline(const std::array<QPointF, 4> &corners) {
  std::vector<QPointF> out;
  for (std::size_t i = 0; i < 4; ++i) {
    const QPointF before = lerp(corners[(i + 3) % 4], corners[i], 0.5);
    const QPointF after = lerp(corners[i], corners[(i + 1) % 4], 0.5);
    appendCorner(out, {before, corners[i]}, {corners[i], after});
  }
  return out;
}

// A rounded rectangle centred on the origin, sampled corner by corner clockwise from its
// top-left, its corners quarter circles of `radius`.
std::vector<QPointF> roundedOutline(double w, double h, double radius) {
  // A radius beyond half the shorter side is cut to it. The pose at 5.714 relies on this: its side
  // is 150 * 0.82 = 123, so the radius 75 becomes 61.5 and the square is a full circle.
  const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  const std::array<QPointF, 4> centres{{{-w / 2 + r, -h / 2 + r},
                                        {w / 2 - r, -h / 2 + r},
                                        {w / 2 - r, h / 2 - r},
                                        {-w / 2 + r, h / 2 - r}}};
  const std::array<QPointF, 4> corners{
      {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}};
  std::vector<QPointF> out;
  constexpr int arcSteps = 8;
  for (std::size_t i = 0; i < 4; ++i) {
    // Angles grow clockwise because y points down: corner 0 gets 225 degrees, towards the
    // top-left, and each next corner 90 more.
    const double middle = M_PI * (1.25 + 0.5 * double(i)); // towards the corner
    auto arcPoint = [&](double angle) {
      return centres[i] + QPointF(std::cos(angle), std::sin(angle)) * r;
    };
    const QPointF before = lerp(corners[(i + 3) % 4], corners[i], 0.5);
    const QPointF after = lerp(corners[i], corners[(i + 1) % 4], 0.5);
    std::vector<QPointF> toMiddle{before};
    std::vector<QPointF> fromMiddle;
    // The two halves of the arc share the point at its middle: toMiddle ends with it and
    // fromMiddle begins with it, as appendCorner() expects.
    for (int s = 0; s <= arcSteps; ++s) {
      toMiddle.push_back(arcPoint(middle - M_PI / 4 + M_PI / 4 * s / arcSteps));
      fromMiddle.push_back(arcPoint(middle + M_PI / 4 * s / arcSteps));
    }
    fromMiddle.push_back(after);
    appendCorner(out, toMiddle, fromMiddle);
  }
  return out;
}

// A circle of radius 1 sampled corner by corner: the quarter around top-left first.
const std::vector<QPointF> &unitCircle() {
  static const std::vector<QPointF> points = [] {
    std::vector<QPointF> out;
    const int count = 4 * cornerSteps;
    for (int j = 0; j < count; ++j) {
      // Starts at 180 degrees, so sample 8 lies at 225, the top-left. That is the index at which a
      // sampled quadrilateral has its first corner, so the circle lines up with shortArm.
      const double angle = M_PI * (1.25 - 0.25) + 2 * M_PI * j / count;
      out.emplace_back(std::cos(angle), std::sin(angle));
    }
    return out;
  }();
  return points;
}

QPainterPath outlinePath(const std::vector<QPointF> &points, const QRectF &box) {
  // Only the box's width sets the scale, so the box has to be square for the shape to fill it.
  const double scale = box.width() / designSide;
  QPolygonF polygon;
  polygon.reserve(qsizetype(points.size()));
  for (const QPointF &p : points) {
    polygon << box.topLeft() + p * scale;
  }
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  path.setFillRule(Qt::WindingFill);
  return path;
}

// Blends two outlines index by index, so both need the same number of points. At a morph of 1 or
// more the arm is returned without reading the shape, and spinnerPaths() relies on this by passing
// an empty shape then.
std::vector<QPointF> morphed(const std::vector<QPointF> &shape, const std::vector<QPointF> &arm,
                             double morph) {
  if (morph <= 0) {
    return shape;
  }
  if (morph >= 1) {
    return arm;
  }
  std::vector<QPointF> out;
  out.reserve(shape.size());
  for (std::size_t i = 0; i < shape.size(); ++i) {
    out.push_back(lerp(shape[i], arm[i], morph));
  }
  return out;
}

void fillPaths(QPainter &painter, const QList<QPainterPath> &paths, const QColor &color) {
  // One fill for all parts: where they meet, no edge is drawn twice.
  QPainterPath all;
  // All the outlines run clockwise, so an overlap winds twice and stays filled. The default
  // odd-even rule would cut a hole there.
  all.setFillRule(Qt::WindingFill);
  for (const QPainterPath &path : paths) {
    all.addPath(path);
  }
  painter.fillPath(all, color);
}

} // namespace

// Finds the first segment whose end lies beyond x, so an x exactly on an inner key belongs to the
// segment starting there. With squareKeys, 2.857 gives index 0 and a progress of 0.5 before
// easing. It needs at least two keys, and callers handle an x before the first key themselves,
// since the progress would be negative.
IntroMark::Segment IntroMark::keySegment(const std::vector<double> &keys, double x) {
  const int last = int(keys.size()) - 2;
  int index = last;
  for (int i = 0; i <= last; ++i) {
    if (x < keys[std::size_t(i) + 1]) {
      index = i;
      break;
    }
  }
  const double from = keys[std::size_t(index)];
  const double span = keys[std::size_t(index) + 1] - from;
  // A segment of no length counts as finished, which avoids dividing by zero.
  const double progress = span > 0 ? (x - from) / span : 1;
  return {index, bezierEase(progress, keyCurve.x1, keyCurve.y1, keyCurve.x2, keyCurve.y2)};
}

double IntroMark::blurRadius(double x) {
  if (x <= blurKeys.front()) {
    return blurValues.front();
  }
  if (x >= blurKeys.back()) {
    return blurValues.back();
  }
  const Segment segment = keySegment(blurKeys, x);
  return lerp(blurValues[std::size_t(segment.index)], blurValues[std::size_t(segment.index) + 1],
              segment.fraction);
}

QList<QPainterPath> IntroMark::spinnerPaths(double phase, const QRectF &box) {
  const double x = 100 * phase;
  static const std::vector<QPointF> longArmOutline = quadOutline(longArm);
  static const std::vector<QPointF> shortArmOutline = quadOutline(shortArm);

  const SquarePose square =
      keyed(squareKeys, squarePoses, x, [](const SquarePose &a, const SquarePose &b, double f) {
        return SquarePose{
            lerp(a.x, b.x, f),        lerp(a.y, b.y, f),   lerp(a.rotation, b.rotation, f),
            lerp(a.sx, b.sx, f),      lerp(a.sy, b.sy, f), lerp(a.radius, b.radius, f),
            lerp(a.morph, b.morph, f)};
      });
  std::vector<QPointF> first;
  // At a full morph the square's own outline is not used, so the sampling is skipped for the whole
  // rest window.
  if (square.morph < 1) {
    QTransform pose;
    // QTransform applies the later call first: the points turn about their own centre and are then
    // moved into place.
    pose.translate(square.x, square.y);
    pose.rotate(square.rotation);
    // The scale goes into the side lengths and not into the transform, so the corners stay quarter
    // circles: at 0.6 by 1.9 the part is 90 by 285 with a radius of 20.
    for (const QPointF &p :
         roundedOutline(squareSide * square.sx, squareSide * square.sy, square.radius)) {
      first.push_back(pose.map(p));
    }
  }
  QList<QPainterPath> paths{outlinePath(morphed(first, longArmOutline, square.morph), box)};

  if (x >= circleFrom && x < circleTo) {
    const CirclePose circle =
        keyed(circleKeys, circlePoses, x, [](const CirclePose &a, const CirclePose &b, double f) {
          return CirclePose{lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.sx, b.sx, f),
                            lerp(a.sy, b.sy, f), lerp(a.morph, b.morph, f)};
        });
    std::vector<QPointF> second;
    if (circle.morph < 1) {
      for (const QPointF &p : unitCircle()) {
        second.emplace_back(circle.x + p.x() * circleRadius * circle.sx,
                            circle.y + p.y() * circleRadius * circle.sy);
      }
    }
    paths << outlinePath(morphed(second, shortArmOutline, circle.morph), box);
  }
  return paths;
}

QRectF IntroMark::spinnerBox(QSizeF canvas) {
  return QRectF((canvas.width() - BootIntro::spinnerSide) / 2,
                (canvas.height() - BootIntro::spinnerSide) / 2, BootIntro::spinnerSide,
                BootIntro::spinnerSide);
}

// Checks the landing first, then the flight: a landed intro gives an empty frame, and one without
// a flight gives the spinner. In flight, the distance the mark's centre covers around e decides
// between one sharp copy and a smear.
IntroMark::Frame IntroMark::frame(const BootIntro &intro, double e, QSizeF canvas, double pixels) {
  Frame frame;
  if (intro.landed()) {
    return frame;
  }
  const QRectF box = spinnerBox(canvas);
  if (!intro.flight()) {
    frame.kind = Frame::Kind::spinner;
    frame.phase = intro.phase(e);
    frame.box = box;
    frame.blur = blurRadius(100 * frame.phase);
    return frame;
  }
  const QRectF before = intro.flightRect(e - smearSample, box, pixels);
  const QRectF after = intro.flightRect(e + smearSample, box, pixels);
  const QPointF step = after.center() - before.center();
  const double d = std::hypot(step.x(), step.y());
  // Shortens the smear's time span so that it covers at most smearReach: for a distance of 48, k
  // is 0.5 and the copies spread over half of smearSpread.
  const double k = d > smearReach ? smearReach / d : 1;
  if (d * k < 0.5) {
    frame.kind = Frame::Kind::still;
    frame.copies << intro.flightRect(e, box, pixels);
    return frame;
  }
  frame.kind = Frame::Kind::smear;
  // About one copy per 1.5 points: a distance of 3 gives 4 copies, and the full 24 would give 18
  // but is held to 16. The smallest smear, 0.5, still gives 2, so n - 1 below is never zero.
  const int n = std::min(smearCopiesMax, int(d * k / 1.5) + 2);
  for (int i = 0; i < n; ++i) {
    // Spreads the copies evenly in time around e, with the first and last at the two ends of the
    // span.
    const double at = e + (double(i) / (n - 1) - 0.5) * smearSpread * k;
    frame.copies << intro.flightRect(at, box, pixels);
  }
  return frame;
}

void IntroMark::draw(QPainter &painter, const Frame &frame, const QColor &color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  switch (frame.kind) {
  case Frame::Kind::none:
    break;
  case Frame::Kind::spinner: {
    const QList<QPainterPath> paths = spinnerPaths(frame.phase, frame.box);
    // With next to no blur the paths are painted directly, without the cost of a layer.
    if (frame.blur <= 0.02) {
      fillPaths(painter, paths, color);
      break;
    }
    // The blurred layer reaches past the box by three standard deviations.
    const QRectF area =
        frame.box.adjusted(-3 * frame.blur, -3 * frame.blur, 3 * frame.blur, 3 * frame.blur);
    // Rounding outwards to whole device pixels gives the layer a size in full pixels that still
    // holds the whole area.
    const QRect pixelsArea = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
    QImage layer(pixelsArea.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      // The inner block ends this painter before the blur works on the image's pixels.
      QPainter layerPainter(&layer);
      layerPainter.setRenderHint(QPainter::Antialiasing);
      layerPainter.setPen(Qt::NoPen);
      // The offset is set before the scale, so it counts in device pixels: a point p lands at p *
      // ratio minus the layer's corner.
      layerPainter.translate(-QPointF(pixelsArea.topLeft()));
      layerPainter.scale(ratio, ratio);
      fillPaths(layerPainter, paths, color);
    }
    // The radius is in points while the layer is in device pixels, hence the factor.
    AuthLight::blur(layer, frame.blur * ratio);
    // The caller's opacity applies here once, to the finished layer, so the mark fades as a whole.
    painter.drawImage(QRectF(QPointF(pixelsArea.topLeft()) / ratio, QSizeF(layer.size()) / ratio),
                      layer);
    break;
  }
  case Frame::Kind::still:
    painter.fillPath(VantoroMarkShape::path(frame.copies.constFirst()), color);
    break;
  case Frame::Kind::smear: {
    QRectF area;
    for (const QRectF &copy : frame.copies) {
      area = area.united(copy);
    }
    // One extra pixel on each side leaves room for antialiased edges.
    const QRect pixelsArea =
        QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect().adjusted(-1, -1, 1, 1);
    // The copies are summed in an empty layer because adding them straight onto the canvas would
    // also add the mark's colour to what is already painted there.
    QImage layer(pixelsArea.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      // The copies add up where they overlap, each at 1/n: the mark is whole where all meet.
      QPainter layerPainter(&layer);
      layerPainter.setRenderHint(QPainter::Antialiasing);
      layerPainter.setPen(Qt::NoPen);
      layerPainter.translate(-QPointF(pixelsArea.topLeft()));
      layerPainter.scale(ratio, ratio);
      layerPainter.setCompositionMode(QPainter::CompositionMode_Plus);
      // With 4 copies each adds a quarter, so a spot that only two of them cover ends up at half
      // strength.
      layerPainter.setOpacity(1.0 / double(frame.copies.size()));
      for (const QRectF &copy : frame.copies) {
        layerPainter.fillPath(VantoroMarkShape::path(copy), color);
      }
    }
    painter.drawImage(QRectF(QPointF(pixelsArea.topLeft()) / ratio, QSizeF(layer.size()) / ratio),
                      layer);
    break;
  }
  }
  painter.restore();
}

QColor IntroMark::color(bool light) {
  return AppFlavor::mark(light ? QColor(0, 135, 247) : QColor(Qt::white));
}

} // namespace vto
