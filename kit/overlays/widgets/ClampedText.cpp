#include "overlays/widgets/ClampedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vto::ClampedText {

namespace {

// The text of each line, the last one cut to fit when more text follows.
QStringList linesOf(const QString &text, const VtoTextStyle &style, double width, int maxLines) {
  QStringList lines;
  if (text.isEmpty() || maxLines <= 0) {
    return lines;
  }
  const QString shown = style.shown(text);
  const QFont font = style.font();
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
