#include "design/controls/TextBlock.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/TextWidth.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

TextBlock::TextBlock(const QString &text, const VtoTextStyle &style, bool wraps,
                     Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), text_(text), style_(style), wraps_(wraps), alignment_(alignment) {
  QSizePolicy policy(QSizePolicy::Preferred, wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
  policy.setHeightForWidth(wraps);
  setSizePolicy(policy);
  setAccessibleName(text_);
}

void TextBlock::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    forgetSizes();
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

void TextBlock::setStyle(const VtoTextStyle &style) {
  if (!(style_ == style)) {
    style_ = style;
    forgetSizes();
    updateGeometry();
    update();
  }
}

void TextBlock::setRedacted(bool redacted) {
  if (redacted_ != redacted) {
    redacted_ = redacted;
    update();
  }
}

int TextBlock::heightForWidth(int width) const {
  if (!wraps_) {
    return int(std::ceil(style_.height()));
  }
  // A text that fits on one line needs no layout to say so: the summed advances are never
  // narrower than the line (a style that spaces or capitalises letters is laid out).
  const auto breaks = [](QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
  };
  // Nor does a text at least as wide as its one shaped line, which the layout asks for anyway.
  if (style_.type.tracking == 0 && !style_.type.uppercase &&
      std::none_of(text_.cbegin(), text_.cend(), breaks) &&
      (TextWidth::fitting(style_.font(), text_) <= width || sizeHint().width() <= width)) {
    return int(std::ceil(style_.height()));
  }
  // Layouts ask again and again for the same few widths; a long text is laid out once per
  // width.
  for (const Measured &measured : heights_) {
    if (measured.width == width) {
      return measured.height;
    }
  }
  Measured &slot = heights_[nextHeight_];
  nextHeight_ = (nextHeight_ + 1) % heights_.size();
  slot.width = width;
  slot.height = int(
      std::ceil(std::max(style_.height(), style_.measure(style_.shown(text_), width).height())));
  return slot.height;
}

QSize TextBlock::sizeHint() const {
  if (!size_.isValid()) {
    const QSizeF one = style_.measure(style_.shown(text_));
    size_ = QSize(int(std::ceil(one.width())), int(std::ceil(style_.height())));
  }
  return size_;
}

void TextBlock::forgetSizes() {
  size_ = QSize();
  heights_.fill(Measured{});
}

QSize TextBlock::minimumSizeHint() const {
  if (wraps_) {
    return QSize(0, int(std::ceil(style_.height())));
  }
  return QSize(0, sizeHint().height());
}

void TextBlock::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (redacted_) {
    const QString shown = style_.shown(text_);
    int lines = 1;
    double last = style_.measure(shown).width();
    if (wraps_ && last > width()) {
      const double tall = style_.measure(shown, width()).height();
      while (lines < 64 && style_.height(lines) + 0.5 < tall) {
        ++lines;
      }
      // The last line's length is not known without laying the text out; most of the width
      // reads as a paragraph's end.
      last = width() * 0.6;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ControlPaint::redactedLines(
                         rect(), lines > 1 ? style_.height(2) - style_.height() : style_.height(),
                         style_.type.size, lines, last),
                     Palette::skeletonBase.resolved(schemeFor(this)));
    return;
  }
  painter.setRenderHint(QPainter::TextAntialiasing);
  int flags = int(alignment_);
  if (wraps_) {
    flags |= Qt::TextWordWrap;
  } else {
    flags |= Qt::TextSingleLine;
  }
  style_.draw(painter, rect(), style_.shown(text_), schemeFor(this), flags, line_);
}

} // namespace vto
