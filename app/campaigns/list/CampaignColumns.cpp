/*
 * Builds the column lists of the live and the archived campaign table, where each column joins a
 * width, a cell builder and a sort key, all taken from one campaign summary. The live table's
 * name, progress and count cells are measured when they are built and painted later by lambdas
 * that hold copies of what they draw. Sizes and painting use the same fonts and gaps, so the two
 * must change together. Percentages come from the same function as the CSV export, which keeps the
 * rounding alike. For a given width, fitting() then filters a column list by id.
 */
#include "campaigns/list/CampaignColumns.h"

#include "campaigns/list/AnalyticsCSV.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto::CampaignColumns {

namespace {

// A cap on the width the name cell asks for, not a fixed width.
constexpr double nameWidth = 420;
constexpr double nameSize = 16;
constexpr double nameGap = Tokens::Space::s1;
constexpr double nameOpacity = 0.72;
constexpr double barHeight = 6;
constexpr double progressGap = Tokens::Space::s1_5;
constexpr double statSize = 16;
constexpr double statGap = Tokens::Space::s0_5;
constexpr qint64 archiveDays = 30;

QFont nameFont() {
  return VtoType::inter(nameSize, QFont::DemiBold);
}

QFont statFont() {
  return VtoType::inter(statSize, QFont::DemiBold);
}

// Only exactly 1 takes the singular, so zero reads "0 steps". The digits carry no thousands
// separators.
QString plainCount(qint64 count, const QString &one, const QString &many) {
  return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// One line of tabular digits from `left`, its top at `top`, cut to `width`.
void drawTabular(QPainter &painter, const QFont &font, const QString &text, double left, double top,
                 double width) {
  const QFontMetricsF metrics(font);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
  // Text is placed by its baseline, so the ascent is added to turn a top edge into one.
  TabularText::draw(painter, QPointF(left, top + metrics.ascent()), font, shown);
}

// Two lines, the name over its meta line. The width asked for is the longer line rounded up and
// then capped: 180.3 asks for 181, 500 asks for 420. Rounding up keeps a fraction of a pixel from
// cutting the text.
CellCustom nameCell(const CampaignSummary &campaign) {
  const QString name = campaign.name;
  const QString meta = metaLine(campaign);
  // The painter below puts the second line at the name's height plus the same gap; change one and
  // the other must follow.
  const double height =
      QFontMetricsF(nameFont()).height() + nameGap + QFontMetricsF(VtoType::small()).height();
  // As wide as its longer line, at most 420: the table gives spare width to what is cut.
  const double width =
      std::min(nameWidth, std::ceil(std::max(QFontMetricsF(nameFont()).horizontalAdvance(name),
                                             TabularText::width(VtoType::small(), meta))));
  return CellCustom{
      QStringLiteral("name\n") + name + QLatin1Char('\n') + meta, QSizeF(width, height),
      [name, meta](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool lit) {
        const QFont font = nameFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        // `lit` changes only the strength of the name, full when set and 0.72 otherwise. The meta
        // line looks the same either way.
        painter.setPen((lit ? Palette::textPrimary : Palette::textPrimary.withOpacity(nameOpacity))
                           .resolved(scheme));
        painter.drawText(QPointF(rect.left(), rect.top() + metrics.ascent()),
                         metrics.elidedText(name, Qt::ElideRight, rect.width()));
        painter.setPen(Palette::textMuted.resolved(scheme));
        drawTabular(painter, VtoType::small(), meta, rect.left(),
                    rect.top() + metrics.height() + nameGap, rect.width());
      }};
}

CellCustom statusCell(const CampaignStatus &status) {
  return badgeCell(QStringLiteral("status\n") + status.rawValue, status.label(), status.tone());
}

// The bar's share comes from the summary's progress(), while the words under it come from
// progressText(), which works out its own percentage from done and leads. A change to how progress
// is counted has to reach both.
CellCustom progressCell(const CampaignSummary &campaign) {
  const double fraction = campaign.progress();
  const QString text = progressText(campaign);
  const ThemedColor fill = statusColor(campaign.status);
  const double height = barHeight + progressGap + QFontMetricsF(VtoType::small()).height();
  // The bar runs across the whole cell; the line of text under it is what the cell needs.
  return CellCustom{
      QStringLiteral("progress\n%1\n%2\n").arg(fraction).arg(campaign.status.rawValue) + text,
      QSizeF(std::ceil(TabularText::width(VtoType::small(), text)), height),
      [fraction, text, fill](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect.left(), rect.top(), rect.width(), barHeight);
        ControlPaint::fill(painter, track, barHeight / 2, Palette::borderSubtle.resolved(scheme));
        if (fraction > 0) {
          QRectF done = track;
          // A started campaign shows at least a dot as wide as the bar is high, so the rounded
          // ends keep their shape: 1% of a 200 wide track would be 2 and is drawn as 6. At zero
          // nothing is drawn over the track.
          done.setWidth(std::max(barHeight, track.width() * fraction));
          ControlPaint::fill(painter, done, barHeight / 2, fill.resolved(scheme));
        }
        painter.setPen(Palette::textMuted.resolved(scheme));
        drawTabular(painter, VtoType::small(), text, rect.left(),
                    rect.top() + barHeight + progressGap, rect.width());
      },
      true};
}

// A count over an optional rate line, both against the trailing edge.
CellCustom statCell(qint64 value, std::optional<QString> rate, std::optional<ThemedColor> tone) {
  const QString number = Format::num(value);
  // The painter subtracts these widths from the right edge to align the text, so they must be
  // measured with the fonts it draws with.
  const double valueWidth = TabularText::width(statFont(), number);
  const double rateWidth = rate ? TabularText::width(VtoType::small(), *rate) : 0;
  // The cell is one line high without a rate and grows by the gap and a second line with one.
  double height = QFontMetricsF(statFont()).height();
  if (rate) {
    height += statGap + QFontMetricsF(VtoType::small()).height();
  }
  const ThemedColor ink = tone.value_or(Palette::textPrimary);
  // The cell's string names the tone's colour as well as the texts, so a green 5 and a plain 5 do
  // not share one. The light scheme serves there as a fixed reference; painting resolves the
  // colour for the scheme in use.
  return CellCustom{
      QStringLiteral("stat\n") + number + QLatin1Char('\n') + rate.value_or(QString()) +
          QLatin1Char('\n') + QString::number(tone.has_value()) +
          (tone ? ink.resolved(ColorScheme::light).name() : QString()),
      QSizeF(std::ceil(std::max(valueWidth, rateWidth)), height),
      [number, rate, ink, valueWidth, rateWidth](QPainter &painter, const QRectF &rect,
                                                 ColorScheme scheme, bool) {
        const QFontMetricsF metrics(statFont());
        painter.setFont(statFont());
        painter.setPen(ink.resolved(scheme));
        TabularText::draw(painter,
                          QPointF(rect.right() - valueWidth, rect.top() + metrics.ascent()),
                          statFont(), number);
        if (rate) {
          const double top = rect.top() + metrics.height() + statGap;
          painter.setPen(Palette::textMuted.resolved(scheme));
          TabularText::draw(
              painter,
              QPointF(rect.right() - rateWidth, top + QFontMetricsF(VtoType::small()).ascent()),
              VtoType::small(), *rate);
        }
      }};
}

// Lower-cased so that the sort does not put capitals ahead of small letters.
VtoSortValue lowerName(const CampaignSummary &campaign) {
  return VtoSortValue::text(campaign.name.toLower());
}

// Sorts by the stored text of the date, not by the day shown. Both date columns of the archived
// table use it: one date is the other plus a fixed number of days, so the order is the same.
VtoSortValue archivedAtKey(const CampaignSummary &campaign) {
  return campaign.archivedAt ? VtoSortValue::text(*campaign.archivedAt) : VtoSortValue::none();
}

} // namespace

// Built on the first call and shared from then on, so the returned reference stays valid. A
// status's position here is also its sort rank.
const QList<CampaignStatus> &statusOrder() {
  static const QList<CampaignStatus> order{CampaignStatus::running, CampaignStatus::paused,
                                           CampaignStatus::draft, CampaignStatus::completed};
  return order;
}

int statusRank(const CampaignStatus &status) {
  // The list's size stands for "not found", so statuses outside the list sort after those in it,
  // also when the list grows.
  const qsizetype index = statusOrder().indexOf(status);
  return index < 0 ? int(statusOrder().size()) : int(index);
}

QString metaLine(const CampaignSummary &campaign) {
  // The launch date wins when there is one; the creation date is only the fallback.
  const QString when = campaign.launchedAt
                           ? QStringLiteral("Launched ") + Format::day(campaign.launchedAt)
                           : QStringLiteral("Created ") + Format::day(campaign.createdAt);
  return plainCount(campaign.steps, QStringLiteral("step"), QStringLiteral("steps")) +
         QStringLiteral(" \u00b7 ") +
         plainCount(campaign.senders, QStringLiteral("inbox"), QStringLiteral("inboxes")) +
         QStringLiteral(" \u00b7 ") + when;
}

std::optional<QString> rate(qint64 count, qint64 divisor) {
  // replyRateText would answer "0%" here. Returning none instead lets the count cell leave out its
  // rate line when there is nothing to divide by.
  if (divisor < 1) {
    return std::nullopt;
  }
  return replyRateText(count, divisor);
}

QString progressText(const CampaignSummary &campaign) {
  if (campaign.leads < 1) {
    return QStringLiteral("No leads yet");
  }
  // A missing count reads as zero, so 8 leads without one give "0 of 8 leads · 0%".
  const qint64 done = campaign.done.value_or(0);
  return Format::num(done) + QStringLiteral(" of ") + Format::num(campaign.leads) +
         QStringLiteral(" leads \u00b7 ") + replyRateText(done, campaign.leads);
}

// Treats a missing count as zero, as progressText does, so the tip and the cell name the same
// numbers.
QString progressTip(const CampaignSummary &campaign) {
  return Format::num(campaign.done.value_or(0)) + QStringLiteral(" of ") +
         Format::num(campaign.leads) + QStringLiteral(" leads are through the sequence");
}

ThemedColor statusColor(const CampaignStatus &status) {
  if (status == CampaignStatus::running) {
    return Palette::info;
  }
  if (status == CampaignStatus::completed) {
    return Palette::success;
  }
  if (status == CampaignStatus::paused) {
    return Palette::warning;
  }
  // Drafts and any status not named above share the muted colour.
  return Palette::textMuted;
}

QString goesForGood(const std::optional<QString> &archivedAt) {
  if (!archivedAt || archivedAt->isEmpty()) {
    return QStringLiteral("-");
  }
  const auto deleted = PlatformDate::parse(archivedAt);
  // A date that does not parse gets the same dash as a missing one, so the cell is never blank.
  if (!deleted) {
    return QStringLiteral("-");
  }
  const Format::Environment env = Format::environment();
  // The days are added as seconds first and the time zone applied after, so the day shown is the
  // viewer's. Archived at 23:30 UTC on 1 March, a campaign goes at 23:30 UTC on 31 March, which is
  // already 1 April in a zone two hours ahead.
  const QDateTime gone = deleted->addSecs(archiveDays * 24 * 60 * 60).toTimeZone(env.timeZone);
  // The locale supplies the month's name, while the pattern fixes the order of day, month and
  // year.
  return env.locale.toString(gone.date(), QStringLiteral("d MMM yyyy"));
}

// The ids matter beyond this list: fitting() picks the columns to drop by them, so a renamed id
// has to change there too. A higher number in optional() marks a column that gives way earlier,
// bounced with 3 before positive with 2 and progress with 1.
QList<VtoColumn<CampaignSummary>> live() {
  using Column = VtoColumn<CampaignSummary>;
  return {
      Column("name", "Campaign", ColumnWidth::flex(220), ColumnAlign::start, 0.7,
             [](CellBuilder &cell, const CampaignSummary &c) { cell.add(nameCell(c)); })
          .sortedBy(lowerName),
      Column("status", "Status", ColumnWidth::fixed(130), ColumnAlign::start, 0.5,
             [](CellBuilder &cell, const CampaignSummary &c) {
               cell.add(statusCell(c.status));
               // Only a running campaign's badge gets the pulse, in the same tone as the badge
               // itself.
               if (c.status == CampaignStatus::running) {
                 cell.animate(badgePulse(c.status.tone()));
               }
             })
          .sortedBy(
              [](const CampaignSummary &c) { return VtoSortValue::number(statusRank(c.status)); }),
      Column("progress", "Progress", ColumnWidth::fixed(232), ColumnAlign::start, 0.7,
             [](CellBuilder &cell, const CampaignSummary &c) {
               cell.add(progressCell(c));
               cell.tooltip(progressTip(c), TooltipPlacement::bottom);
             })
          .sortedBy([](const CampaignSummary &c) {
            // A campaign without leads has no share to compare, which differs from one whose leads
            // have not started: that one sorts as 0. With 5 of 8 done the key is 0.625.
            if (c.leads <= 0) {
              return VtoSortValue::none();
            }
            return VtoSortValue::number(double(c.done.value_or(0)) / double(c.leads));
          })
          .optional(1),
      Column("sent", "Sent", ColumnWidth::fixed(108), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const CampaignSummary &c) {
               // Sent has no rate, because it is itself the base of the bounce rate.
               cell.add(statCell(c.sent, std::nullopt, std::nullopt));
             })
          .sortedBy([](const CampaignSummary &c) { return VtoSortValue::number(double(c.sent)); }),
      Column("replied", "Replied", ColumnWidth::fixed(88), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const CampaignSummary &c) {
               // The rate here is per lead, while the CSV export divides by sent. With 2 replies,
               // 10 leads and 20 sent, this cell reads 20% and the export 10%.
               cell.add(statCell(c.replied, rate(c.replied, c.leads), std::nullopt));
             })
          .sortedBy(
              [](const CampaignSummary &c) { return VtoSortValue::number(double(c.replied)); }),
      Column("positive", "Positive", ColumnWidth::fixed(88), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const CampaignSummary &c) {
               // Also per lead. The success colour starts at the first positive reply; zero keeps
               // the normal text colour.
               cell.add(statCell(c.positive, rate(c.positive, c.leads),
                                 c.positive >= 1 ? std::optional(Palette::success) : std::nullopt));
             })
          .sortedBy(
              [](const CampaignSummary &c) { return VtoSortValue::number(double(c.positive)); })
          .optional(2),
      Column("bounced", "Bounced", ColumnWidth::fixed(88), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const CampaignSummary &c) {
               // Bounces are measured against sent, unlike the two columns before. With nothing
               // sent the cell shows the count alone.
               cell.add(statCell(c.bounced, rate(c.bounced, c.sent),
                                 c.bounced >= 1 ? std::optional(Palette::danger) : std::nullopt));
             })
          .sortedBy(
              [](const CampaignSummary &c) { return VtoSortValue::number(double(c.bounced)); })
          .optional(3),
  };
}

// Uses the cell builder's own text and number cells instead of the painted ones above, and marks
// no column as optional.
QList<VtoColumn<CampaignSummary>> archived() {
  using Column = VtoColumn<CampaignSummary>;
  return {
      Column("name", "Campaign", ColumnWidth::flex(180), ColumnAlign::start, 0.7,
             [](CellBuilder &cell, const CampaignSummary &c) { cell.rowName(c.name, 14); })
          .sortedBy(lowerName),
      Column("leads", "Leads", ColumnWidth::fixed(90), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const CampaignSummary &c) {
               cell.num(c.leads, Palette::textSecondary);
             })
          .sortedBy([](const CampaignSummary &c) { return VtoSortValue::number(double(c.leads)); }),
      Column("sent", "Sent", ColumnWidth::fixed(90), ColumnAlign::end, 0.4,
             [](CellBuilder &cell, const CampaignSummary &c) {
               cell.num(c.sent, Palette::textSecondary);
             })
          .sortedBy([](const CampaignSummary &c) { return VtoSortValue::number(double(c.sent)); }),
      Column("deleted", "Deleted", ColumnWidth::fixed(110), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const CampaignSummary &c) {
               // The deletion day is the archive date itself; the next column counts on from that
               // same field.
               cell.text(c.archivedAt ? Format::day(c.archivedAt) : QStringLiteral("-"),
                         Palette::textMuted);
             })
          .sortedBy(archivedAtKey),
      Column("gone", "Goes for good", ColumnWidth::fixed(150), ColumnAlign::start, 0.6,
             [](CellBuilder &cell, const CampaignSummary &c) {
               cell.text(goesForGood(c.archivedAt), Palette::textMuted);
             })
          .sortedBy(archivedAtKey),
  };
}

double availableWidth(double windowWidth, bool sidebarCollapsed) {
  // Takes off the sidebar, 72 collapsed or 260 open, and a further 48. A 1280 wide window leaves
  // 972 with the sidebar open, where fitting() drops bounced, and 1160 with it collapsed, where
  // all seven columns stay.
  return windowWidth - (sidebarCollapsed ? 72 : 260) - 48;
}

QList<VtoColumn<CampaignSummary>> fitting(const QList<VtoColumn<CampaignSummary>> &columns,
                                          double available) {
  QStringList dropped;
  // The limits are exclusive: exactly 760 keeps progress and positive, and exactly 1000 keeps
  // everything. Progress and positive go together here, with no width that drops only one of them.
  if (available < 760) {
    dropped = {QStringLiteral("progress"), QStringLiteral("positive"), QStringLiteral("bounced")};
  } else if (available < 1000) {
    dropped = {QStringLiteral("bounced")};
  }
  QList<VtoColumn<CampaignSummary>> kept;
  // Copies the kept columns in their given order and leaves the input as it was. A column whose id
  // is not among the dropped ones passes through at any width.
  for (const auto &column : columns) {
    if (!dropped.contains(column.id)) {
      kept.append(column);
    }
  }
  return kept;
}

} // namespace vto::CampaignColumns
