#pragma once

#include <QString>

class QColor;
class QPainter;
class QRectF;

namespace vto {

// The LinkedIn logo: the two letters "in" in white on the brand's blue rounded square, drawn
// to fill any square it is given.
struct LinkedInMark {
  static double cornerRadius(double width);
  static void paint(QPainter &painter, const QRectF &frame);
};

// The Instagram logo: the camera outline in white on the brand's warm radial gradient.
struct InstagramMark {
  static double cornerRadius(double width);
  static void paint(QPainter &painter, const QRectF &frame);
};

// The 16-point mark of a lead database: the two logos, or the layers icon for all of them in
// `color`.
struct DatabaseMark {
  static constexpr double size = 16;
  static void paint(QPainter &painter, const QRectF &frame, const QString &database,
                    const QColor &color);
};

} // namespace vto
