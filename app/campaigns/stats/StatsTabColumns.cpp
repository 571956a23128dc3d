// The Stats tab's table columns and their painted cells: pure functions of the records, kept
// apart from the view so that they can be checked and timed on their own.
#include "campaigns/stats/StatsTab.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "tables/table/TableCell.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// The three pads are applied twice, above and below the content, both when a cell is measured and
// when it is painted.
constexpr double statsTabInboxPad = 4;
constexpr double statsTabStepPad = 6;
constexpr double statsTabToPad = 4;
constexpr double statsTabLineGap = 2;
constexpr double statsTabRateGap = 1;
constexpr double statsTabRowGap = 8;
// Sets a variant's pill in from the left edge, so that it reads as belonging to the step above it.
constexpr double statsTabVariantIndent = 16;
constexpr double statsTabPillPadX = 8;
constexpr double statsTabPillPadY = 2;
// The address is drawn a little weaker than full text colour until its cell is painted as `lit`.
constexpr double statsTabNameOpacity = 0.72;

// Measuring and painting the address both take the font from here, so the width reserved is the
// width drawn.
QFont statsTabNameFont() {
  return VtoType::inter(14, QFont::Medium);
}

// Draws one line whose top is the top of `rect`, cut with an ellipsis at its width. The rect's
// height is not used, so the caller must leave room below.
void statsTabLine(QPainter &painter, const QFont &font, const QString &text, const QRectF &rect,
                  Qt::TextElideMode elide = Qt::ElideRight) {
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  // drawText() with a point expects the baseline, so the ascent is added to the top edge.
  painter.drawText(QPointF(rect.left(), rect.top() + metrics.ascent()),
                   metrics.elidedText(text, elide, rect.width()));
}

// A count over its rate, both against the trailing edge.
CellCustom statsTabRateCell(qint64 value, const QString &rate) {
  // Texts, fonts and widths are worked out once here and copied into the painter function, which
  // then needs neither the record nor a new measurement.
  const QString number = Format::num(value);
  const QFont top = VtoType::small();
  const QFont bottom = VtoType::caption();
  const double numberWidth = TabularText::width(top, number);
  const double rateWidth = TabularText::width(bottom, rate);
  const double height =
      QFontMetricsF(top).height() + statsTabRateGap + QFontMetricsF(bottom).height();
  // The key holds both texts behind a prefix for the kind of cell, so cells that look different
  // get different keys. Sizes are rounded up to whole pixels so that the last fraction of a glyph
  // still fits.
  return CellCustom{
      QStringLiteral("rate\n") + number + QLatin1Char('\n') + rate,
      QSizeF(std::ceil(std::max(numberWidth, rateWidth)), std::ceil(height)),
      [number, rate, top, bottom, numberWidth, rateWidth](QPainter &painter, const QRectF &rect,
                                                          ColorScheme scheme, bool) {
        const QFontMetricsF metrics(top);
        painter.setPen(Palette::textPrimary.resolved(scheme));
        // Each line starts at the right edge less its own width: with the edge at 88, a number 20
        // wide starts at 68 and a rate 30 wide at 58, and both end at 88.
        TabularText::draw(painter,
                          QPointF(rect.right() - numberWidth, rect.top() + metrics.ascent()), top,
                          number);
        painter.setPen(Palette::textMuted.resolved(scheme));
        // The second baseline lies one full line of the upper font, the gap and the lower font's
        // ascent below the top, the same sum that the height was made from.
        TabularText::draw(painter,
                          QPointF(rect.right() - rateWidth, rect.top() + metrics.height() +
                                                                statsTabRateGap +
                                                                QFontMetricsF(bottom).ascent()),
                          bottom, rate);
      }};
}

ThemedColor statsTabTone(qint64 value, const ThemedColor &when) {
  // Zero stays in the plain text colour; the first interested lead or bounce already brings the
  // colour in.
  return value >= 1 ? when : Palette::textPrimary;
}

// The address over the health line, padded above and below.
CellCustom statsTabInboxCell(const AnalyticsSummary::AccountRow &row) {
  const QString address = row.address;
  const std::optional<QString> line = StatsTab::inboxLine(row.health, row.inboxPct7d);
  const QFontMetricsF name(statsTabNameFont());
  const QFontMetricsF small(VtoType::small());
  double height = name.height();
  double width = name.horizontalAdvance(address);
  // Without a health line the cell asks for the height of one line only. With line heights of 17
  // and 15 it asks for 17 + 2 + 15 + 2 * 4 = 42 pixels, which fits the 46-pixel row.
  if (line) {
    height += statsTabLineGap + small.height();
    width = std::max(width, small.horizontalAdvance(*line));
  }
  return CellCustom{
      QStringLiteral("inbox\n") + address + QLatin1Char('\n') + line.value_or(QString()),
      QSizeF(std::min(360.0, std::ceil(width)), std::ceil(height + 2 * statsTabInboxPad)),
      [address, line](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool lit) {
        const QRectF inner = rect.adjusted(0, statsTabInboxPad, 0, -statsTabInboxPad);
        painter.setPen(
            (lit ? Palette::textPrimary : Palette::textPrimary.withOpacity(statsTabNameOpacity))
                .resolved(scheme));
        statsTabLine(painter, statsTabNameFont(), address, inner);
        if (line) {
          painter.setPen(Palette::textMuted.resolved(scheme));
          // Moves the top edge down by the name's height and the gap. The fonts and the gap must
          // stay those used for measuring, or the line would leave the space reserved for it.
          statsTabLine(painter, VtoType::small(), *line,
                       inner.adjusted(
                           0, QFontMetricsF(statsTabNameFont()).height() + statsTabLineGap, 0, 0));
        }
      },
      true};
}

// "Email 2" or the indented variant pill, then the subject, on one row.
CellCustom statsTabStepCell(const StatsTab::StepRow &row) {
  // One row for both kinds: the lead is the step's name or the variant's pill, and leadWidth is
  // what either takes before the subject starts.
  const QFont strong = VtoType::inter(14, QFont::Medium);
  const QFont small = VtoType::small();
  const QFont pill = VtoType::caption();
  const QString lead =
      row.variant ? *row.variant : QStringLiteral("Email ") + QString::number(row.step);
  const QString subject = row.subject;
  const bool variant = row.variant.has_value();
  // For a variant this covers the indent, the padding on both sides and the text: a letter 9 wide
  // gives 16 + 2 * 8 + 9 = 41.
  const double leadWidth = variant ? statsTabVariantIndent + 2 * statsTabPillPadX +
                                         QFontMetricsF(pill).horizontalAdvance(lead)
                                   : QFontMetricsF(strong).horizontalAdvance(lead);
  // The tallest of the three parts sets the height; the pill counts with its padding above and
  // below.
  const double height = std::max({QFontMetricsF(strong).height(), QFontMetricsF(small).height(),
                                  QFontMetricsF(pill).height() + 2 * statsTabPillPadY});
  const double width = leadWidth + statsTabRowGap + QFontMetricsF(small).horizontalAdvance(subject);
  return CellCustom{
      QStringLiteral("step\n") + lead + QLatin1Char('\n') + QString::number(variant) +
          QLatin1Char('\n') + subject,
      QSizeF(std::min(360.0, std::ceil(width)), std::ceil(height + 2 * statsTabStepPad)),
      [lead, subject, variant, leadWidth, strong, small,
       pill](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        // Each part is centred on this line by its own font height, since the three fonts differ
        // and a shared top edge would leave them uneven.
        const double middle = rect.center().y();
        double x = rect.left();
        if (variant) {
          const QFontMetricsF metrics(pill);
          // The indent is inside leadWidth, so it comes off again here: 41 - 16 leaves a pill 25
          // wide, starting 16 from the left.
          const QRectF box(
              x + statsTabVariantIndent, middle - metrics.height() / 2 - statsTabPillPadY,
              leadWidth - statsTabVariantIndent, metrics.height() + 2 * statsTabPillPadY);
          const BadgeColors colors = Palette::badge(BadgeTone::neutral);
          painter.setRenderHint(QPainter::Antialiasing);
          // A radius of half the height makes the ends full half circles, whatever the font's
          // size.
          ControlPaint::fill(painter, box, box.height() / 2, colors.background.resolved(scheme));
          painter.setFont(pill);
          painter.setPen(colors.foreground.resolved(scheme));
          painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, lead);
        } else {
          const QFontMetricsF metrics(strong);
          painter.setFont(strong);
          painter.setPen(Palette::textPrimary.resolved(scheme));
          painter.drawText(QPointF(x, middle - metrics.height() / 2 + metrics.ascent()), lead);
        }
        // In the example the subject starts at 41 + 8 = 49. Only the subject is cut to fit; the
        // lead is drawn whole.
        x += leadWidth + statsTabRowGap;
        const QFontMetricsF metrics(small);
        painter.setFont(small);
        painter.setPen(Palette::textMuted.resolved(scheme));
        painter.drawText(
            QPointF(x, middle - metrics.height() / 2 + metrics.ascent()),
            metrics.elidedText(subject, Qt::ElideRight, std::max(0.0, rect.right() - x)));
      },
      true};
}

// The recipient, cut in the middle, over the subject.
CellCustom statsTabToCell(const SentMessage &message) {
  const QString to = message.to;
  // A missing subject and an empty one are treated alike, so the second line is never blank and
  // rows keep the same height.
  const QString subject = message.subject && !message.subject->isEmpty()
                              ? *message.subject
                              : QStringLiteral("Reply in thread");
  const QFontMetricsF body(VtoType::body());
  const QFontMetricsF small(VtoType::small());
  const double width = std::max(body.horizontalAdvance(to), small.horizontalAdvance(subject));
  const double height = body.height() + statsTabLineGap + small.height();
  return CellCustom{
      QStringLiteral("to\n") + to + QLatin1Char('\n') + subject,
      QSizeF(std::min(320.0, std::ceil(width)), std::ceil(height + 2 * statsTabToPad)),
      [to, subject](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const QRectF inner = rect.adjusted(0, statsTabToPad, 0, -statsTabToPad);
        painter.setPen(Palette::textPrimary.resolved(scheme));
        // Cutting in the middle keeps both the start of the address and the end of its domain
        // readable.
        statsTabLine(painter, VtoType::body(), to, inner, Qt::ElideMiddle);
        painter.setPen(Palette::textMuted.resolved(scheme));
        statsTabLine(
            painter, VtoType::small(), subject,
            inner.adjusted(0, QFontMetricsF(VtoType::body()).height() + statsTabLineGap, 0, 0));
      },
      true};
}

} // namespace

// The columns appear in the order of this list. The four figure columns take a fixed 72 + 88 + 88
// + 80 = 328 pixels; the address is the one flexible column.
QList<VtoColumn<AnalyticsSummary::AccountRow>> StatsTab::inboxColumns() {
  using Row = AnalyticsSummary::AccountRow;
  return {
      VtoColumn<Row>(QStringLiteral("address"), QStringLiteral("Inbox"), ColumnWidth::flex(180),
                     ColumnAlign::start, 0.7,
                     [](CellBuilder &cell, const Row &row) { cell.add(statsTabInboxCell(row)); }),
      VtoColumn<Row>(QStringLiteral("sent"), QStringLiteral("Sent"), ColumnWidth::fixed(72),
                     ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const Row &row) { cell.num(row.sent); }),
      VtoColumn<Row>(QStringLiteral("replies"), QStringLiteral("Replies"), ColumnWidth::fixed(88),
                     ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const Row &row) {
                       cell.add(
                           statsTabRateCell(row.replies, Format::rate(row.replies, row.contacted)));
                     }),
      VtoColumn<Row>(QStringLiteral("interested"), QStringLiteral("Interested"),
                     ColumnWidth::fixed(88), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const Row &row) {
                       cell.num(row.interested, statsTabTone(row.interested, Palette::success));
                     }),
      VtoColumn<Row>(QStringLiteral("bounces"), QStringLiteral("Bounced"), ColumnWidth::fixed(80),
                     ColumnAlign::end, 0.4, [](CellBuilder &cell, const Row &row) {
                       cell.num(row.bounces, statsTabTone(row.bounces, Palette::danger));
                     })};
}

// Same pattern as the inbox table, with 72 + 88 + 80 + 80 = 320 pixels of fixed columns beside the
// flexible email column.
QList<VtoColumn<StatsTab::StepRow>> StatsTab::stepColumns() {
  return {
      VtoColumn<StepRow>(
          QStringLiteral("step"), QStringLiteral("Email"), ColumnWidth::flex(180),
          ColumnAlign::start, 0.7,
          [](CellBuilder &cell, const StepRow &row) { cell.add(statsTabStepCell(row)); }),
      VtoColumn<StepRow>(QStringLiteral("sent"), QStringLiteral("Sent"), ColumnWidth::fixed(72),
                         ColumnAlign::end, 0.4,
                         [](CellBuilder &cell, const StepRow &row) { cell.num(row.stats.sent); }),
      VtoColumn<StepRow>(QStringLiteral("replied"), QStringLiteral("Replied"),
                         ColumnWidth::fixed(88), ColumnAlign::end, 0.4,
                         [](CellBuilder &cell, const StepRow &row) {
                           // Here the rate is taken over the emails sent for this row, so it
                           // cannot be compared directly with the inbox table's, which divides by
                           // contacts.
                           cell.add(statsTabRateCell(
                               row.stats.replied, Format::rate(row.stats.replied, row.stats.sent)));
                         }),
      VtoColumn<StepRow>(QStringLiteral("positive"), QStringLiteral("Positive"),
                         ColumnWidth::fixed(80), ColumnAlign::end, 0.4,
                         [](CellBuilder &cell, const StepRow &row) {
                           cell.num(row.stats.positive,
                                    statsTabTone(row.stats.positive, Palette::success));
                         }),
      VtoColumn<StepRow>(
          QStringLiteral("bounced"), QStringLiteral("Bounced"), ColumnWidth::fixed(80),
          ColumnAlign::end, 0.4, [](CellBuilder &cell, const StepRow &row) {
            cell.num(row.stats.bounced, statsTabTone(row.stats.bounced, Palette::danger));
          })};
}

// The recipient column is flexible; step, state and time take a fixed 64 + 100 + 96 = 260 pixels.
QList<VtoColumn<SentMessage>> StatsTab::sentColumns() {
  return {VtoColumn<SentMessage>(QStringLiteral("to"), QStringLiteral("To"), ColumnWidth::flex(160),
                                 ColumnAlign::start, 0.7,
                                 [](CellBuilder &cell, const SentMessage &message) {
                                   cell.add(statsTabToCell(message));
                                 }),
          VtoColumn<SentMessage>(QStringLiteral("step"), QStringLiteral("Email"),
                                 ColumnWidth::fixed(64), ColumnAlign::start, 0.4,
                                 [](CellBuilder &cell, const SentMessage &message) {
                                   // num() takes a ready text here instead of a count, because the
                                   // value may be "2B" or "-".
                                   cell.num(emailText(message), Palette::textSecondary);
                                 }),
          VtoColumn<SentMessage>(QStringLiteral("state"), QStringLiteral("State"),
                                 ColumnWidth::fixed(100), ColumnAlign::start, 0.5,
                                 [](CellBuilder &cell, const SentMessage &message) {
                                   const QString word = stateWord(message);
                                   const BadgeTone tone = stateTone(message);
                                   // The tone goes into the key beside the word, so two messages
                                   // with the same word in different colours do not share one.
                                   cell.add(badgeCell(QStringLiteral("state\n") + word +
                                                          QLatin1Char('\n') +
                                                          QString::number(int(tone)),
                                                      word, tone));
                                   // Only a message that carries an error gets a tooltip; the
                                   // badge itself has no room for the text.
                                   if (message.error) {
                                     cell.tooltip(*message.error, TooltipPlacement::bottom);
                                   }
                                 }),
          VtoColumn<SentMessage>(QStringLiteral("at"), QStringLiteral("When"),
                                 ColumnWidth::fixed(96), ColumnAlign::end, 0.4,
                                 [](CellBuilder &cell, const SentMessage &message) {
                                   cell.num(whenText(message), Palette::textMuted);
                                 })};
}

} // namespace vto
