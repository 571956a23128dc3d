#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace vto {

// The product's logo lockup as two image assets of path data: "WordmarkDark", all white, for
// dark backgrounds, and "WordmarkLight", the blue mark with navy words, for light ones. The
// artwork is 136.03 x 27 units, one unit a point at its own size. Its mark is the product
// mark's outline in the box (-6.6, -11.2, 49.49, 49.49), reaching above and below the frame;
// the words fill its trailing three quarters. A screen that lands the boot intro's mark on
// the lockup finds the mark there.
struct Wordmark {
  enum class Variant { dark, light };

  static constexpr QSizeF size{136.03, 27};
  // The box the mark fills, in the artwork's units.
  static constexpr double markLeft = -6.6;
  static constexpr double markTop = -11.2;
  static constexpr double markSide = 49.49;

  // "WordmarkDark" or "WordmarkLight".
  static QString assetName(Variant variant);
  // The path data of the two parts, in the artwork's units.
  static QString markData();
  static QString wordsData();
  // The same, read by the kit's path reader.
  static const QPainterPath &mark();
  static const QPainterPath &words();

  static QColor markColor(Variant variant);
  static QColor wordsColor(Variant variant);

  // Draws the lockup scaled to `frame`'s width at its own aspect ratio, from the frame's
  // top-left; the mark reaches past the frame.
  static void paint(QPainter &painter, const QRectF &frame, Variant variant);
};

} // namespace vto
