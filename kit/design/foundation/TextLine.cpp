#include "design/foundation/TextLine.h"

#include "design/foundation/KeptPerFont.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vto {

// The shaped line for one shown text in one painter font.
struct TextLine::Laid {
  QString shown;
  QFont font;
  int dpi = 0;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QTextLayout layout;
  // The line's height (ascent and descent) and its natural width, which decide where it sits
  // in the rectangle and whether the rectangle clips it.
  double height = 0;
  double width = 0;

  Laid(const QString &text, const QFont &painterFont, QPaintDevice *device,
       Qt::LayoutDirection textDirection)
      : shown(text), font(painterFont), dpi(device != nullptr ? device->logicalDpiY() : 0),
        direction(textDirection), layout(text, painterFont, device) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
      // As wide as drawText lets a line be that does not wrap.
      line.setLineWidth(0x01000000);
      line.setPosition(QPointF(0, 0));
      height = line.ascent() + line.descent();
      width = line.naturalTextWidth();
    }
    layout.endLayout();
  }

  bool fits(const QString &text, const QFont &painterFont, const QPaintDevice *device,
            Qt::LayoutDirection textDirection) const {
    return direction == textDirection && dpi == (device != nullptr ? device->logicalDpiY() : 0) &&
           shown == text && font == painterFont;
  }
};

TextLine::TextLine() = default;
TextLine::~TextLine() = default;
TextLine::TextLine(TextLine &&) noexcept = default;
TextLine &TextLine::operator=(TextLine &&) noexcept = default;

const QString &TextLine::elided(const QString &text, const QFont &font, double width) {
  if (width != width_ || text != text_ || font != font_) {
    text_ = text;
    font_ = font;
    width_ = width;
    shown_ = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
  }
  return shown_;
}

namespace {

// Characters drawText treats in ways of its own.
bool isPlain(const QString &text) {
  return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
    return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
           c == u'&';
  });
}

} // namespace

const TextLine::Laid *TextLine::laidFor(QPainter &painter, const QString &text, const QFont &font,
                                        double width) {
  const bool known = width == width_ && text == text_ && font == font_;
  // A text that fits is shown whole: shaped once for the drawing, which also gives its width,
  // rather than once more to find that it needs no ellipsis. A laid width on the shaper's grid
  // that is no wider than the room is one the ellipsis check lets through too; it is measured in
  // the same font, at a size in pixels that no device's resolution changes.
  if (!known && font.pixelSize() > 0 && font == painter.font() && isPlain(text)) {
    lay(painter, text);
    if (laid_->width <= width) {
      text_ = text;
      font_ = font;
      width_ = width;
      shown_ = text;
      return laid_.get();
    }
  }
  const QString &shown = elided(text, font, width);
  if (shown.isEmpty() || !isPlain(shown)) {
    return nullptr;
  }
  lay(painter, shown);
  return laid_.get();
}

void TextLine::lay(QPainter &painter, const QString &shown) {
  if (!laid_ || !laid_->fits(shown, painter.font(), painter.device(), painter.layoutDirection())) {
    laid_ =
        std::make_unique<Laid>(shown, painter.font(), painter.device(), painter.layoutDirection());
  }
}

void TextLine::draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                    int flags) {
  // What drawText treats in ways of its own is left to it.
  constexpr int ownWays = Qt::AlignRight | Qt::AlignJustify | Qt::TextWordWrap |
                          Qt::TextWrapAnywhere | Qt::TextDontClip | Qt::TextExpandTabs |
                          Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextJustificationForced;
  if ((flags & ownWays) != 0) {
    const QString &shown = elided(text, font, rect.width());
    if (!shown.isEmpty()) {
      painter.drawText(rect, flags | Qt::TextSingleLine, shown);
    }
    return;
  }
  const Laid *laid = laidFor(painter, text, font, rect.width());
  if (laid == nullptr) {
    if (!shown_.isEmpty()) {
      painter.drawText(rect, flags | Qt::TextSingleLine, shown_);
    }
    return;
  }
  QTextLine line = laid->layout.lineAt(0);
  if (!line.isValid() || shown_.isEmpty()) {
    return;
  }
  // Placed as drawText places one line: centred or at the bottom by its height, centred across
  // by its advance, and clipped to the rectangle only when it does not fit inside.
  double top = 0;
  if (flags & Qt::AlignBottom) {
    top = rect.height() - laid->height;
  } else if (flags & Qt::AlignVCenter) {
    top = (rect.height() - laid->height) / 2;
  }
  double left = 0;
  if (flags & Qt::AlignHCenter) {
    left = (rect.width() - line.horizontalAdvance()) / 2;
  }
  const QPointF at(rect.x() + left, rect.y() + top);
  const bool clip = !rect.contains(QRectF(at, QSizeF(laid->width, laid->height)));
  if (clip) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
  }
  line.draw(&painter, at);
  if (clip) {
    painter.restore();
  }
}

void TextLine::draw(QPainter &painter, const QPointF &baseline, const QString &text,
                    const QFont &font, double width) {
  const Laid *laid = laidFor(painter, text, font, width);
  if (laid == nullptr) {
    if (!shown_.isEmpty()) {
      painter.drawText(baseline, shown_);
    }
    return;
  }
  QTextLine line = laid->layout.lineAt(0);
  if (line.isValid() && !shown_.isEmpty()) {
    line.draw(&painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
  }
}

TextLine &keptLine(const QFont &font, const QString &text) {
  static KeptPerFont<std::unique_ptr<TextLine>, 256> kept;
  return *kept.get(font, text, [] { return std::make_unique<TextLine>(); });
}

} // namespace vto
