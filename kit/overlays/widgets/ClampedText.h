#pragma once

#include "design/foundation/VtoType.h"

class QPainter;
class QRectF;

namespace vto {

// A text wrapped at a width onto at most a given number of lines; what does not fit ends the
// last line with an ellipsis. Lines are spaced as the text style says.
namespace ClampedText {

// How many lines the text takes, at most `maxLines`; 0 for an empty text.
int lineCount(const QString &text, const VtoTextStyle &style, double width, int maxLines);
// The height of those lines.
double height(const QString &text, const VtoTextStyle &style, double width, int maxLines);
// Draws the lines from the top-left of `rect` in `color`.
void draw(QPainter &painter, const QRectF &rect, const QString &text, const VtoTextStyle &style,
          int maxLines, const QColor &color);

} // namespace ClampedText

} // namespace vto
