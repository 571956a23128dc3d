/*
 * Builds the ramp-up table's columns, each with a function that reads one row and adds a badge, a
 * fraction, a text or a dash to its cell. The figures come from the free functions in the middle;
 * plannedWarmup and campaignCap feed both a cell and its tip, so the two agree. Custom pieces pair
 * a descriptive string and a size with a painter that captures its values by copy, while the tips
 * computed from a row capture that row by reference.
 */
#include "rampup/RampupColumns.h"

#include "api/Format.h"
#include "design/foundation/Palette.h"
#include "design/foundation/TextLine.h"
#include "design/foundation/VtoType.h"
#include "models/rampup/RampupWords.h"
#include "tables/layouts/SelectMark.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace vto::RampupColumns {

namespace {

constexpr double accountLineGap = 1;
constexpr double accountNameSize = 14;
// Opacity of the address in a row that is not lit; a lit row gets the full ink.
constexpr double accountNameOpacity = 0.72;

void rampupDash(CellBuilder &cell) {
  cell.text(QStringLiteral("-"), Tokens::Typography::body, Palette::textHint);
}

// The address over the display name, when there is one; the address lights up with its row
// as a row name does.
CellCustom accountPiece(const RampupItem &item) {
  const QFont nameFont = VtoType::inter(accountNameSize, QFont::Medium);
  const QFont smallFont = VtoType::small();
  const QString address = item.address;
  const QString display = item.displayName;
  // Must add up the same heights as the painter below, which centres this block: the name alone,
  // or the name, the gap and the small line.
  double height = QFontMetricsF(nameFont).height();
  if (!display.isEmpty()) {
    height += accountLineGap + QFontMetricsF(smallFont).height();
  }
  // The row's two lines keep their shaping from paint to paint (a hover, a tick).
  auto lines = std::make_shared<std::array<TextLine, 2>>();
  // The first string holds the two texts that vary in the drawing, so a changed address or display
  // name changes it. The width of 1 plays no part in painting: both lines are drawn to the width
  // of the rect handed in. The lines sit behind a shared pointer, so copies of the painter go on
  // using the same two objects.
  return CellCustom{QStringLiteral("account\n") + address + QLatin1Char('\n') + display,
                    QSizeF(1, height),
                    [address, display, nameFont, smallFont,
                     lines](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool lit) {
                      const QFontMetricsF nameMetrics(nameFont);
                      const QFontMetricsF smallMetrics(smallFont);
                      // Centres the block on the rect. With name and small heights of, say, 17 and
                      // 14 and a centre at 22, the name alone starts at 22 - 8.5 = 13.5; a display
                      // name moves it up by (1 + 14) / 2 = 7.5 to 6, and the 32 points of both
                      // lines end at 38.
                      double top = rect.center().y() - nameMetrics.height() / 2;
                      if (!display.isEmpty()) {
                        top -= (accountLineGap + smallMetrics.height()) / 2;
                      }
                      painter.setFont(nameFont);
                      painter.setPen((lit ? Palette::textPrimary
                                          : Palette::textPrimary.withOpacity(accountNameOpacity))
                                         .resolved(scheme));
                      (*lines)[0].draw(painter, QPointF(rect.left(), top + nameMetrics.ascent()),
                                       address, nameFont, rect.width());
                      if (!display.isEmpty()) {
                        const double y = top + nameMetrics.height() + accountLineGap;
                        painter.setFont(smallFont);
                        painter.setPen(Palette::textMuted.resolved(scheme));
                        (*lines)[1].draw(painter, QPointF(rect.left(), y + smallMetrics.ascent()),
                                         display, smallFont, rect.width());
                      }
                    },
                    true};
}

// "{shown} / {of}" at the cell's trailing edge: the shown number in `ink`, the rest muted,
// both with tabular digits.
CellCustom fractionPiece(const QString &kind, const QString &shown, const QString &of,
                         ThemedColor ink) {
  const QString rest = QStringLiteral(" / ") + of;
  const QFont font = VtoType::small();
  // Measured once here and captured, so the size given to the cell and the positions used in
  // painting rest on the same widths.
  const double shownWidth = TabularText::width(font, shown);
  const double restWidth = TabularText::width(font, rest);
  // The ink's light-scheme colour name is part of the string too, so the same numbers in another
  // ink give a different one.
  return CellCustom{kind + QLatin1Char('\n') + shown + rest + QLatin1Char('\n') +
                        ink.resolved(ColorScheme::light).name(),
                    QSizeF(std::ceil(shownWidth + restWidth), QFontMetricsF(font).height()),
                    [shown, rest, font, shownWidth, restWidth,
                     ink](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      const QFontMetricsF metrics(font);
                      const double baseline =
                          rect.center().y() - metrics.height() / 2 + metrics.ascent();
                      // Counts back from the right edge with the unrounded widths. For a right
                      // edge at 80 and widths of 14 and 28, the shown number starts at 38 and the
                      // rest at 52, ending exactly at 80; the rounding up above only affects the
                      // requested size.
                      const double left = rect.right() - shownWidth - restWidth;
                      painter.setPen(ink.resolved(scheme));
                      TabularText::draw(painter, QPointF(left, baseline), font, shown);
                      painter.setPen(Palette::textMuted.resolved(scheme));
                      TabularText::draw(painter, QPointF(left + shownWidth, baseline), font, rest);
                    }};
}

CellCustom rampupBadge(const QString &text, BadgeTone tone, bool dot) {
  // Tone and dot go into the string, so badges with equal words but another look differ in it. The
  // text is appended after arg has run, so a percent sign followed by digits in it can't be taken
  // for a placeholder.
  return badgeCell(QStringLiteral("phase\n%1\n%2\n").arg(int(tone)).arg(int(dot)) + text, text,
                   tone, dot);
}

void phaseCell(CellBuilder &cell, const RampupItem &item) {
  // Handled first, so a pool row never reaches the phase lookup, its hint or the pulse.
  if (item.isPool()) {
    cell.add(rampupBadge(QStringLiteral("Warm-up only"), BadgeTone::neutral, false));
    cell.tooltip(QStringLiteral("This mailbox only warms up the others; it never sends campaigns."),
                 TooltipPlacement::bottom);
    return;
  }
  const RampupWords::Phase phase = RampupWords::phase(item);
  // Warm-up and ramp-up both carry a dot, but only the warm-up one pulses.
  const bool dot = phase == RampupWords::Phase::warmup || phase == RampupWords::Phase::rampup;
  cell.add(rampupBadge(phase.label(), phase.tone(), dot));
  // Passed as a callable that holds a reference to the row, so it may be called only while that
  // row is alive. The same goes for the other callable tips in this table.
  cell.tooltip([&item] { return RampupWords::phaseHint(item); }, TooltipPlacement::bottom);
  if (phase == RampupWords::Phase::warmup) {
    cell.animate(badgePulse(phase.tone()));
  }
}

} // namespace

qint64 day(const RoadmapPlan &plan) {
  // dayIndex counts from 0. With a length of 28, an index of 0 gives 1, -3 is raised to 1, 27
  // gives 28 and 40 is cut to 28. The length is applied last and wins, so a length of 0 gives 0;
  // std::clamp would be undefined there, its lower bound being above the upper.
  return std::min(plan.length, std::max<qint64>(1, plan.dayIndex + 1));
}

qint64 shownDay(const RoadmapPlan &plan) {
  // A live plan counts as complete whatever its index: with a length of 28 and a dayIndex of 9
  // this gives 28, where day gives 10.
  return plan.isLive() ? plan.length : day(plan);
}

QString dayTip(const RoadmapPlan &plan) {
  return QStringLiteral("Roadmap day %1 of %2; full volume from ")
             .arg(QString::number(day(plan)), QString::number(plan.length)) +
         Format::longDay(plan.endsOn);
}

qint64 plannedWarmup(const RampupItem &item) {
  // Tests whether a value is present, not whether it is above zero: a planned count of 0 is
  // returned as 0 and does not fall through to the plan or the daily limit. A plan without a
  // warm-up figure for today does fall through to the limit.
  if (item.sent.warmupPlanned) {
    return *item.sent.warmupPlanned;
  }
  if (item.plan && item.plan->warmupToday) {
    return *item.plan->warmupToday;
  }
  return item.settings.dailyLimit;
}

QString warmupTip(const RampupItem &item) {
  // The cell keeps showing its figures in muted ink when warm-up is off, and this tip tells why.
  if (!item.settings.enabled) {
    return QStringLiteral("Warm-up is off for this account");
  }
  return QStringLiteral("Warm-up emails sent today of the ") + Format::num(plannedWarmup(item)) +
         QStringLiteral(" planned");
}

qint64 campaignCap(const RampupItem &item) {
  return item.plan ? item.plan->campaignCapToday : 0;
}

QString campaignTip(const RampupItem &item) {
  return QStringLiteral("Campaign emails sent today. The roadmap suggests ") +
         Format::num(campaignCap(item)) +
         QStringLiteral("; it is a guide and never stops a campaign.");
}

std::optional<QString> healthText(const MailboxHealth &health) {
  // Only a missing score gives none; a score of 0 becomes "0%".
  if (!health.score) {
    return std::nullopt;
  }
  return QString::number(*health.score) + QLatin1Char('%');
}

QList<VtoColumn<RampupItem>> all(std::function<bool(const QString &)> ticked,
                                 VtoColumn<RampupItem>::HeaderView tickHeader) {
  using Column = VtoColumn<RampupItem>;
  return {
      Column::withHeader(
          "tick", ColumnWidth::fixed(44), ColumnAlign::start, 0.4, std::move(tickHeader),
          [ticked](CellBuilder &cell, const RampupItem &item) {
            // Calling an empty std::function would throw, so it is tested first. The answer is
            // captured below as a plain bool, so a changed selection shows only after this cell
            // function has run again.
            const bool on = ticked && ticked(item.mailboxId);
            cell.add(
                CellCustom{QStringLiteral("tick\n") + QString::number(on),
                           QSizeF(SelectMark::frame, SelectMark::frame),
                           [on](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                             SelectMark::paint(painter, rect, on ? 1 : 0, scheme);
                           }});
            cell.tick(QString::fromLatin1(tickTarget), on,
                      QStringLiteral("Select ") + item.address);
          }),
      Column("account", "Account", ColumnWidth::flex(240), ColumnAlign::start, 0.7,
             [](CellBuilder &cell, const RampupItem &item) { cell.add(accountPiece(item)); }),
      Column("phase", "Phase", ColumnWidth::fixed(130), ColumnAlign::start, 0.5, phaseCell),
      Column("campaign", "Campaign", ColumnWidth::flex(190), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const RampupItem &item) {
               // Also hides the plan a pool row may carry. The return is what makes the
               // dereference of the plan below valid.
               if (!item.plan || item.isPool()) {
                 rampupDash(cell);
                 return;
               }
               cell.text(RampupWords::campaignName(item.plan->templateName),
                         Tokens::Typography::body, Palette::textPrimary);
             }),
      Column("day", "Day", ColumnWidth::fixed(80), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const RampupItem &item) {
               if (!item.plan || item.isPool()) {
                 rampupDash(cell);
                 return;
               }
               cell.add(fractionPiece(QStringLiteral("day"), Format::num(shownDay(*item.plan)),
                                      Format::num(item.plan->length), Palette::textPrimary));
               // Reads the plan without a test of its own and relies on the dash branch having
               // returned for rows without one.
               cell.tooltip([&item] { return dayTip(*item.plan); }, TooltipPlacement::bottom);
             }),
      Column("warmup", "Warm-up today", ColumnWidth::fixed(160), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const RampupItem &item) {
               // Has no dash branch: pool rows and rows without a roadmap have warm-up figures
               // too, and plannedWarmup ends at the daily limit for them when nothing else is
               // given.
               cell.add(fractionPiece(QStringLiteral("warmup"), Format::num(item.sent.warmup),
                                      Format::num(plannedWarmup(item)),
                                      item.settings.enabled ? Palette::textPrimary
                                                            : Palette::textMuted));
               cell.tooltip([&item] { return warmupTip(item); }, TooltipPlacement::bottom);
             }),
      Column("campaignToday", "Campaign today", ColumnWidth::fixed(165), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const RampupItem &item) {
               // Unlike the two roadmap columns, this one dashes pool rows only. A row without a
               // plan still shows what it sent, against a cap of 0: 12 sent emails read "12 / 0".
               if (item.isPool()) {
                 rampupDash(cell);
                 return;
               }
               cell.add(fractionPiece(QStringLiteral("campaign"), Format::num(item.sent.campaign),
                                      Format::num(campaignCap(item)), Palette::textPrimary));
               cell.tooltip([&item] { return campaignTip(item); }, TooltipPlacement::bottom);
             }),
      Column("health", "Health", ColumnWidth::fixed(100), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const RampupItem &item) {
               const std::optional<QString> text = healthText(item.health);
               if (!text) {
                 rampupDash(cell);
                 cell.tooltip(QStringLiteral("No checked warm-up emails in 30 days yet"),
                              TooltipPlacement::bottom);
                 return;
               }
               // The colour follows the row's own low flag; no threshold is applied to the score
               // here, so the same percentage can come in either tone.
               const BadgeTone tone = item.health.low ? BadgeTone::danger : BadgeTone::success;
               cell.add(badgeCell(QStringLiteral("health\n%1\n").arg(int(tone)) + *text, *text,
                                  tone, false));
               cell.tooltip([&item] { return RampupWords::healthHint(item.health); },
                            TooltipPlacement::bottom);
             }),
  };
}

} // namespace vto::RampupColumns
