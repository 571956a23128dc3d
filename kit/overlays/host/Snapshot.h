#pragma once

#include <QPointF>

class QImage;
class QPainter;
class QPixmap;
class QRectF;
class QTransform;
class QWidget;

namespace vto {

// How a picture of a widget is drawn while the widget comes or goes: Qt cannot scale, fade or
// blur a live widget, so a transition draws a grab of it (`QWidget::grab`) with this look and
// the live widget takes over once it has arrived.
struct SnapshotLook {
  double opacity = 1;
  // About the centre of the widget's frame.
  double scale = 1;
  QPointF offset;
  // Radius of a Gaussian blur, in logical pixels.
  double blur = 0;

  // `from` at 0, `to` at 1, each value in a straight line.
  static SnapshotLook mix(const SnapshotLook &from, const SnapshotLook &to, double t);
  // Moves what is drawn in `frame` to where the look puts it.
  QTransform transform(const QRectF &frame) const;

  friend bool operator==(const SnapshotLook &, const SnapshotLook &) = default;
};

// A picture of `widget` and its children as they draw themselves, on a transparent ground
// (a plain `QWidget::grab` fills the widget's background too). It may be hidden.
QPixmap snapshotOf(QWidget *widget);

// After `QWidget::render` of a hidden widget: Qt first sends the resize events the widget's
// part of the tree still owes, each with the receiver's updates switched off by its attribute
// alone, so a child made during one (a grid building its rows as it learns its width) keeps
// its updates off for good and is never painted. Gives them back to every such child; one
// whose updates were switched off on purpose keeps them off.
void restoreUpdates(QWidget *widget);

// Draws `picture`, a grab of a widget whose frame is `frame`, with `look`.
void paintSnapshot(QPainter &painter, const QPixmap &picture, const QRectF &frame,
                   const SnapshotLook &look);

// A copy of `image` blurred by a Gaussian of `radius` device pixels, grown on every side by
// the reach of the blur.
QImage blurred(const QImage &image, double radius);

} // namespace vto
