/*
 * Turns one RampupDetail into a scrolling column of widgets, built in full by the constructor;
 * there is no setter, so other data needs a new tab. The plan decides the path: without one the
 * page is a single explanatory message, with one it is a possible banner, four tiles, the chart
 * and the day list. The detail's days may be empty while a plan exists, and then sentences stand
 * in for both chart and list. The wording comes from static functions that depend only on their
 * arguments, and the day list is one widget that paints its rows instead of holding a child widget
 * per cell.
 */
#include "rampup/roadmaps/RoadmapTab.h"

#include "rampup/roadmaps/DetailTabLayout.h"
#include "rampup/roadmaps/RoadmapPreview.h"
#include "rampup/roadmaps/RoundedPercent.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/rampup/RampupWords.h"
#include "overlays/widgets/DetailTile.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

// Sizes are in logical pixels. The row, header, padding and column values feed both the table's
// fixed height and the positions it paints at, so a change here moves both together.
constexpr int roadmapTabSpacing = 20;
constexpr int roadmapTileSpacing = 12;
constexpr double roadmapChartHeight = 116;
constexpr double dayRowHeight = 32;
constexpr double dayHeaderHeight = 30;
constexpr double dayPadX = 12;
constexpr double dayColumnGap = 12;
constexpr double dayDayWidth = 150;
constexpr double dayVolumeWidth = 110;
constexpr double dayRadius = 10;
constexpr double dayPastOpacity = 0.75;
constexpr double dayTodayTint = 0.6;

// Every day of the plan, painted: the header, then one 32-point row per day.
class RoadmapDayTable final : public QWidget {
public:
  explicit RoadmapDayTable(QList<RoadmapDay> days) : days_(std::move(days)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vtoCardSurface(this,
                   CardSurface{dayRadius, Palette::surfaceCard, Palette::borderDefault, false});
    // Nothing inside the table scrolls, so it claims room for all its rows and leaves scrolling to
    // the tab. The 1 is the rule under the header: 28 days give 30 + 1 + 32 * 28 = 927.
    setFixedHeight(int(dayHeaderHeight + 1 + dayRowHeight * double(days_.size())));
    setAccessibleName(QStringLiteral("Day by day"));
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = schemeFor(this);
    const double w = width();
    // The stage column takes what the fixed columns leave: 700 wide gives 700 - 24 - 150 - 220 -
    // 36 = 270. The max keeps a narrow table from producing a negative width.
    const double stageWidth =
        std::max(0.0, w - 2 * dayPadX - dayDayWidth - 2 * dayVolumeWidth - 3 * dayColumnGap);
    // The third column is placed from the left and the last from the right edge. At a width of 700
    // the columns start at 12, 174, 456 and 578, and 456 + 110 + 12 is again 578, so the gaps come
    // out even.
    const double xs[] = {dayPadX, dayPadX + dayDayWidth + dayColumnGap,
                         dayPadX + dayDayWidth + stageWidth + 2 * dayColumnGap,
                         w - dayPadX - dayVolumeWidth};
    const double widths[] = {dayDayWidth, stageWidth, dayVolumeWidth, dayVolumeWidth};
    const VtoTextStyle overline = vtoText(Tokens::Typography::overline, Palette::textMuted);
    const QString heads[] = {QStringLiteral("Day"), QStringLiteral("Stage"),
                             QStringLiteral("Warm-up"), QStringLiteral("Campaign")};
    for (int c = 0; c < 4; ++c) {
      const QRectF cell(xs[c], 0, widths[c], dayHeaderHeight);
      // The two volume headings are right-aligned because volume() sets its figures against the
      // right edge of the same cells.
      overline.draw(painter, cell, heads[c], scheme,
                    (c >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    painter.fillRect(QRectF(0, dayHeaderHeight, w, 1), Palette::borderSubtle.resolved(scheme));
    const QFont small = VtoType::small();
    QFont strong = small;
    strong.setWeight(QFont::DemiBold);
    const int first = std::max(0, int((event->rect().top() - dayHeaderHeight) / dayRowHeight));
    for (int i = first; i < days_.size(); ++i) {
      const double top = dayHeaderHeight + 1 + dayRowHeight * i;
      // Rows run downwards, so the first one below the area to repaint ends the loop; a small
      // repaint of a long plan doesn't paint the rest.
      if (top > event->rect().bottom()) {
        break;
      }
      const RoadmapDay &day = days_[i];
      // The three words are compared exactly. A day with another value for when is painted
      // undimmed and untinted, with sent against planned.
      const bool today = day.when == u"today";
      const bool future = day.when == u"future";
      const bool past = day.when == u"past";
      // Opacity stays on the painter from row to row, so each row sets it, including back to 1
      // after the past days.
      painter.setOpacity(past ? dayPastOpacity : 1);
      if (today) {
        // The tint goes down before the texts of the row, otherwise it would cover them.
        painter.fillRect(QRectF(0, top, w, dayRowHeight),
                         Palette::brandSoft.withOpacity(dayTodayTint).resolved(scheme));
      }
      const auto cell = [&](int c) { return QRectF(xs[c], top, widths[c], dayRowHeight); };
      // Only the day cell of today's row is bold; the font goes back to small before the stage
      // cell, whose elision is measured with that same small font.
      painter.setFont(today ? strong : small);
      painter.setPen((today ? Palette::textPrimary : Palette::textSecondary).resolved(scheme));
      painter.drawText(cell(0), Qt::AlignLeft | Qt::AlignVCenter,
                       Format::dayLabel(day.day) +
                           (today ? QStringLiteral(" \u00b7 today") : QString()));
      painter.setFont(small);
      painter.setPen(Palette::textSecondary.resolved(scheme));
      // Reads like "Warm-up only 4/7". The text is cut with an ellipsis at the column's width,
      // since drawText alone would let a long stage name run into the volumes.
      painter.drawText(cell(1), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(small).elidedText(
                           day.stageName + QLatin1Char(' ') + QString::number(day.stageDay) +
                               QLatin1Char('/') + QString::number(day.stageDays),
                           Qt::ElideRight, widths[1]));
      volume(painter, cell(2), future, day.warmup, day.warmupSent, scheme);
      volume(painter, cell(3), future, day.campaign, day.campaignSent, scheme);
    }
  }

private:
  // Paints one volume cell, right-aligned. A future day shows just its planned number; other days
  // show sent against planned, such as "12 / 40", with the sent part in the stronger colour.
  static void volume(QPainter &painter, const QRectF &cell, bool future, qint64 planned,
                     std::optional<qint64> sent, ColorScheme scheme) {
    const QFont font = VtoType::small();
    const QFontMetricsF metrics(font);
    // TabularText draws from a baseline, not into a rectangle, so the baseline that centres the
    // line in the cell is worked out from the font's height and ascent.
    const double baseline = cell.center().y() - metrics.height() / 2 + metrics.ascent();
    if (future) {
      const QString text = Format::num(planned);
      painter.setPen(Palette::textSecondary.resolved(scheme));
      TabularText::draw(painter, QPointF(cell.right() - TabularText::width(font, text), baseline),
                        font, text);
      return;
    }
    // A day that has come but carries no sent count reads as 0.
    const QString done = Format::num(sent.value_or(0));
    const QString of = QStringLiteral("/ ") + Format::num(planned);
    const double ofWidth = TabularText::width(font, of);
    const double doneWidth = TabularText::width(font, done);
    painter.setPen(Palette::textMuted.resolved(scheme));
    // The two parts are placed from the right: "/ 40" ends at the cell's edge, and the sent number
    // ends 3 pixels before it begins. Both widths must be measured with the font used for drawing.
    TabularText::draw(painter, QPointF(cell.right() - ofWidth, baseline), font, of);
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter, QPointF(cell.right() - ofWidth - 3 - doneWidth, baseline), font,
                      done);
  }

  QList<RoadmapDay> days_;
};

// A dot and its word.
QWidget *roadmapLegend() {
  // The box has no parent yet; the caller has to place it in a layout or other widget that takes
  // it over.
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  for (const auto &[color, word] : {std::pair{Palette::brand, QStringLiteral("warm-up")},
                                    std::pair{Palette::success, QStringLiteral("campaign")}}) {
    auto *entry = new QHBoxLayout;
    entry->setSpacing(6);
    auto *dot = new QWidget;
    dot->setFixedSize(8, 8);
    // A radius of 4 on an 8 by 8 square makes the card surface a round dot. Its colours are the
    // warm-up and campaign colours named in the legend's pairs.
    vtoCardSurface(dot, CardSurface{4, color, color, false});
    entry->addWidget(dot, 0, Qt::AlignVCenter);
    entry->addWidget(DetailTabLayout::text(word, Tokens::Typography::caption, Palette::textMuted));
    // The dot and its word have no parent until here: adding the entry to a layout that sits on
    // the box makes Qt hand them to the box.
    row->addLayout(entry);
  }
  return box;
}

} // namespace

// The tests run in order of precedence: a done plan says "Done" before pause or schedule is looked
// at, and the day count is left for a plan that is none of these.
QString RoadmapTab::progressWord(const RoadmapPlan &plan) {
  if (plan.state == u"done") {
    return QStringLiteral("Done");
  }
  if (plan.isPaused()) {
    return QStringLiteral("Paused");
  }
  if (plan.isScheduled()) {
    return QStringLiteral("Not started");
  }
  // dayIndex counts from 0, so index 3 of a 28-day plan reads "Day 4 of 28".
  return QStringLiteral("Day %1 of %2")
      .arg(QString::number(plan.dayIndex + 1), QString::number(plan.length));
}

QString RoadmapTab::stageLine(const RoadmapPlan &plan) {
  // The stage's own day is printed as it is, without the 1 that the zero-based dayIndex needs.
  if (plan.stage) {
    return plan.stage->name + QStringLiteral(", day ") + QString::number(plan.stage->day) +
           QStringLiteral(" of ") + QString::number(plan.stage->days);
  }
  return RampupWords::campaignName(plan.templateName);
}

QString RoadmapTab::autoProtectSentence(std::optional<double> inboxPct7d) {
  // The threshold is read from MailboxHealth::lowBelow, so the sentence follows that constant if
  // it changes.
  QString sentence =
      QStringLiteral("Under ") + QString::number(MailboxHealth::lowBelow) +
      QStringLiteral("% of its checked warm-up emails reached the inbox over 7 days");
  // The measured rate is added in brackets only when there is one; 61.5 becomes " (62%)". Without
  // it the sentence still reads whole.
  if (inboxPct7d) {
    sentence +=
        QStringLiteral(" (") + QString::number(roundedPercent(*inboxPct7d)) + QStringLiteral("%)");
  }
  return sentence +
         QStringLiteral(". Warm-up holds at its level. Send less from it until placement "
                        "recovers, then resume.");
}

qint64 RoadmapTab::plannedWarmup(const RampupDetail &detail) {
  // Presence is tested, not size: a plan that sets 0 for today is used as 0 and doesn't fall
  // through to the sent row.
  if (detail.item.plan && detail.item.plan->warmupToday) {
    return *detail.item.plan->warmupToday;
  }
  return detail.item.sent.warmupPlanned.value_or(0);
}

RoadmapTab::RoadmapTab(RampupDetail detail, QWidget *parent)
    : QScrollArea(parent), detail_(std::move(detail)) {
  setAccessibleName(QStringLiteral("Roadmap"));
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 2, 0);
  column->setSpacing(roadmapTabSpacing);
  DetailTabLayout::scrollOver(this, content);
  // From here on the member is read, because the parameter was moved from in the initialiser list.
  const RampupItem &item = detail_.item;
  if (!item.plan) {
    column->addWidget(
        item.isPool()
            ? new VtoEmptyState(QString(Icons::rampup), QStringLiteral("Warm-up only"),
                                QStringLiteral("This mailbox only warms up. It never "
                                               "runs campaigns, so it has no roadmap."))
            : new VtoEmptyState(QString(Icons::rampup), QStringLiteral("No roadmap yet"),
                                QStringLiteral("Not in a ramp-up campaign yet. New accounts join "
                                               "their provider\u2019s campaign within a minute.")));
    // The stretch takes up the spare height so the message stays at the top. The return must come
    // before the plan is dereferenced below.
    column->addStretch(1);
    return;
  }
  const RoadmapPlan &plan = *item.plan;
  // Only a pause marked "auto" brings the banner; a plan paused in another way shows it just as
  // "Paused" in the progress tile.
  if (plan.isPaused() && plan.pausedBy == QStringLiteral("auto")) {
    column->addWidget(
        new VtoBanner(VtoBanner::Tone::danger, QStringLiteral("Paused by auto-protect. ") +
                                                   autoProtectSentence(item.inboxPct7d)));
  }
  auto *tiles = new QHBoxLayout;
  tiles->setSpacing(roadmapTileSpacing);
  tiles->addWidget(new DetailTile(QStringLiteral("Progress"), progressWord(plan), stageLine(plan)));
  // The sent figures of the two middle tiles come from the item's sent row, while the campaign's
  // target comes from the plan and the warm-up's from plannedWarmup().
  tiles->addWidget(new DetailTile(QStringLiteral("Warm-up today"),
                                  Format::num(item.sent.warmup) + QStringLiteral(" / ") +
                                      Format::num(plannedWarmup(detail_)),
                                  QStringLiteral("sent of planned")));
  tiles->addWidget(new DetailTile(QStringLiteral("Campaign today"),
                                  Format::num(item.sent.campaign) + QStringLiteral(" / ") +
                                      Format::num(plan.campaignCapToday),
                                  QStringLiteral("sent of suggested, never a limit")));
  tiles->addWidget(new DetailTile(QStringLiteral("Full volume"), Format::dayLabel(plan.endsOn),
                                  QStringLiteral("started ") + Format::dayLabel(plan.startedOn)));
  column->addLayout(tiles);
  column->addWidget(DetailTabLayout::heading(
      QStringLiteral("Roadmap \u00b7 ") + QString::number(plan.length) + QStringLiteral(" days"),
      roadmapLegend()));
  // The chart is fed from the plan's stages, not from the days, yet it is shown only when days
  // exist, so it never stands above an empty day list.
  if (!detail_.days.isEmpty()) {
    column->addWidget(new RoadmapPreview(plan.stages, plan.dayIndex, true, roadmapChartHeight));
  } else {
    column->addWidget(DetailTabLayout::text(
        QStringLiteral("Paused: the days ahead are laid out again on resume."),
        Tokens::Typography::small, Palette::textMuted));
  }
  column->addWidget(DetailTabLayout::heading(
      QStringLiteral("Day by day"),
      DetailTabLayout::text(QStringLiteral("Today is day ") + QString::number(plan.dayIndex + 1),
                            Tokens::Typography::small, Palette::textMuted)));
  if (detail_.days.isEmpty()) {
    auto *card = new QWidget;
    vtoCardSurface(card,
                   CardSurface{dayRadius, Palette::surfaceCard, Palette::borderDefault, false});
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->addWidget(DetailTabLayout::text(
        QStringLiteral("No days planned. Resume the roadmap to lay them out again."),
        Tokens::Typography::small, Palette::textMuted));
    column->addWidget(card);
  } else {
    column->addWidget(new RoadmapDayTable(detail_.days));
  }
  // Keeps the sections at their own heights at the top when the tab is taller than its content.
  column->addStretch(1);
}

} // namespace vto
