#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

class QPainter;
class QRectF;

namespace vto {

// The icon's path fitted into any rectangle: the 24 x 24 drawing scaled uniformly to the
// shorter side and centred along the longer one.
namespace IconShape {
QPainterPath path(const QString &name, const QRectF &rect);
} // namespace IconShape

// One outline icon of the set: its key (an `Icons` constant), the edge of the square it
// takes, and the width of its lines, which stays the same at every size.
//   Icon(Icons::search, Tokens::Size::iconSm, 1.5).paint(painter, rect, colour);
struct Icon {
  QString name;
  double size = 0;
  double stroke = 0;

  Icon(QString name, double size, double stroke)
      : name(std::move(name)), size(size), stroke(stroke) {}

  // Strokes the icon in `color` with round caps and joins, in a size x size square centred in
  // `frame`. An unknown key draws nothing.
  void paint(QPainter &painter, const QRectF &frame, const QColor &color) const;
};

} // namespace vto
