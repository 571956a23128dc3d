/*
 * Wraps and paints a long text in a single widget. The constructor splits it at newlines and
 * measures its pieces; breakAt turns those into lines for one width, and painting, hit testing and
 * line counting call it first because they read the tops and line starts it leaves. A selection is
 * an anchor and a cursor counted in the whole text: the pointer and key handlers work out new
 * positions and hand them to select, which clamps them and asks for a repaint. Paragraphs with
 * right-to-left text go through QTextLayout instead while breaking, hit testing and painting.
 */
#include "leads/card/PaintedText.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/Clipboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace vto {

// Right-to-left text needs the reordering a full text layout does; everything else is
// measured piece by piece.
static bool paintedTextNeedsBidi(QStringView text) {
  // One strong right-to-left character, or one mark that opens a right-to-left run, is enough to
  // send the whole paragraph through a text layout.
  for (const QChar c : text) {
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
      return true;
    default:
      break;
    }
  }
  return false;
}

// A paragraph is cut once into the pieces between its line-break opportunities, each measured
// once (a long text repeats its words, so each distinct piece is measured once), and broken
// into lines from them at each new width: shaping a megabyte again for every width asked
// takes half a second.
struct PaintedText::Paragraph {
  struct Piece {
    // Piece bounds count from the paragraph's start, not the text's, and the end is exclusive.
    qsizetype start = 0;
    qsizetype end = 0;
    double advance = 0;
    // The advance without trailing spaces, which may hang past the line's end.
    double ink = 0;
  };
  // Counted in the whole text; the length leaves out the newline that ends the paragraph.
  qsizetype start = 0;
  qsizetype length = 0;
  double top = 0;
  double height = 0;
  std::vector<Piece> pieces;
  // Where each line starts in the paragraph, at the width last broken.
  std::vector<qsizetype> lineStarts;
  // Set only for right-to-left text, laid out whole.
  std::unique_ptr<QTextLayout> layout;

  qsizetype lineEnd(qsizetype line) const {
    // A line runs up to the next one's start, so it keeps its trailing spaces; the last line runs
    // to the paragraph's end.
    return line + 1 < qsizetype(lineStarts.size()) ? lineStarts.at(size_t(line + 1)) : length;
  }
};

PaintedText::PaintedText(QString text, const TypeSpec &type, ThemedColor color, QWidget *parent)
    : QWidget(parent), text_(std::move(text)), font_(VtoType::font(type)), color_(color) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setFont(font_);
  setFocusPolicy(Qt::ClickFocus);
  applyPointer(this, VtoCursor::text);
  setAccessibleName(text_);
  const QFontMetricsF metrics(font_);
  {
    // A line as tall as a text layout makes it, so the text reads as the card's others do.
    QTextLayout sample(QStringLiteral("x"), font_, this);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    sample.endLayout();
    lineSpacing_ = line.height();
  }
  QHash<QString, std::pair<double, double>> measured;
  qsizetype start = 0;
  // Runs once more than there are newlines, so the paragraph list is never empty, even for an
  // empty text; paragraphAt relies on that. The text "a\n\nb" gives paragraphs starting at 0, 2
  // and 3, the middle one of length 0.
  while (true) {
    const qsizetype end = text_.indexOf(u'\n', start);
    const qsizetype stop = end < 0 ? text_.size() : end;
    Paragraph paragraph;
    paragraph.start = start;
    paragraph.length = stop - start;
    const QString body = text_.mid(start, stop - start);
    if (paintedTextNeedsBidi(body)) {
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      // Only prepared here: the layout has no lines until breakAt gives it a width.
      paragraph.layout = std::make_unique<QTextLayout>(body, font_, this);
      paragraph.layout->setTextOption(option);
      paragraph.layout->setCacheEnabled(true);
    } else {
      QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, body);
      qsizetype from = 0;
      while (from < body.size()) {
        qsizetype to = breaks.toNextBoundary();
        // The finder answers -1 when it has no further boundary; taking the rest of the paragraph
        // as one piece then keeps the loop moving forward.
        if (to <= from) {
          to = body.size();
        }
        const QString piece = body.mid(from, to - from);
        auto kept = measured.constFind(piece);
        if (kept == measured.cend()) {
          qsizetype inked = piece.size();
          // For a piece such as a word and its space, the ink width covers the word alone, while
          // the advance also counts the space.
          while (inked > 0 && piece.at(inked - 1).isSpace()) {
            --inked;
          }
          kept = measured.insert(piece, {metrics.horizontalAdvance(piece),
                                         metrics.horizontalAdvance(piece.left(inked))});
        }
        paragraph.pieces.push_back({from, to, kept->first, kept->second});
        from = to;
      }
    }
    paragraphs_.push_back(std::move(paragraph));
    if (end < 0) {
      break;
    }
    start = end + 1;
  }
}

PaintedText::~PaintedText() = default;

// Breaks `text`, a piece wider than `room` that starts at `start` of its paragraph, between
// its characters (a long address), from `x` on its line; returns where its last line ends.
static double paintedTextBreakLong(const QString &text, qsizetype start, const QFont &font,
                                   double room, double x, std::vector<qsizetype> &lineStarts) {
  const QFontMetricsF metrics(font);
  // Grapheme boundaries keep a base letter and its combining marks, or a surrogate pair, on the
  // same line.
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype to = characters.toNextBoundary();
    if (to <= from) {
      to = text.size();
    }
    const double advance = metrics.horizontalAdvance(text.mid(from, to - from));
    // The test on x puts at least one character on a line, however narrow the room, and a space
    // may hang past the edge. With a room of 50 and five characters of 20, lines start at
    // characters 0, 2 and 4, and the returned x is 20.
    if (x > 0 && x + advance > room && !text.at(from).isSpace()) {
      lineStarts.push_back(start + from);
      x = 0;
    }
    x += advance;
    from = to;
  }
  return x;
}

void PaintedText::breakAt(int width) const {
  // The breaks are kept for one width at a time, so a call with another width replaces the tops,
  // line starts and text layout lines of the last.
  if (brokenAt_ == width) {
    return;
  }
  brokenAt_ = width;
  const double room = std::max(1, width);
  double y = 0;
  for (Paragraph &paragraph : paragraphs_) {
    paragraph.top = y;
    if (paragraph.layout) {
      QTextLayout &layout = *paragraph.layout;
      layout.beginLayout();
      double local = 0;
      while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
          break;
        }
        line.setLeadingIncluded(true);
        line.setLineWidth(room);
        line.setPosition(QPointF(0, local));
        local += line.height();
      }
      layout.endLayout();
      paragraph.height = local;
    } else {
      // A paragraph begins with one line at 0 even when it has no pieces, so an empty one still
      // takes a line's height.
      paragraph.lineStarts.assign(1, 0);
      double x = 0;
      for (const Paragraph::Piece &piece : paragraph.pieces) {
        // The ink decides whether a piece fits, and the full advance moves x on. With a room of
        // 100 and x at 60, a piece of ink 40 and advance 45 stays on the line and leaves x at 105;
        // the next word then opens a new line.
        if (x > 0 && x + piece.ink > room) {
          paragraph.lineStarts.push_back(piece.start);
          x = 0;
        }
        // A piece wider than the room has just been moved to a fresh line, unless it was on one
        // already, and is split from there. The x that comes back lets the next piece go on along
        // its last line.
        x = piece.ink > room
                ? paintedTextBreakLong(
                      text_.mid(paragraph.start + piece.start, piece.end - piece.start),
                      piece.start, font_, room, x, paragraph.lineStarts)
                : x + piece.advance;
      }
      paragraph.height = double(paragraph.lineStarts.size()) * lineSpacing_;
    }
    y += paragraph.height;
  }
  heights_.insert(width, int(std::ceil(y)));
}

int PaintedText::heightForWidth(int width) const {
  // A remembered height is returned without breaking the text, so the current line starts may
  // belong to another width after this call. That is why code that reads them calls
  // breakAt(width()) itself.
  if (const auto kept = heights_.constFind(width); kept != heights_.cend()) {
    return *kept;
  }
  breakAt(width);
  return heights_.value(width);
}

QSize PaintedText::sizeHint() const {
  // Asked before it has a width, it answers for the width it was last broken at, so the hint
  // costs no layout of its own.
  const int width = this->width() > 0 ? this->width() : (brokenAt_ > 0 ? brokenAt_ : 400);
  return {width, heightForWidth(width)};
}

QSize PaintedText::minimumSizeHint() const {
  return {0, int(std::ceil(lineSpacing_))};
}

int PaintedText::lineCount() const {
  breakAt(width());
  int lines = 0;
  for (const Paragraph &paragraph : paragraphs_) {
    lines += paragraph.layout ? paragraph.layout->lineCount() : int(paragraph.lineStarts.size());
  }
  return lines;
}

const PaintedText::Paragraph &PaintedText::paragraphAt(double y) const {
  // Picks the last paragraph whose top is not below y. A point above the text gives the first
  // paragraph and one below it the last, so a drag outside the widget still finds a place.
  const auto after = std::upper_bound(paragraphs_.cbegin(), paragraphs_.cend(), y,
                                      [](double at, const Paragraph &p) { return at < p.top; });
  return after == paragraphs_.cbegin() ? paragraphs_.front() : *std::prev(after);
}

qsizetype PaintedText::positionAt(QPointF point) const {
  breakAt(width());
  const Paragraph &paragraph = paragraphAt(point.y());
  const double local = point.y() - paragraph.top;
  if (paragraph.layout) {
    const QTextLayout &layout = *paragraph.layout;
    // The lines run down the paragraph in order: the last one starting above the point.
    int low = 0;
    int high = layout.lineCount() - 1;
    while (low < high) {
      // Rounding up makes the search end: with low 2 and high 3 the middle is 3, whereas rounding
      // down would give 2 again and leave low where it was.
      const int middle = (low + high + 1) / 2;
      if (layout.lineAt(middle).y() <= local) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    const QTextLine line = layout.lineAt(low);
    return line.isValid() ? paragraph.start + line.xToCursor(point.x()) : paragraph.start;
  }
  const qsizetype line = std::clamp<qsizetype>(qsizetype(std::floor(local / lineSpacing_)), 0,
                                               qsizetype(paragraph.lineStarts.size()) - 1);
  const qsizetype lineStart = paragraph.lineStarts.at(size_t(line));
  const QString text = text_.mid(paragraph.start + lineStart, paragraph.lineEnd(line) - lineStart);
  const QFontMetricsF metrics(font_);
  // The last character boundary left of the point, then whichever side of it is nearer.
  qsizetype low = 0;
  qsizetype high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    // Widths are taken from the line's start, as paintEvent does for the selection's edges, so a
    // hit and the painted highlight agree.
    if (metrics.horizontalAdvance(text.left(middle)) <= point.x()) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low < text.size()) {
    const double before = metrics.horizontalAdvance(text.left(low));
    const double after = metrics.horizontalAdvance(text.left(low + 1));
    // With edges at 30 and 38, a point at 35 is 5 from the left one and 3 from the right one, so
    // the position after the character wins.
    if (point.x() - before > after - point.x()) {
      ++low;
    }
  }
  // A position between the halves of a surrogate pair would cut the character in two, so it steps
  // back in front of the pair.
  if (low > 0 && low < text.size() && text.at(low).isLowSurrogate()) {
    --low;
  }
  return paragraph.start + lineStart + low;
}

QString PaintedText::selectedText() const {
  // The cursor stands before the anchor after a backward drag, so the two are put in order first.
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.mid(from, std::max(anchor_, cursor_) - from);
}

void PaintedText::select(qsizetype anchor, qsizetype cursor) {
  // Holding both ends inside the text here spares the callers their own checks. An unchanged
  // selection returns early, so small pointer moves within a character cause no repaint.
  anchor = std::clamp<qsizetype>(anchor, 0, text_.size());
  cursor = std::clamp<qsizetype>(cursor, 0, text_.size());
  if (anchor == anchor_ && cursor == cursor_) {
    return;
  }
  anchor_ = anchor;
  cursor_ = cursor;
  update();
}

void PaintedText::setSelection(qsizetype start, qsizetype length) {
  // The ends are clamped separately: a start of -5 with a length of 10 selects characters 0 to 5.
  select(start, start + length);
}

void PaintedText::copy() {
  copyPlainText(hasSelectedText() ? selectedText() : text_);
}

void PaintedText::paintEvent(QPaintEvent *event) {
  breakAt(width());
  QPainter painter(this);
  painter.setFont(font_);
  const QColor ink = resolved(color_, this);
  const QColor chosenInk = resolved(Palette::textPrimary, this);
  const QColor chosenGround = resolved(Palette::brandSoft, this);
  const QFontMetricsF metrics(font_);
  const QRectF exposed(event->rect());
  const qsizetype from = std::min(anchor_, cursor_);
  const qsizetype to = std::max(anchor_, cursor_);
  QTextCharFormat chosen;
  chosen.setBackground(chosenGround);
  chosen.setForeground(chosenInk);
  for (const Paragraph &paragraph : paragraphs_) {
    if (paragraph.top + paragraph.height < exposed.top()) {
      continue;
    }
    if (paragraph.top > exposed.bottom()) {
      break;
    }
    painter.setPen(ink);
    if (paragraph.layout) {
      QList<QTextLayout::FormatRange> selections;
      // Cuts the selection to this paragraph and counts it from the paragraph's start: for one
      // spanning 10 to 20, a selection from 15 to 40 becomes 5 to 10. When the two do not meet,
      // the end is not above the start and nothing is added.
      const qsizetype start = std::max(from, paragraph.start) - paragraph.start;
      const qsizetype end = std::min(to, paragraph.start + paragraph.length) - paragraph.start;
      if (end > start) {
        selections.append({int(start), int(end - start), chosen});
      }
      // The layout skips the lines outside the exposed rect.
      paragraph.layout->draw(&painter, QPointF(0, paragraph.top), selections, exposed);
      continue;
    }
    const qsizetype lines = qsizetype(paragraph.lineStarts.size());
    const qsizetype first = std::clamp<qsizetype>(
        qsizetype(std::floor((exposed.top() - paragraph.top) / lineSpacing_)), 0, lines - 1);
    for (qsizetype line = first; line < lines; ++line) {
      const double top = paragraph.top + double(line) * lineSpacing_;
      if (top > exposed.bottom()) {
        break;
      }
      const qsizetype start = paragraph.start + paragraph.lineStarts.at(size_t(line));
      const QString text = text_.mid(start, paragraph.start + paragraph.lineEnd(line) - start);
      const QPointF baseline(0, top + metrics.ascent());
      painter.drawText(baseline, text);
      const qsizetype chosenFrom = std::max(from, start) - start;
      const qsizetype chosenTo = std::min(to, start + text.size()) - start;
      if (chosenTo > chosenFrom) {
        const double left = metrics.horizontalAdvance(text.left(chosenFrom));
        const double right = metrics.horizontalAdvance(text.left(chosenTo));
        const QRectF area(left, top, right - left, lineSpacing_);
        painter.save();
        // The ground covers the letters already drawn, so the line is drawn again over it in the
        // selection's colour. Drawing the whole line under a clip, not just the chosen part, keeps
        // the letters exactly where they stood.
        painter.fillRect(area, chosenGround);
        painter.setClipRect(area);
        painter.setPen(chosenInk);
        painter.drawText(baseline, text);
        painter.restore();
      }
    }
  }
}

void PaintedText::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const qsizetype at = positionAt(event->position());
  dragging_ = true;
  if (event->modifiers() & Qt::ShiftModifier) {
    // With Shift the old anchor stays and the selection stretches to the press; a plain press puts
    // both ends at one place, which clears it.
    select(anchor_, at);
  } else {
    select(at, at);
  }
  event->accept();
}

void PaintedText::mouseMoveEvent(QMouseEvent *event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  select(anchor_, positionAt(event->position()));
  event->accept();
}

void PaintedText::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !dragging_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  // As a label does, a mouse selection goes on the primary selection too.
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard != nullptr && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
  event->accept();
}

qsizetype PaintedText::boundaryNear(qsizetype at, QTextBoundaryFinder::BoundaryType type,
                                    int direction) const {
  // Bounds are looked for in the text near `at`, not across a megabyte.
  constexpr qsizetype around = 256;
  // For a position of 1000 the window runs from 744 to 1256, and the finder is set to 256 within
  // it.
  const qsizetype windowStart = std::max<qsizetype>(0, at - around);
  const QString near = text_.mid(windowStart, 2 * around);
  QTextBoundaryFinder finder(type, near);
  finder.setPosition(at - windowStart);
  if (direction == 0) {
    return finder.isAtBoundary() ? at : -1;
  }
  const qsizetype found = direction > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
  // With no boundary left in the window, its edge is the answer, so a step through a very long run
  // goes 256 characters at most. At the end of the text that edge is the end itself, and the
  // position stays put.
  if (found < 0) {
    return direction > 0 ? windowStart + near.size() : windowStart;
  }
  return windowStart + found;
}

void PaintedText::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  const qsizetype at = positionAt(event->position());
  const qsizetype before = boundaryNear(at, QTextBoundaryFinder::Word, 0);
  // A press inside a word goes back to its start, while one on a boundary starts there. In "one
  // two", position 5 gives 4 to 7, and so does position 4.
  const qsizetype start = before == at ? at : boundaryNear(at, QTextBoundaryFinder::Word, -1);
  const qsizetype end = boundaryNear(at, QTextBoundaryFinder::Word, 1);
  if (end > start) {
    select(start, end);
  }
  // With the drag off, pointer moves before the release leave the whole word selected.
  dragging_ = false;
  event->accept();
}

void PaintedText::keyPressEvent(QKeyEvent *event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    select(0, text_.size());
    event->accept();
    return;
  }
  // The selection's moving end goes by a character or a word, or to either end of the text.
  struct Move {
    QKeySequence::StandardKey key;
    QTextBoundaryFinder::BoundaryType type;
    int direction;
  };
  static constexpr Move moves[] = {
      {QKeySequence::SelectNextChar, QTextBoundaryFinder::Grapheme, 1},
      {QKeySequence::SelectPreviousChar, QTextBoundaryFinder::Grapheme, -1},
      {QKeySequence::SelectNextWord, QTextBoundaryFinder::Word, 1},
      {QKeySequence::SelectPreviousWord, QTextBoundaryFinder::Word, -1},
  };
  for (const Move &move : moves) {
    if (event->matches(move.key)) {
      // The anchor stays and only the cursor moves, so stepping back past the anchor turns the
      // selection round.
      select(anchor_, boundaryNear(cursor_, move.type, move.direction));
      event->accept();
      return;
    }
  }
  if (event->matches(QKeySequence::SelectStartOfDocument) ||
      event->matches(QKeySequence::SelectEndOfDocument)) {
    select(anchor_, event->matches(QKeySequence::SelectStartOfDocument) ? 0 : text_.size());
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PaintedText::contextMenuEvent(QContextMenuEvent *event) {
  auto *menu = new QMenu(this);
  // popup returns at once, so the menu has to outlive this call; it deletes itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(tr("Copy")), &QAction::triggered, this, &PaintedText::copy);
  connect(menu->addAction(tr("Select All")), &QAction::triggered, this,
          [this] { select(0, text_.size()); });
  menu->popup(event->globalPos());
  event->accept();
}

} // namespace vto
