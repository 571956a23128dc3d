#pragma once

#include <QPainterPath>
#include <QString>

namespace vto {

// Reads the shape elements of one SVG document (path, circle, ellipse, rect, line, polyline,
// polygon) into one path, in document order. Transforms, styles and the view box are not
// read. Malformed markup keeps what came before the error.
namespace SVGReader {
QPainterPath path(const QString &markup);
} // namespace SVGReader

} // namespace vto
