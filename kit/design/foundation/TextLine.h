#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QTextLayout;

namespace vto {

// One line of text that keeps its shaping between paints. QPainter::drawText shapes its text
// on every call, and so does eliding it; a view that repaints many small texts at once (every
// card on screen turning selected together) pays for that on each frame. A line remembers the
// text it was last asked to draw, its font and its room, and lays the text out again only when
// one of them changes. Main thread only, like all painting.
class TextLine {
public:
  TextLine();
  ~TextLine();
  TextLine(TextLine &&) noexcept;
  TextLine &operator=(TextLine &&) noexcept;

  // Draws `text` cut with an ellipsis on the right to `rect`'s width (measured in `font`) in the
  // painter's font, pen and direction: the same pixels as
  // `painter.drawText(rect, flags | Qt::TextSingleLine, elided)`. Text aligned to the right,
  // justified, with mnemonics, tabs or line breaks is drawn by drawText itself.
  void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
            int flags);
  // Draws `text` cut with an ellipsis on the right to `width` with its baseline starting at
  // `baseline`: the same pixels as `painter.drawText(baseline, elided)`.
  void draw(QPainter &painter, const QPointF &baseline, const QString &text, const QFont &font,
            double width);

private:
  struct Laid;
  const QString &elided(const QString &text, const QFont &font, double width);
  // The shaping of what `text` shows in `width`, made or kept; null when drawText must draw it
  // (nothing to show, or characters it treats in ways of its own).
  const Laid *laidFor(QPainter &painter, const QString &text, const QFont &font, double width);
  void lay(QPainter &painter, const QString &shown);

  // The last elision: its text, font and room, and what it gave.
  QString text_;
  QFont font_;
  double width_ = -1;
  QString shown_;
  std::unique_ptr<Laid> laid_;
};

// The line kept for `text` in `font`, shared by every caller: for the short words many rows
// repeat (a phase, a status), each shaped once rather than once per row. A few hundred texts
// are kept per font. Main thread only.
TextLine &keptLine(const QFont &font, const QString &text);

} // namespace vto
