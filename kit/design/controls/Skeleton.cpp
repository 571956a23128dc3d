/*
 * Paints placeholder shapes through one shared paint routine. The base class asks the subclass for
 * its `shape`, fills it with the base colour and, while the sweep animation runs, lays the shimmer
 * over the same path. The subclasses fix their widget sizes on construction, rounding fractional
 * lengths up to whole pixels, and keep the exact lengths for the path.
 */
#include "design/controls/Skeleton.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double lineRadius = Tokens::Radius::rsm;
constexpr double pillRadius = Tokens::Radius::rlg;
constexpr double pillHeight = Tokens::Size::controlMd;

} // namespace

Skeleton::Skeleton(QWidget *parent) : QWidget(parent), sweep_(new RepeatingAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  sweep_->setWanted(true);
}

bool Skeleton::isShimmering() const {
  // Stricter than the test in `paintEvent`, which needs no check for visibility or width.
  return sweep_->isRunning() && isVisible() && width() > 0;
}

void Skeleton::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const QPainterPath path = shape();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, Palette::skeletonBase.resolved(scheme));
  if (sweep_->isRunning()) {
    // The shine is coloured from its token directly: the band is transparent at both ends.
    ControlPaint::shimmer(painter, path, rect(), Tokens::Color::skeletonShine.resolved(scheme),
                          FrameClock::shared().now());
  }
}

SkeletonLine::SkeletonLine(double fraction, double height, QWidget *parent)
    : Skeleton(parent), fraction_(std::clamp(fraction, 0.0, 1.0)), height_(height) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A height of 13.5 makes a widget 14 high, so the last half pixel of the line is not cut off.
  setFixedHeight(int(std::ceil(height_)));
}

QRectF SkeletonLine::lineRect() const {
  const double w = width() * fraction_;
  // In a right-to-left layout the line starts from the right: width 200 at fraction 0.6 is 120
  // wide, placed at x 80.
  const double x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
  return QRectF(x, 0, w, height_);
}

QSize SkeletonLine::sizeHint() const {
  // No width is asked for; the expanding policy takes what the layout offers, and `fraction_`
  // applies to that.
  return QSize(0, int(std::ceil(height_)));
}

QPainterPath SkeletonLine::shape() const {
  return ControlPaint::roundedRect(lineRect(), lineRadius);
}

SkeletonPill::SkeletonPill(double width, QWidget *parent) : Skeleton(parent), width_(width) {
  setFixedSize(int(std::ceil(width_)), int(pillHeight));
}

QSize SkeletonPill::sizeHint() const {
  return QSize(int(std::ceil(width_)), int(pillHeight));
}

QPainterPath SkeletonPill::shape() const {
  return ControlPaint::roundedRect(QRectF(0, 0, width_, pillHeight), pillRadius);
}

SkeletonCircle::SkeletonCircle(double size, QWidget *parent) : Skeleton(parent), size_(size) {
  setFixedSize(int(std::ceil(size_)), int(std::ceil(size_)));
}

QSize SkeletonCircle::sizeHint() const {
  return QSize(int(std::ceil(size_)), int(std::ceil(size_)));
}

QPainterPath SkeletonCircle::shape() const {
  QPainterPath path;
  path.addEllipse(QRectF(0, 0, size_, size_));
  return path;
}

} // namespace vto
