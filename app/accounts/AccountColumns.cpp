/*
 * Builds the column list of the accounts table, where a column joins a width rule and an alignment
 * to a lambda that fills one cell from a mailbox. Cells that need more than plain text go through
 * helpers that read the mailbox once, measure the text and return a CellCustom with a string made
 * from the values shown, a size and a paint closure. The closures capture copies and not the
 * mailbox, and they resolve colours only while painting, because the scheme arrives with the paint
 * call. The one state shared between cells is the set of selected ids, copied into the select
 * column, so a new selection needs a new list.
 */
#include "accounts/AccountColumns.h"

#include "accounts/ProviderMark.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/mailboxes/AccountWords.h"
#include "tables/layouts/SelectMark.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace vto::AccountColumns {

namespace {

// Shared by the provider and health cells, where it is counted once in the measured size and again
// in the painted position. Both uses must stay in step or the text shifts against its mark.
constexpr double markGap = 8;
constexpr double healthDot = 8;
constexpr double chipPadX = 6;
constexpr double chipPadY = 2;
constexpr double chipRadius = 4;
constexpr double chipGap = 4;
constexpr int shownTags = 3;

// The label is the last value given to arg(), so a per cent sign inside it is not taken for a
// place marker.
CellCustom statusBadge(const AccountWords::Status &status) {
  return badgeCell(QStringLiteral("status\n%1\n%2").arg(int(status.tone)).arg(status.label),
                   status.label, status.tone);
}

// The brand picks the font, monospaced for smtp and the small one otherwise, so brand and label
// together settle what gets painted.
CellCustom providerPiece(const Mailbox &mailbox) {
  const AccountWords::Brand brand = AccountWords::providerBrand(mailbox);
  const QString label = AccountWords::providerLabel(mailbox);
  const QFont font = brand == AccountWords::Brand::smtp ? VtoType::mono() : VtoType::small();
  const QFontMetricsF metrics(font);
  // The advance is rounded up so that the label fits the room it asks for: 61.3 points become 62,
  // and nothing is elided at that size. The height follows the taller of mark and text.
  const QSizeF size(ProviderMark::box + markGap + std::ceil(metrics.horizontalAdvance(label)),
                    std::max(ProviderMark::box, metrics.height()));
  // The label is appended after arg() has run, so a "%1" inside it stays as written.
  return CellCustom{
      QStringLiteral("provider\n%1\n").arg(int(brand)) + label, size,
      [brand, label, font](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const QRectF mark(rect.left(), rect.center().y() - ProviderMark::box / 2, ProviderMark::box,
                          ProviderMark::box);
        ProviderMark::paint(painter, mark, brand, scheme);
        const double x = rect.left() + ProviderMark::box + markGap;
        // The text takes what is left of the cell after the mark and its gap, which can be less
        // than the size asked for. The label is then elided at the right, measured with the same
        // font the painter was given.
        const QRectF textRect(x, rect.top(), rect.right() - x, rect.height());
        painter.setFont(font);
        painter.setPen(Palette::textPrimary.resolved(scheme));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(label, Qt::ElideRight, textRect.width()));
      }};
}

// Dot and figure come from separate fields: the dot follows `health`, the figure follows
// inboxShare(). A mailbox with a known health but no share therefore shows a coloured dot beside a
// muted "-".
CellCustom healthPiece(const Mailbox &mailbox) {
  const ThemedColor dot = healthColor(mailbox);
  const std::optional<QString> share = inboxShare(mailbox);
  const QString text = share.value_or(QStringLiteral("-"));
  const ThemedColor ink = share ? Palette::textPrimary : Palette::textMuted;
  const QFont font = VtoType::small();
  const double textWidth = TabularText::width(font, text);
  const QSizeF size(healthDot + markGap + std::ceil(textWidth), QFontMetricsF(font).height());
  return CellCustom{
      QStringLiteral("health\n%1\n%2\n")
              .arg(dot.resolved(ColorScheme::light).name(),
                   ink.resolved(ColorScheme::light).name()) +
          text,
      size,
      [dot, ink, text, font, textWidth](QPainter &painter, const QRectF &rect, ColorScheme scheme,
                                        bool) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot.resolved(scheme));
        // Positions are counted back from the right edge, so figures of different lengths end on
        // one line down the column. With a right edge of 88 and text 24 wide, the dot spans 48 to
        // 56 and the text starts at 64.
        painter.drawEllipse(QRectF(rect.right() - textWidth - markGap - healthDot,
                                   rect.center().y() - healthDot / 2, healthDot, healthDot));
        const QFontMetricsF metrics(font);
        painter.setPen(ink.resolved(scheme));
        // The point given is the text's baseline: half the line height above the centre, then down
        // by the ascent. For a centre of 18, a height of 16 and an ascent of 12 that is 18 - 8 +
        // 12 = 22.
        TabularText::draw(painter,
                          QPointF(rect.right() - textWidth,
                                  rect.center().y() - metrics.height() / 2 + metrics.ascent()),
                          font, text);
      }};
}

CellCustom sentPiece(const Mailbox &mailbox) {
  // A mailbox without campaign figures counts as 0 sent, so the cell reads "0 / 50" for a limit of
  // 50 and is not left blank.
  const QString sent = Format::num(mailbox.campaign ? mailbox.campaign->sentToday : 0);
  const QString limit = QStringLiteral(" / ") + Format::num(dailyLimit(mailbox));
  const QFont font = VtoType::small();
  // The two halves are measured apart because they are drawn in two calls with different inks. The
  // " / " belongs to the second half, so its spaces are part of that width and no gap needs
  // adding.
  const double sentWidth = TabularText::width(font, sent);
  const double limitWidth = TabularText::width(font, limit);
  return CellCustom{QStringLiteral("sent\n") + sent + limit,
                    QSizeF(std::ceil(sentWidth + limitWidth), QFontMetricsF(font).height()),
                    [sent, limit, font, sentWidth,
                     limitWidth](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      const QFontMetricsF metrics(font);
                      const double baseline =
                          rect.center().y() - metrics.height() / 2 + metrics.ascent();
                      // The pair ends flush with the right edge. With a right edge of 100 and
                      // widths of 14 and 28, the count starts at 58 and the limit at 72.
                      const double left = rect.right() - sentWidth - limitWidth;
                      painter.setPen(Palette::textPrimary.resolved(scheme));
                      TabularText::draw(painter, QPointF(left, baseline), font, sent);
                      painter.setPen(Palette::textMuted.resolved(scheme));
                      TabularText::draw(painter, QPointF(left + sentWidth, baseline), font, limit);
                    }};
}

// Up to three chips and "+k" for the rest, from the leading edge, cut at the cell's end.
CellCustom tagsPiece(const QList<QString> &tags) {
  QStringList chips;
  for (qsizetype i = 0; i < tags.size() && i < shownTags; ++i) {
    chips << tags[i];
  }
  // Five tags give three chips and "+2"; exactly three give an empty string, which painting takes
  // as no counter at all.
  const QString more =
      tags.size() > shownTags ? QStringLiteral("+%1").arg(tags.size() - shownTags) : QString();
  const QFont font = VtoType::caption();
  const QFontMetricsF metrics(font);
  double width = 0;
  for (const QString &chip : chips) {
    width += metrics.horizontalAdvance(chip) + 2 * chipPadX + chipGap;
  }
  width += more.isEmpty() ? -chipGap : metrics.horizontalAdvance(more);
  const double height = metrics.height() + 2 * chipPadY;
  return CellCustom{
      QStringLiteral("tags\n") + chips.join(QLatin1Char('\n')) + QLatin1Char('\n') + more,
      QSizeF(std::min(std::ceil(std::max(0.0, width)), 1.0), height),
      [chips, more, font](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const QFontMetricsF metrics(font);
        // The clip would outlast this cell and cut whatever the painter draws next, so the
        // painter's state is saved here and restored at the end.
        painter.save();
        // Chips are laid out at their full width without asking whether they fit, so the clip
        // alone keeps them out of the neighbouring cell.
        painter.setClipRect(rect);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        const double chipHeight = metrics.height() + 2 * chipPadY;
        const double top = rect.center().y() - chipHeight / 2;
        double x = rect.left();
        for (const QString &chip : chips) {
          const double chipWidth = metrics.horizontalAdvance(chip) + 2 * chipPadX;
          const QRectF box(x, top, chipWidth, chipHeight);
          ControlPaint::fill(painter, box, chipRadius, Palette::surfaceAlt.resolved(scheme));
          painter.setPen(Palette::textSecondary.resolved(scheme));
          painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, chip);
          x += chipWidth + chipGap;
        }
        if (!more.isEmpty()) {
          painter.setPen(Palette::textMuted.resolved(scheme));
          // After the loop x already lies one chipGap past the last chip, so the counter starts
          // right there. The extra point of width leaves slack for rounding.
          painter.drawText(QRectF(x, top, metrics.horizontalAdvance(more) + 1, chipHeight),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, more);
        }
        painter.restore();
      },
      true};
}

} // namespace

// An absent share and an unusable one both come back as nullopt, so healthPiece() has a single
// case to turn into "-".
std::optional<QString> inboxShare(const Mailbox &mailbox) {
  if (!mailbox.warmup.inboxPct7d) {
    return std::nullopt;
  }
  const double rounded = std::round(*mailbox.warmup.inboxPct7d);
  // 2^63 is the first double past the range; anything at or beyond it has no whole number.
  constexpr double limit = 9223372036854775808.0;
  // This test has to come before the cast, since converting a double outside the range of qint64
  // is undefined behaviour. NaN and the infinities fail the first part. The lower bound itself is
  // let through because -2^63 does fit.
  if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit) {
    return std::nullopt;
  }
  return QString::number(qint64(rounded)) + QLatin1Char('%');
}

qint64 dailyLimit(const Mailbox &mailbox) {
  // Only a missing sendLimit falls back: a limit set to 0 stays 0 and is not replaced by dailyCap.
  return mailbox.sendLimit.value_or(mailbox.dailyCap);
}

// Counts the warm-up emails, a different number from the one in the cell it belongs to, where
// sentPiece() shows the campaign's count.
QString sentTip(const Mailbox &mailbox) {
  return QString::number(mailbox.warmup.sentToday) + QStringLiteral(" warm-up emails today");
}

// The match is exact and case-sensitive. A missing health becomes an empty string, matches none of
// the names and ends in the hint colour, as an unknown word does.
ThemedColor healthColor(const Mailbox &mailbox) {
  const QString health = mailbox.health.value_or(QString());
  if (health == QLatin1String("healthy")) {
    return Palette::success;
  }
  if (health == QLatin1String("warning")) {
    return Palette::warning;
  }
  if (health == QLatin1String("error")) {
    return Palette::danger;
  }
  return Palette::textHint;
}

QList<VtoColumn<Mailbox>> all(const QSet<QString> &selected,
                              VtoColumn<Mailbox>::HeaderView pickHeader) {
  using Column = VtoColumn<Mailbox>;
  return {
      Column::withHeader(
          "pick", ColumnWidth::fixed(44), ColumnAlign::start, 0.6, std::move(pickHeader),
          [selected](CellBuilder &cell, const Mailbox &m) {
            // Looks the id up in the copy taken when the list was built, so later changes to the
            // caller's set do not reach this column.
            const bool on = selected.contains(m.id);
            cell.add(
                CellCustom{QStringLiteral("pick\n") + QString::number(on),
                           QSizeF(SelectMark::frame, SelectMark::frame),
                           [on](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                             SelectMark::paint(painter, rect, on ? 1 : 0, scheme);
                           }});
            // The id passed here is what the table's piece-click handler compares with pickTarget
            // to tell a click on the box from a click on the row.
            cell.tick(QString::fromLatin1(pickTarget), on, QStringLiteral("Select ") + m.address);
          }),
      Column("email", "Email", ColumnWidth::flex(206), ColumnAlign::start, 0.7,
             [](CellBuilder &cell, const Mailbox &m) { cell.rowName(m.address, 14); }),
      Column("name", "Name", ColumnWidth::flex(86), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const Mailbox &m) {
               if (m.displayName.isEmpty()) {
                 cell.text(QStringLiteral("-"), Palette::textMuted);
               } else {
                 cell.text(m.displayName, Palette::textPrimary);
               }
             }),
      Column("status", "Status", ColumnWidth::fixed(128), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const Mailbox &m) {
               const AccountWords::Status status = AccountWords::status(m);
               cell.add(statusBadge(status));
               // The hint and the pulse are independent of each other, and a status may carry both
               // or neither.
               if (status.hint) {
                 cell.tooltip(*status.hint, TooltipPlacement::bottom);
               }
               if (status.pulse) {
                 cell.animate(badgePulse(status.tone));
               }
             }),
      Column("provider", "Provider", ColumnWidth::fixed(156), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const Mailbox &m) { cell.add(providerPiece(m)); }),
      Column("health", "Health", ColumnWidth::fixed(88), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const Mailbox &m) {
               cell.add(healthPiece(m));
               cell.tooltip(AccountWords::healthHint(m), TooltipPlacement::bottom);
             }),
      Column("limit", "Daily limit", ColumnWidth::fixed(116), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const Mailbox &m) {
               cell.num(dailyLimit(m), Palette::textPrimary);
             }),
      Column("sent", "Sent today", ColumnWidth::fixed(124), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const Mailbox &m) {
               cell.add(sentPiece(m));
               cell.tooltip(sentTip(m), TooltipPlacement::bottom);
             }),
      Column("rampup", "Rampup", ColumnWidth::fixed(150), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const Mailbox &m) {
               const AccountWords::Stage stage = AccountWords::stage(m);
               cell.text(stage.label, Palette::textPrimary);
               cell.tooltip(stage.hint, TooltipPlacement::bottom);
             }),
      Column("tags", "Tags", ColumnWidth::flex(72), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const Mailbox &m) {
               // Tags can be absent as well as empty; both leave the cell without a piece, and the
               // first test guards the dereference.
               if (m.tags && !m.tags->isEmpty()) {
                 cell.add(tagsPiece(*m.tags));
               }
             }),
  };
}

} // namespace vto::AccountColumns
