/*
 * Lays out a hint from left to right: caps with gaps between them, then the word. The measuring
 * and the drawing function walk the same steps separately, so a change to the spacing in one must
 * be made in the other.
 */
#include "overlays/widgets/KeyHint.h"

#include "overlays/widgets/KeyCap.h"

#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vto {

double keyHintWidth(const QStringList &keys, const QString &word, KeyHintSpacing spacing) {
  double width = 0;
  for (qsizetype i = 0; i < keys.size(); ++i) {
    width += (i > 0 ? spacing.betweenCaps : 0) + KeyCap(keys[i]).size().width();
  }
  // The gap before the word is added even when there are no keys.
  return width + spacing.beforeWord + QFontMetricsF(VtoType::caption()).horizontalAdvance(word);
}

double keyHint(QPainter &painter, const QPointF &leftMiddle, const QStringList &keys,
               const QString &word, ColorScheme scheme, KeyHintSpacing spacing) {
  const QFont caption = VtoType::caption();
  const QFontMetricsF metrics(caption);
  double x = leftMiddle.x();
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const KeyCap cap(keys[i]);
    if (i > 0) {
      x += spacing.betweenCaps;
    }
    cap.paint(painter, QPointF(x, leftMiddle.y() - cap.size().height() / 2), scheme);
    x += cap.size().width();
  }
  x += spacing.beforeWord;
  painter.setFont(caption);
  painter.setPen(Palette::textMuted.resolved(scheme));
  // Text is drawn from its baseline: with ascent 12 and descent 4 it lies 4 below the middle, so
  // the word reaches 8 to either side.
  painter.drawText(QPointF(x, leftMiddle.y() + (metrics.ascent() - metrics.descent()) / 2), word);
  x += metrics.horizontalAdvance(word);
  return x - leftMiddle.x();
}

} // namespace vto
