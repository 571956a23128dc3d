/*
 * Measures and paints the pill that tells the wait before a step and whether it stays in the
 * thread. The painter gets its rectangle from the measuring function and then moves a pen position
 * over the same pieces in the same order, so a piece, gap or font changed in one has to change in
 * the other. Nothing is kept between calls.
 */
#include "campaigns/sequence/flow/WaitPill.h"

#include "campaigns/sequence/GlassPane.h"
#include "campaigns/sequence/flow/FlowTexts.h"

#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// The wait pill: font, gaps, padding, glyphs and divider.
constexpr double waitPillFontSize = 12;
constexpr double waitPillGap = 6;
constexpr double waitPillPadX = 10;
constexpr double waitPillPadY = 4;
constexpr double waitPillGlyph = 12;
constexpr double waitPillStroke = 2;
constexpr double waitPillDividerHeight = 12;

QFont waitPillFont() {
  return VtoType::inter(waitPillFontSize, QFont::Normal);
}

} // namespace

namespace WaitPill {

namespace {

struct PillPieces {
  QString wait;
  QString ifNoReply = QStringLiteral("if no reply");
  QString thread;
};

PillPieces piecesOf(const WaitPillStep &step) {
  return {FlowTexts::waitWords(step.delayMinutes), QStringLiteral("if no reply"),
          step.sameThread ? QStringLiteral("same thread") : QStringLiteral("new thread")};
}

} // namespace

QSizeF size(const WaitPillStep &step) {
  const QFontMetricsF metrics(waitPillFont());
  const PillPieces pieces = piecesOf(step);
  // The fixed parts come to 57: 20 of side padding, 12 for the clock, four gaps of 6 and the
  // divider's 1, less nothing for the last text, which has no gap after it; the three texts come
  // on top. The thread glyph adds 12 and a gap, making 75.
  double width = waitPillPadX * 2 + waitPillGlyph + waitPillGap +
                 metrics.horizontalAdvance(pieces.wait) + waitPillGap +
                 metrics.horizontalAdvance(pieces.ifNoReply) + waitPillGap + 1 + waitPillGap +
                 metrics.horizontalAdvance(pieces.thread);
  if (step.sameThread) {
    width += waitPillGlyph + waitPillGap;
  }
  return {std::ceil(width), std::ceil(metrics.height() + waitPillPadY * 2)};
}

void paint(QPainter &painter, const QPointF &topLeft, const WaitPillStep &step,
           const GlassColors &glass) {
  const ColorScheme scheme = glass.dark ? ColorScheme::dark : ColorScheme::light;
  const QRectF pill(topLeft, size(step));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(glass.markFill());
  painter.setPen(QPen(glass.hairline(), 1));
  const QRectF ring = pill.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);

  const QFont font = waitPillFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  const QColor muted = Palette::textMuted.resolved(scheme);
  const double middle = pill.center().y();
  // Text drawn at a point sits on its baseline, so the top of the centred line is found first and
  // the ascent added. With the middle at 20, a height of 15 and an ascent of 12 this gives 20 -
  // 7.5 + 12 = 24.5.
  const double baseline = middle - metrics.height() / 2 + metrics.ascent();
  double x = pill.left() + waitPillPadX;
  // Both helpers draw at `x` and then move it past the piece and one gap, so the order of the
  // calls below is the order from left to right.
  const auto glyph = [&](QLatin1StringView icon) {
    Icon(QString(icon), waitPillGlyph, waitPillStroke)
        .paint(painter, QRectF(x, middle - waitPillGlyph / 2, waitPillGlyph, waitPillGlyph), muted);
    x += waitPillGlyph + waitPillGap;
  };
  const auto words = [&](const QString &text, const QColor &color) {
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), text);
    x += metrics.horizontalAdvance(text) + waitPillGap;
  };
  const PillPieces pieces = piecesOf(step);
  glyph(Icons::clock);
  words(pieces.wait, Palette::textPrimary.resolved(scheme));
  words(pieces.ifNoReply, muted);
  painter.fillRect(QRectF(x, middle - waitPillDividerHeight / 2, 1, waitPillDividerHeight),
                   Palette::borderSubtle.resolved(scheme));
  x += 1 + waitPillGap;
  if (step.sameThread) {
    glyph(Icons::cornerDownRight);
  }
  words(pieces.thread, muted);
  painter.restore();
}

} // namespace WaitPill

} // namespace vto
