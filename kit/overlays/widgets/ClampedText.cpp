#include "overlays/widgets/ClampedText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vto::ClampedText {

namespace {

// The text of each line, the last one cut to fit when more text follows.
QStringList layOutLines(const QString &shown, const QFont &font, double width, int maxLines) {
  QStringList lines;
  QTextLayout layout(shown, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(0.0, width));
    if (lines.size() + 1 == maxLines) {
      // The last line takes the rest of the text, cut to the width.
      const QString rest = shown.mid(line.textStart()).simplified();
      lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, std::max(0.0, width)));
      break;
    }
    lines.append(shown.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

// Keyed by the type style, which decides the font, rather than by the font's own key: a font's
// key is a string built anew on each call, dear next to a kept answer.
struct LinesKey {
  QString text;
  TypeSpec type;
  double width;
  int maxLines;

  friend bool operator==(const LinesKey &, const LinesKey &) = default;
};

size_t qHash(const LinesKey &key, size_t seed = 0) {
  return qHashMulti(seed, key.text, key.type, key.width, key.maxLines);
}

// A layout pass asks a card's height for the same texts and widths many times over, and
// shaping the text is the dear part: the lines of recent texts are kept, per thread, since
// fonts belong to the thread that uses them.
constexpr qsizetype linesCacheSize = 512;

QStringList linesOf(const QString &text, const VtoTextStyle &style, double width, int maxLines) {
  if (text.isEmpty() || maxLines <= 0) {
    return {};
  }
  const QString shown = style.shown(text);
  thread_local QHash<LinesKey, QStringList> cache;
  LinesKey key{shown, style.type, width, maxLines};
  if (const auto found = cache.constFind(key); found != cache.constEnd()) {
    return *found;
  }
  if (cache.size() >= linesCacheSize) {
    cache.clear();
  }
  QStringList lines = layOutLines(shown, style.font(), width, maxLines);
  cache.insert(std::move(key), lines);
  return lines;
}

} // namespace

int lineCount(const QString &text, const VtoTextStyle &style, double width, int maxLines) {
  return int(linesOf(text, style, width, maxLines).size());
}

double height(const QString &text, const VtoTextStyle &style, double width, int maxLines) {
  return style.height(lineCount(text, style, width, maxLines));
}

void draw(QPainter &painter, const QRectF &rect, const QString &text, const VtoTextStyle &style,
          int maxLines, const QColor &color) {
  const QFont font = style.font();
  const QFontMetricsF metrics(font);
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  double top = rect.top();
  for (const QString &line : linesOf(text, style, rect.width(), maxLines)) {
    // The font applies capitals itself; the text is drawn as given.
    painter.drawText(QPointF(rect.left(), top + metrics.ascent()), line);
    top += metrics.height() + style.lineSpacing();
  }
  painter.restore();
}

} // namespace vto::ClampedText
