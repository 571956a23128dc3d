#pragma once

#include <QWidget>

namespace vto {

class RepeatingAnimation;

// The placeholder shapes drawn while a screen's data loads: a line, a pill and a circle, each
// in the skeleton colour with a soft highlight sweeping across from left to right, in step
// with every other skeleton on screen. Under reduce motion they stand still. They let clicks
// through to what lies beneath. Screens that paint their own placeholder rows use
// `ControlPaint::shimmer` the same way.
class Skeleton : public QWidget {
  Q_OBJECT

public:
  // Whether the highlight sweeps now: shown, with a width, and motion not reduced.
  bool isShimmering() const;

protected:
  explicit Skeleton(QWidget *parent);

  // The shape in the widget's coordinates.
  virtual QPainterPath shape() const = 0;
  void paintEvent(QPaintEvent *event) override;

private:
  RepeatingAnimation *sweep_;
};

// A line `height` high across `fraction` (0 to 1) of the width offered, at the leading edge.
class SkeletonLine final : public Skeleton {
  Q_OBJECT

public:
  explicit SkeletonLine(double fraction, double height, QWidget *parent = nullptr);

  double fraction() const { return fraction_; }
  QRectF lineRect() const;
  QSize sizeHint() const override;

protected:
  QPainterPath shape() const override;

private:
  double fraction_;
  double height_;
};

// A rounded pill `width` wide and 36 high.
class SkeletonPill final : public Skeleton {
  Q_OBJECT

public:
  explicit SkeletonPill(double width, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  QPainterPath shape() const override;

private:
  double width_;
};

// A circle `size` across.
class SkeletonCircle final : public Skeleton {
  Q_OBJECT

public:
  explicit SkeletonCircle(double size, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  QPainterPath shape() const override;

private:
  double size_;
};

} // namespace vto
