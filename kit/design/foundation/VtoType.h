#pragma once

#include "design/foundation/Tokens.h"

#include <QFont>
#include <QString>

#include <optional>

class QPainter;
class QRectF;
class QPointF;
class QSizeF;

namespace vto {

class TextLine;

// The UI font: Inter (variable), carried in the kit's resources and registered for this
// process only.
namespace VtoFont {
// The family the registered font is known by ("Inter" when the file registers).
QString family();
// Registers the bundled font once; later calls do nothing. A missing or refused file is
// silent, and text then falls back to the default face.
void ensureRegistered();
} // namespace VtoFont

// Ready fonts of the ten type styles (size, weight and face only; line height, tracking and
// upper case apply through `VtoTextStyle`). Sizes are logical pixels.
namespace VtoType {
const QFont &display();
const QFont &title();
const QFont &heading();
const QFont &body();
const QFont &bodyStrong();
const QFont &small();
const QFont &caption();
const QFont &label();
const QFont &overline();
// The system's monospaced face, never the UI font.
const QFont &mono();

// The UI font at any size and weight.
QFont inter(double size, QFont::Weight weight);
// The font of a type style: the UI font, or the system's monospaced face when `mono` is set.
QFont font(const TypeSpec &type);
} // namespace VtoType

// A whole text style: font, tracking, line height, upper case and an optional colour (none
// keeps the painter's pen).
struct VtoTextStyle {
  TypeSpec type;
  std::optional<ThemedColor> color;

  // The style's font with its tracking and upper case applied.
  QFont font() const;
  // Extra space between lines: max(0, lineHeight - 1.21 * size).
  double lineSpacing() const;
  // The height of n lines.
  double height(int lines = 1) const;
  // The text as shown (upper-cased when the style asks for it).
  QString shown(const QString &text) const;
  // The size the text takes; wrapped at `width` when given, else one line.
  QSizeF measure(const QString &text, std::optional<double> width = std::nullopt) const;
  // Draws the text in the rectangle. Without Qt::TextWordWrap in `flags` it is one line, cut
  // with an ellipsis when too wide; with it, lines wrap and keep the style's line spacing.
  void draw(QPainter &painter, const QRectF &rect, const QString &text, ColorScheme scheme,
            int flags = Qt::AlignLeft | Qt::AlignTop) const;
  // The same, a line keeping its shaping in `line` between paints (wrapped text is laid out
  // each time).
  void draw(QPainter &painter, const QRectF &rect, const QString &text, ColorScheme scheme,
            int flags, TextLine &line) const;
  // The same for one of the few fixed words a screen shows again and again (a caption, a
  // column's title): its line shaped once per font and shared by every caller (`keptLine`).
  void drawKept(QPainter &painter, const QRectF &rect, const QString &text, ColorScheme scheme,
                int flags = Qt::AlignLeft | Qt::AlignTop) const;

  friend bool operator==(const VtoTextStyle &, const VtoTextStyle &) = default;
};

inline VtoTextStyle vtoText(const TypeSpec &type, std::optional<ThemedColor> color = std::nullopt) {
  return {type, color};
}

// The width of one line of `text` in `font`, shaped once and kept: for the few texts a screen
// draws again and again (a status in every row, a column's dash). Read on the GUI thread only.
double keptAdvance(const QFont &font, const QString &text);

// Figures with equal digit widths, so that numbers in columns line up: every digit takes the
// cell of the widest one, centred in it.
namespace TabularText {
double width(const QFont &font, const QString &text);
void draw(QPainter &painter, const QPointF &baseline, const QFont &font, const QString &text);
} // namespace TabularText

} // namespace vto
