/*
 * Paints a warm-up history as headline totals, a pair of bars per day, a foot with dates and
 * legend, and a readout for the day under the pointer. The data is fixed at construction; what
 * changes later is the entrance progress and the active day. Geometry is worked out afresh from
 * the stats and the plot's width wherever it is needed, so painting and hit-testing share one set
 * of slots. Mouse events turn a position into a day through dayAt(), setActive() stores it and
 * asks for a repaint, and the paint functions read it. hasChart() picks between chart and message
 * for size, mouse and painting alike.
 */
#include "rampup/roadmaps/WarmupChart.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// The margins, gaps and text heights are used by both the size calculation and the painting, so
// use the constants in both places or the foot will no longer fit the fixed height.
constexpr double chartTopMargin = 6;
constexpr double chartRightMargin = 4;
constexpr double chartMinWidth = 200;
constexpr double chartGap = 16;
constexpr double chartTotalsGap = 24;
constexpr double chartValueSize = 18;
constexpr double chartFade = 0.45;
// Half of the width kept free for the readout when its centre is held away from the plot's edges.
// The box itself is sized from its text, not from this value.
constexpr double chartReadoutHalf = 120;
constexpr double chartReadoutY = 70;
constexpr double chartReadoutPad = 10;
constexpr double chartReadoutRadius = 10;
constexpr double chartSwatch = 10;
constexpr double chartRowSwatch = 8;
constexpr double chartLegendGap = 16;

// A count drawn as a bar: below 0 it draws nothing.
double chartCount(qint64 value) {
  // Negative counts become 0 before they reach a height or a sum, so a bad count can't draw a bar
  // downwards or shrink the others.
  return value > 0 ? double(value) : 0;
}

QFont chartValueFont() {
  return VtoType::inter(chartValueSize, QFont::DemiBold);
}

double chartTotalsHeight() {
  // Caption line, 2 pixels, value line: the same stacking that paintTotals() draws. plotRect() and
  // sizeHint() both start from this height, so the two must change together.
  return QFontMetricsF(VtoType::caption()).height() + 2 + QFontMetricsF(chartValueFont()).height();
}

double chartFootHeight() {
  return QFontMetricsF(VtoType::caption()).height();
}

// One line of the readout. When clear is set no swatch is painted, but its space stays, so the
// numbers of all rows start at the same x.
struct ChartRow {
  ThemedColor swatch;
  bool clear = false;
  qint64 count = 0;
  QString words;
};

// Splits a day into rows that mirror the bar's segments. With 40 sent, 30 in the inbox, 6 in spam
// and 4 of those saved, the rows say 40 sent, 30 in inbox, 4 saved, 2 left in spam and 4 not
// checked yet.
QList<ChartRow> chartRows(const WarmupStatsDay &day) {
  // Saved mails are counted within spam, so they are taken off it; the floor at 0 covers a day
  // with more saved than spam.
  const qint64 spamLeft = std::max<qint64>(0, chartCount(day.spam) - chartCount(day.saved));
  const qint64 remainder =
      qint64(chartCount(day.sent) - chartCount(day.inbox) - chartCount(day.spam));
  QList<ChartRow> rows{
      {Palette::textPrimary, true, std::max<qint64>(0, day.sent), QStringLiteral("sent")},
      {Palette::success, false, std::max<qint64>(0, day.inbox), QStringLiteral("in inbox")},
      {Palette::warning, false, std::max<qint64>(0, day.saved), QStringLiteral("saved from spam")},
      {Palette::danger, false, spamLeft, QStringLiteral("left in spam")},
  };
  // The row for unchecked mails appears only when at least one is left. That also drops a negative
  // remainder, which arises when inbox and spam add up to more than was sent.
  if (remainder >= 1) {
    rows.append({Palette::brand, false, remainder, QStringLiteral("not checked yet")});
  }
  rows.append({Palette::borderStrong, false, std::max<qint64>(0, day.received),
               QStringLiteral("received (") + Format::num(std::max<qint64>(0, day.replies)) +
                   QStringLiteral(" replies)")});
  return rows;
}

} // namespace

WarmupChart::WarmupChart(WarmupStats stats, QWidget *parent)
    : QWidget(parent), stats_(std::move(stats)) {
  entered_.setOwner(this);
  // Without tracking, Qt sends move events only while a button is held, and hovering would show
  // nothing.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The height depends on hasChart(), so this has to come after stats_ is set.
  setFixedHeight(sizeHint().height());
  setAccessibleName(QStringLiteral("Warm-up chart"));
}

// The share of checked mails that reached the inbox, where checked means inbox plus spam; mails
// not yet checked don't lower it, and saved ones still count as spam. There is no rate when
// nothing was checked.
std::optional<QString> WarmupChart::inboxRate(const WarmupStats::Totals &totals) {
  const double checked = chartCount(totals.inbox) + chartCount(totals.spam);
  if (checked < 1) {
    return std::nullopt;
  }
  // Rounds to one decimal by way of thousandths: 2 of 3 gives 666.7, then 667, then 66.7, shown as
  // "66.7%". 19 of 20 gives 95, which is shown without a decimal as "95%".
  const double p = std::round(chartCount(totals.inbox) / checked * 1000) / 10;
  if (p == std::floor(p)) {
    return QString::number(qint64(p)) + QLatin1Char('%');
  }
  return QString::asprintf("%.1f%%", p);
}

// Divides the width into one equal slot per day and finds the scale shared by all bars. Widths
// under 200 are treated as 200, so the result can be wider than the area asked for.
WarmupChart::Geometry WarmupChart::geometry(const WarmupStats &stats, double width) {
  Geometry g;
  g.width = std::max(width, chartMinWidth);
  const qsizetype n = stats.days.size();
  const double room = g.width - gutter - chartRightMargin;
  g.slot = n == 0 ? room : room / double(n);
  // A slot holds gap, bar, gap, bar, gap. A slot of 20 gives a gap of 2.4 and bars of (20 - 7.2) /
  // 2 = 6.4; at 40 the gap stops at 3 and the bars are 15.5. Bars don't go below 2, however many
  // days there are.
  g.gap = std::min(0.12 * g.slot, 3.0);
  g.bar = std::max((g.slot - 3 * g.gap) / 2, 2.0);
  // Starting at 1 keeps the scale from dividing by 0 when all days are empty.
  double top = 1;
  for (const WarmupStatsDay &day : stats.days) {
    top = std::max({top, chartCount(day.sent), chartCount(day.received)});
  }
  g.top = top;
  // Pixels per mail. Sent and received share it so their bars can be compared, and the tallest bar
  // ends chartTopMargin below the plot's top.
  g.scale = (plotHeight - chartTopMargin) / top;
  return g;
}

std::optional<qsizetype> WarmupChart::dayAt(const WarmupStats &stats, double width, double x) {
  const qsizetype n = stats.days.size();
  if (n == 0) {
    return std::nullopt;
  }
  const Geometry g = geometry(stats, width);
  // With slots of 20, a point 45 to the right of the gutter gives 2.25, so index 2, the third day.
  // Points over the gutter or the right margin are clamped to the first or last day, and clamping
  // comes before the conversion so the cast stays in range.
  const double at = std::trunc((x - gutter) / std::max(g.slot, 1.0));
  return qsizetype(std::clamp(at, 0.0, double(n - 1)));
}

double WarmupChart::readoutCentre(const Geometry &g, qsizetype i) {
  // The middle of the day's slot, held 120 from either side: in a width of 640 it stays between
  // 120 and 520. The right-hand limit is applied last, so it wins when the width is under 240.
  return std::min(g.width - chartReadoutHalf,
                  std::max(chartReadoutHalf, gutter + (double(i) + 0.5) * g.slot));
}

bool WarmupChart::hasChart() const {
  // Looks at the totals, not the days, and either direction of mail is enough.
  return stats_.totals.sent != 0 || stats_.totals.received != 0;
}

QRectF WarmupChart::plotRect() const {
  // The plot starts at the widget's left edge, which is why a mouse x can go to dayAt() without an
  // offset.
  return QRectF(0, chartTotalsHeight() + chartGap, width(), plotHeight);
}

QSize WarmupChart::sizeHint() const {
  // With a chart, the body is the plot, a gap, the date line, a gap and the legend line. Without
  // one it is a line of text with two gaps. Rounding up keeps fractional font heights from cutting
  // off the last line.
  const double body = hasChart()
                          ? plotHeight + chartGap + chartFootHeight() + chartGap + chartFootHeight()
                          : chartFootHeight() + 2 * chartGap;
  return QSize(640, int(std::ceil(chartTotalsHeight() + chartGap + body)));
}

QSize WarmupChart::minimumSizeHint() const {
  return QSize(int(chartMinWidth), sizeHint().height());
}

void WarmupChart::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The bars rise on the first show only; hiding and showing the widget again doesn't replay it.
  // Under reduced motion the animation is resolved accordingly.
  if (!revealed_) {
    revealed_ = true;
    entered_.animateTo(
        1, Motion::resolved(Motion::emphasized(Tokens::Motion::reveal), reduceMotion()));
  }
}

void WarmupChart::setActive(std::optional<qsizetype> active) {
  // Move events come in quickly, so a repaint is asked for only when the pointer reaches another
  // day.
  if (active_ != active) {
    active_ = active;
    update();
  }
}

void WarmupChart::mouseMoveEvent(QMouseEvent *event) {
  const QRectF plot = plotRect();
  // Leaving the plot for the totals or the foot clears the day, as does a widget that shows the
  // message instead of a chart.
  if (!hasChart() || !plot.contains(event->position())) {
    setActive(std::nullopt);
    return;
  }
  setActive(dayAt(stats_, plot.width(), event->position().x()));
}

void WarmupChart::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  // Once the pointer is outside the widget no more move events arrive, so the highlight would stay
  // without this.
  setActive(std::nullopt);
}

void WarmupChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  // The totals are painted with or without a chart, so an empty history still shows its figures
  // above the message.
  paintTotals(painter, scheme);
  const QRectF plot = plotRect();
  if (!hasChart()) {
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QRectF(0, plot.top(), width(), chartFootHeight() + chartGap),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     QStringLiteral("No warm-up emails in the last ") +
                         QString::number(stats_.days.size()) +
                         QStringLiteral(" days yet. The chart fills in as the account sends and "
                                        "receives."));
    return;
  }
  paintPlot(painter, plot, scheme);
  paintFoot(painter, plot.bottom() + chartGap, scheme);
  // The readout comes last because it lies over the bars.
  paintReadout(painter, plot, scheme);
}

void WarmupChart::paintTotals(QPainter &painter, ColorScheme scheme) const {
  const WarmupStats::Totals &t = stats_.totals;
  const std::optional<QString> rate = inboxRate(t);
  const QList<std::pair<QString, std::pair<QString, QString>>> blocks{
      {QStringLiteral("Sent"), {Format::num(t.sent), QString()}},
      {QStringLiteral("Landed in inbox"),
       {Format::num(t.inbox), rate ? QStringLiteral("\u00b7 ") + *rate : QString()}},
      {QStringLiteral("Saved from spam"), {Format::num(t.saved), QString()}},
      {QStringLiteral("Received"),
       {Format::num(t.received),
        QStringLiteral("\u00b7 ") + Format::num(t.replies) + QStringLiteral(" replies")}},
  };
  const QFont caption = VtoType::caption();
  const QFont value = chartValueFont();
  const QFontMetricsF cm(caption);
  const QFontMetricsF vm(value);
  double x = 0;
  for (const auto &[label, figure] : blocks) {
    painter.setFont(caption);
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QPointF(x, cm.ascent()), label);
    const double baseline = cm.height() + 2 + vm.ascent();
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter, QPointF(x, baseline), value, figure.first);
    // A block is as wide as its label or its figure with note, whichever is wider. A label of 90
    // over a figure of 40 and a note of 50 gives max(90, 40 + 4 + 50) = 94, so the next block
    // starts 118 further on.
    double width = std::max(cm.horizontalAdvance(label), TabularText::width(value, figure.first));
    if (!figure.second.isEmpty()) {
      const double noteX = x + TabularText::width(value, figure.first) + 4;
      painter.setFont(caption);
      painter.setPen(Palette::textMuted.resolved(scheme));
      painter.drawText(QPointF(noteX, baseline), figure.second);
      width = std::max(width, noteX - x + cm.horizontalAdvance(figure.second));
    }
    x += width + chartTotalsGap;
  }
}

void WarmupChart::paintPlot(QPainter &painter, const QRectF &plot, ColorScheme scheme) const {
  // The same call with the same width as in mouseMoveEvent(), so the highlighted slot is the one
  // under the pointer.
  const Geometry g = geometry(stats_, plot.width());
  const double h = plotHeight;
  painter.save();
  // From here to the final restore, coordinates are relative to the plot, with y running from 0 at
  // its top to h at its base.
  painter.translate(plot.topLeft());
  painter.setFont(VtoType::caption());
  painter.setPen(Palette::textHint.resolved(scheme));
  const QString top = Format::num(qint64(g.top));
  const QFontMetricsF cm(VtoType::caption());
  painter.drawText(QPointF(gutter - 8 - cm.horizontalAdvance(top),
                           chartTopMargin + 6 - cm.height() / 2 + cm.ascent()),
                   top);
  painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), 1));
  painter.drawLine(QPointF(gutter, h - 0.5), QPointF(g.width - chartRightMargin, h - 0.5));
  // The received bars are drawn with a brush, and a pen left set would outline them.
  painter.setPen(Qt::NoPen);
  if (active_) {
    // Painted before the bars so the highlight lies behind them.
    ControlPaint::fill(painter, QRectF(gutter + double(*active_) * g.slot, 0, g.slot, h), 4,
                       Palette::textPrimary.withOpacity(0.05).resolved(scheme));
  }
  const double grown = progress();
  const double radius = std::min(g.bar / 2, 2.0);
  for (qsizetype i = 0; i < stats_.days.size(); ++i) {
    const WarmupStatsDay &day = stats_.days[i];
    // With no active day all bars are at full strength; otherwise the other days fade.
    painter.setOpacity(!active_ || *active_ == i ? 1.0 : chartFade);
    const double sent = chartCount(day.sent);
    const double barHeight = sent * g.scale * grown;
    if (barHeight > 0) {
      const QRectF bar(g.x(i), h - barHeight, g.bar, barHeight);
      // The segments are plain rectangles, and the clip gives the whole stack its rounded corners.
      // The matching restore is needed because the received bar lies outside this clip and would
      // vanish.
      painter.save();
      QPainterPath clip;
      clip.addRoundedRect(bar, radius, radius);
      painter.setClipPath(clip);
      // Pixels per mail at the current moment of the entrance, so the segments grow in proportion
      // with the bar.
      const double share = barHeight / std::max(sent, 1.0);
      const double spamLeft = std::max(0.0, chartCount(day.spam) - chartCount(day.saved));
      const double remainder = sent - chartCount(day.inbox) - chartCount(day.spam);
      double y = h;
      // Stacked from the base up. For 40 sent, 30 inbox, 6 spam and 4 saved the values are 30, 4,
      // 2 and 4, which fill the bar exactly. Counts that add up to more than sent are cut off by
      // the clip, and a negative remainder is skipped.
      const std::pair<double, ThemedColor> segments[] = {{chartCount(day.inbox), Palette::success},
                                                         {chartCount(day.saved), Palette::warning},
                                                         {spamLeft, Palette::danger},
                                                         {remainder, Palette::brand}};
      for (const auto &[value, color] : segments) {
        if (value <= 0) {
          continue;
        }
        const double height = value * share;
        painter.fillRect(QRectF(bar.left(), y - height, g.bar, height), color.resolved(scheme));
        y -= height;
      }
      painter.restore();
    }
    const double receivedHeight = chartCount(day.received) * g.scale * grown;
    if (receivedHeight > 0) {
      painter.setBrush(Palette::borderStrong.resolved(scheme));
      painter.drawRoundedRect(
          QRectF(g.x(i) + g.bar + g.gap, h - receivedHeight, g.bar, receivedHeight), radius,
          radius);
    }
  }
  painter.restore();
}

void WarmupChart::paintFoot(QPainter &painter, double top, ColorScheme scheme) const {
  const QFont caption = VtoType::caption();
  const QFontMetricsF cm(caption);
  painter.setFont(caption);
  painter.setPen(Palette::textHint.resolved(scheme));
  const qsizetype n = stats_.days.size();
  const QRectF dates(gutter, top, std::max(0.0, width() - gutter), cm.height());
  if (n > 0) {
    painter.drawText(dates, Qt::AlignLeft | Qt::AlignVCenter,
                     Format::dayLabel(stats_.days.first().day));
    painter.drawText(dates, Qt::AlignHCenter | Qt::AlignVCenter,
                     Format::dayLabel(stats_.days[n / 2].day));
    painter.drawText(dates, Qt::AlignRight | Qt::AlignVCenter,
                     Format::dayLabel(stats_.days.last().day));
  }
  const QList<std::pair<QString, ThemedColor>> legend{
      {QStringLiteral("Inbox"), Palette::success},
      {QStringLiteral("Saved from spam"), Palette::warning},
      {QStringLiteral("Spam"), Palette::danger},
      {QStringLiteral("Not checked"), Palette::brand},
      {QStringLiteral("Received"), Palette::borderStrong},
  };
  double total = 0;
  for (const auto &[word, color] : legend) {
    total += chartSwatch + 6 + cm.horizontalAdvance(word) + chartLegendGap;
  }
  // The total includes a gap after the last word, which is added back before centring. In a width
  // of 640 a total of 400 gives (640 - 400 + 16) / 2 = 128, the same margin as on the right.
  double x = (width() - total + chartLegendGap) / 2;
  const double y = top + cm.height() + chartGap;
  for (const auto &[word, color] : legend) {
    ControlPaint::fill(painter,
                       QRectF(x, y + (cm.height() - chartSwatch) / 2, chartSwatch, chartSwatch), 2,
                       color.resolved(scheme));
    x += chartSwatch + 6;
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QPointF(x, y + cm.ascent()), word);
    x += cm.horizontalAdvance(word) + chartLegendGap;
  }
}

void WarmupChart::paintReadout(QPainter &painter, const QRectF &plot, ColorScheme scheme) const {
  // The index is checked before it is used on the list; no active day means no readout.
  if (!active_ || *active_ < 0 || *active_ >= stats_.days.size()) {
    return;
  }
  const WarmupStatsDay &day = stats_.days[*active_];
  const Geometry g = geometry(stats_, plot.width());
  const QList<ChartRow> rows = chartRows(day);
  const QFont caption = VtoType::caption();
  QFont strong = VtoType::small();
  strong.setWeight(QFont::DemiBold);
  const QFontMetricsF cm(caption);
  const QFontMetricsF sm(strong);
  const QString title = Format::longDay(day.day);
  double contentWidth = cm.horizontalAdvance(title);
  // The box is as wide as its widest line, title included, so each row is measured with the same
  // fonts and 6-pixel gaps that the drawing loop uses.
  for (const ChartRow &row : rows) {
    contentWidth = std::max(contentWidth, chartRowSwatch + 6 +
                                              TabularText::width(strong, Format::num(row.count)) +
                                              6 + cm.horizontalAdvance(row.words));
  }
  const double lineHeight = std::max(sm.height(), cm.height());
  // Each row brings the 4 pixels above it, so none are left over at the bottom. A title of 14 and
  // six rows of 16 give 14 + 6 * 20 = 134, or 154 with padding.
  const double contentHeight = cm.height() + double(rows.size()) * (lineHeight + 4);
  const QSizeF size(contentWidth + 2 * chartReadoutPad, contentHeight + 2 * chartReadoutPad);
  // Sideways the box follows the day within the limits of readoutCentre(); vertically its centre
  // stays at a fixed depth in the plot, so it doesn't jump with bar heights.
  const QPointF centre(plot.left() + readoutCentre(g, *active_), plot.top() + chartReadoutY);
  const QRectF box(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                   size.height());
  painter.save();
  painter.setOpacity(1);
  ControlPaint::fill(painter, box, chartReadoutRadius, Palette::surfaceRaised.resolved(scheme));
  ControlPaint::strokeInside(painter, box, chartReadoutRadius,
                             Palette::borderDefault.resolved(scheme));
  double y = box.top() + chartReadoutPad;
  const double left = box.left() + chartReadoutPad;
  painter.setFont(caption);
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QPointF(left, y + cm.ascent()), title);
  y += cm.height() + 4;
  for (const ChartRow &row : rows) {
    if (!row.clear) {
      ControlPaint::fill(
          painter,
          QRectF(left, y + (lineHeight - chartRowSwatch) / 2, chartRowSwatch, chartRowSwatch), 2,
          row.swatch.resolved(scheme));
    }
    double x = left + chartRowSwatch + 6;
    painter.setPen(Palette::textPrimary.resolved(scheme));
    const QString count = Format::num(row.count);
    // Count and words use different fonts, so each is centred in the shared line height by its own
    // metrics.
    TabularText::draw(painter, QPointF(x, y + (lineHeight - sm.height()) / 2 + sm.ascent()), strong,
                      count);
    x += TabularText::width(strong, count) + 6;
    painter.setFont(caption);
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QPointF(x, y + (lineHeight - cm.height()) / 2 + cm.ascent()), row.words);
    y += lineHeight + 4;
  }
  painter.restore();
}

} // namespace vto
