/*
 * Draws daily counts as bars, an area, lines and dots under a legend of clickable pills, with a
 * details box for the hovered day. The upper half is calculation that touches no widget state:
 * places, axis, which series count as shown, and the text of the details. The widget below keeps
 * the days, the selection and the tracking flags; input handlers change that state and ask for a
 * repaint, and the painting derives its geometry and axis from it afresh. Painting and hit testing
 * share the same rectangle functions, so a click lands where the pill was drawn.
 */
#include "overlays/widgets/MetricsChart.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/Chart.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {

namespace {

// Layout of the whole view: the legend, a gap, the plot area.
constexpr double legendHeight = 28;
constexpr double legendGap = Tokens::Space::s3;
constexpr double plotAreaHeight = 260;
constexpr double pillSpacing = Tokens::Space::s2;
constexpr double pillPadding = Tokens::Space::s2_5;
constexpr double pillSwatch = 10;
constexpr double pillSwatchRadius = 2;
constexpr double pillGap = Tokens::Space::s1_5;
constexpr double pillOffOpacity = 0.35;
constexpr double disabledOpacity = 0.5;

// The plot inside the plot area.
constexpr double minPlotWidth = 200;
// Leaves ten pixels between the value labels, whose right edge is at 30, and the first day's slot.
constexpr double padLeft = 40;
constexpr double padRight = 16;
constexpr double padTop = 16;
constexpr double padBottom = 28;
constexpr double valueLabelRight = 30;
constexpr double dayLabelFromBottom = 8;
constexpr double minLabelGap = 52;
constexpr double minBar = 3;
constexpr double maxBar = 22;
// A bar takes this share of its day's slot, held between `minBar` and `maxBar`: a slot of 20 gives
// 10.4, a slot of 60 stops at 22.
constexpr double barShare = 0.52;
constexpr double barCorner = 3;
constexpr double barOpacity = 0.85;
constexpr double barDimmedOpacity = 0.45;
constexpr double areaTopOpacity = 0.12;
constexpr double chartLineWidth = 2;
// How much one fill takes: the cost of a fill grows with the edges that cross a pixel row.
constexpr int chartSegmentsPerPiece = 8;
constexpr qsizetype barsPerFill = 4;
// What a bar's shape holds: a move, four corners and the sides between them.
constexpr int barElements = 17;
constexpr double dot = 3;
constexpr double hoveredDot = 5;
constexpr double dotOutline = 1.5;
// Up to this many days each day gets a dot on each line; with more, only the hovered day does.
constexpr qsizetype allDotsUpTo = 31;
constexpr double bandRadius = 6;
constexpr double bandOpacity = 0.05;

// The details box.
constexpr double boxPadding = Tokens::Space::s2_5;
constexpr double boxRadius = Tokens::Radius::rlg;
constexpr double boxSpacing = Tokens::Space::s1;
constexpr double boxRowGap = Tokens::Space::s1_5;
constexpr double boxSwatch = 8;
constexpr double boxSwatchRadius = 2;
// Used only to keep the box's centre away from the chart's sides; the width drawn is measured by
// `boxSize`.
constexpr double boxHalfWidth = 104;
constexpr double boxCentreY = 64;

const QString trackingOff = QStringLiteral("tracking off");
const QString noActivity = QStringLiteral("No activity in this range");

// 2^63: the first double beyond the range of a 64-bit integer.
constexpr double int64Limit = 9223372036854775808.0;

// A count as a whole number, the fraction dropped; clamped into 64 bits.
qint64 wholeCount(double value) {
  // Casting a value that does not fit 64 bits is undefined in C++, so infinities and NaN are dealt
  // with before the cast: plus infinity gives the largest integer, NaN and minus infinity give 0.
  if (!std::isfinite(value)) {
    return value > 0 ? std::numeric_limits<qint64>::max() : 0;
  }
  const double whole = std::trunc(value);
  if (whole >= int64Limit) {
    return std::numeric_limits<qint64>::max();
  }
  // Strictly less, unlike the test above: -2^63 is itself a valid 64-bit value, while 2^63 is one
  // too many.
  if (whole < -int64Limit) {
    return std::numeric_limits<qint64>::min();
  }
  return static_cast<qint64>(whole);
}

QFont boxValueFont() {
  return VtoType::inter(Tokens::Typography::small.size, QFont::DemiBold);
}

// The legend's pills from the left, each as wide as its content.
std::array<QRectF, 4> pillRects(MetricsChart::Tracking tracking) {
  // Painting and `pillAt` both take their rectangles from here. An untracked series carries the
  // extra "tracking off" text, so switching tracking moves the pills to its right.
  const QFontMetricsF caption(VtoType::caption());
  std::array<QRectF, 4> rects;
  double x = 0;
  for (Series::Case c : Series::allCases) {
    const Series series(c);
    double width = pillPadding + pillSwatch + pillGap + caption.horizontalAdvance(series.label());
    if (!MetricsChart::isTracked(series, tracking)) {
      width += pillGap + caption.horizontalAdvance(trackingOff);
    }
    width += pillPadding;
    // Stored under the enumerator's value, which therefore has to stay within 0 to 3. The width is
    // rounded up so that the text never gets less room than it measured.
    rects[size_t(c)] = QRectF(x, 0, std::ceil(width), legendHeight);
    x += std::ceil(width) + pillSpacing;
  }
  return rects;
}

// Draws `text` on `baseline`, its left edge where `left` puts it for the text's width. Shaped
// once for both its width and its glyphs: a year's labels are shaped half as often as measuring
// them and then drawing them would, with the same pixels.
template <typename Left>
void drawShaped(QPainter &painter, double baseline, const QString &text, const QFont &font,
                const QColor &color, Left left) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  painter.setFont(font);
  painter.setPen(color);
  // A text line is drawn from its top, so the ascent is taken off to put its baseline at
  // `baseline`. `left` is called only now, when the shaped width is known.
  line.draw(&painter, QPointF(left(line.naturalTextWidth()), baseline - line.ascent()));
}

void drawCentred(QPainter &painter, const QPointF &centre, const QString &text, const QFont &font,
                 const QColor &color) {
  const QFontMetricsF metrics(font);
  // Centres the ascent and descent together: with 12 above the baseline and 4 below, the baseline
  // goes 4 under the centre and the text reaches 8 to either side of it.
  drawShaped(painter, centre.y() + (metrics.ascent() - metrics.descent()) / 2, text, font, color,
             [&centre](double width) { return centre.x() - width / 2; });
}

} // namespace

// --- Pure parts ------------------------------------------------------------------------------

MetricsChart::Geometry MetricsChart::Geometry::of(const QSizeF &area, qsizetype days, double yMax) {
  // All results are in the plot area's own coordinates. For 640 by 260 and 30 days: plot width
  // 584, plot height 216, baseline 232, slot about 19.5, bar width about 10.1 and a label on every
  // third day.
  Geometry g;
  // A widget narrower than 200 keeps a 200 wide plot, which then runs past its right edge instead
  // of shrinking to nothing.
  g.width = std::max(area.width(), minPlotWidth);
  g.plotWidth = g.width - padLeft - padRight;
  g.plotHeight = area.height() - padTop - padBottom;
  g.baseline = padTop + g.plotHeight;
  // With no days the whole plot is one slot, which avoids a division by zero.
  g.slot = days > 0 ? g.plotWidth / double(days) : g.plotWidth;
  g.barWidth = std::max(minBar, std::min(maxBar, barShare * g.slot));
  g.labelStride = std::max(1, int(std::ceil(minLabelGap / std::max(1.0, g.slot))));
  g.yMax = yMax;
  return g;
}

double MetricsChart::Geometry::x(qsizetype i) const {
  // The middle of the day's slot, where its bar, its points and its label are centred.
  return padLeft + double(i) * slot + slot / 2;
}

double MetricsChart::Geometry::y(double value) const {
  // Grows downwards as the painter's coordinates do: 0 lands on the baseline and `yMax` on the top
  // padding. `yMax` must not be 0; `Axis::of` gives at least 1.
  return padTop + plotHeight - value / yMax * plotHeight;
}

MetricsChart::Axis MetricsChart::Axis::of(const QList<MetricDay> &days,
                                          const QSet<Series> &visible) {
  Axis axis;
  for (const MetricDay &day : days) {
    for (Series::Case c : Series::allCases) {
      // Hidden series are left out of the maximum, so switching off a large one lets the others
      // use the full height.
      if (visible.contains(c)) {
        axis.largest = std::max(axis.largest, Series(c).value(day));
      }
    }
  }
  axis.step = Chart::nice(double(axis.largest) / 4);
  // Four steps make the top of the axis, matching the five grid lines that are painted. The floor
  // of 1 keeps `Geometry::y` from dividing by zero when there is nothing to show.
  axis.yMax = std::max(1.0, 4 * axis.step);
  return axis;
}

QString MetricsChart::Axis::label(int j) const {
  return Format::value(wholeCount(j * step));
}

bool MetricsChart::isTracked(Series series, Tracking tracking) {
  switch (series) {
  case Series::opens:
    return tracking.opens;
  case Series::clicks:
    return tracking.clicks;
  case Series::sent:
  case Series::replies:
    break;
  }
  // Sent mail and replies do not depend on the tracking flags.
  return true;
}

// The selection itself keeps an untracked series, so it shows again once its tracking is on; only
// what is drawn is filtered here.
QSet<Series> MetricsChart::visible(const QSet<Series> &selection, Tracking tracking) {
  QSet<Series> result;
  for (Series series : selection) {
    if (isTracked(series, tracking)) {
      result.insert(series);
    }
  }
  return result;
}

std::optional<QSet<Series>> MetricsChart::toggled(const QSet<Series> &selection, Series series,
                                                  Tracking tracking) {
  QSet<Series> next = selection;
  if (!next.remove(series)) {
    next.insert(series);
  }
  // Refuses a change that would leave nothing on show, and judges by what is visible, not by the
  // size of the selection. With sent and opens selected and opens untracked, switching sent off is
  // refused although opens would remain selected.
  if (visible(next, tracking).isEmpty()) {
    return std::nullopt;
  }
  return next;
}

std::optional<qsizetype> MetricsChart::dayAt(double x, qsizetype days, double slot) {
  if (days <= 0) {
    return std::nullopt;
  }
  // `x` is measured from the left of the plot area, padding included. At 100 with slots of 20 the
  // result is (100 - 40) / 20 = 3, the fourth day.
  const double index = std::trunc((x - padLeft) / std::max(1.0, slot));
  if (!(index > 0)) { // left of the first slot, or not a number
    return 0;
  }
  // Compared while still a double, so a position far to the right becomes the last day before any
  // cast could overflow.
  return index >= double(days - 1) ? days - 1 : qsizetype(index);
}

// Lists each series whether or not it is selected, so the box can show counts that the plot hides.
QList<MetricsChart::DetailRow> MetricsChart::detailRows(const MetricDay &day, Tracking tracking) {
  QList<DetailRow> rows;
  for (Series::Case c : Series::allCases) {
    const Series series(c);
    const bool tracked = isTracked(series, tracking);
    const qint64 count = series.value(day);
    DetailRow row{series, tracked ? Format::num(count) : QStringLiteral("-"), series.label()};
    // Sent has no rate, being the base of the others. An untracked series shows a dash for its
    // count and gets no rate either.
    const bool rated = series == Series::replies ||
                       ((series == Series::opens || series == Series::clicks) && tracked);
    // The test on `sent` also keeps a day without sent mail from asking for a rate out of zero.
    if (day.sent >= 1 && rated) {
      row.label += QStringLiteral(" \u00B7 ") + Format::rate(count, day.sent);
    }
    rows.append(row);
  }
  return rows;
}

// --- The view ------------------------------------------------------------------------------

MetricsChart::MetricsChart(QList<MetricDay> days, QSet<Series> series, Tracking tracking,
                           QWidget *parent)
    : QWidget(parent), days_(std::move(days)), series_(std::move(series)), tracking_(tracking) {
  // Without tracking Qt reports moves only while a button is held, and hovering would show
  // nothing.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  boxOpacity_.setOwner(this);
  boxX_.setOwner(this);
  entered_.setOwner(this);
  for (AnimatedValue &on : pillOn_) {
    on.setOwner(this);
  }
  // Sets the pills to the first selection at once; it reads `series_` and `tracking_`, which the
  // initialisers have filled by now.
  syncPills(false);
}

void MetricsChart::setDays(QList<MetricDay> days) {
  if (days_ == days) {
    return;
  }
  // The hovered and boxed indices are left as they are and may now lie past the end; `paintEvent`
  // and `detailsBox` check them against the new count.
  days_ = std::move(days);
  update();
}

void MetricsChart::setSeries(QSet<Series> series) {
  // Matters beyond saving a repaint: an owner that answers `seriesChanged` by passing the same set
  // back returns here, and the pills go on animating instead of jumping to their end.
  if (series_ == series) {
    return;
  }
  series_ = std::move(series);
  syncPills(false);
  update();
}

void MetricsChart::setTracking(Tracking tracking) {
  if (tracking_ == tracking) {
    return;
  }
  tracking_ = tracking;
  syncPills(false);
  update();
}

void MetricsChart::syncPills(bool animated) {
  // Follows the visible series, so a pill that is selected but untracked looks off.
  const QSet<Series> shown = visible(series_, tracking_);
  for (Series::Case c : Series::allCases) {
    const double on = shown.contains(c) ? 1 : 0;
    // The legend follows a toggle over the standard hover time, also under reduce motion.
    if (animated) {
      pillOn_[size_t(c)].animateTo(on, Motion::standard);
    } else {
      pillOn_[size_t(c)].jumpTo(on);
    }
  }
}

QRectF MetricsChart::plotArea() const {
  return QRectF(0, legendHeight + legendGap, width(), plotAreaHeight);
}

QRectF MetricsChart::pillRect(Series series) const {
  return pillRects(tracking_)[size_t(Series::Case(series))];
}

QSize MetricsChart::sizeHint() const {
  return QSize(640, int(legendHeight + legendGap + plotAreaHeight));
}

// The width may go down to 0, while the height is the same as in `sizeHint`, because the legend
// and the plot area have fixed heights.
QSize MetricsChart::minimumSizeHint() const {
  return QSize(0, int(legendHeight + legendGap + plotAreaHeight));
}

// Finds untracked pills too; the callers check `isTracked` before they treat one as clickable.
std::optional<Series> MetricsChart::pillAt(const QPointF &point) const {
  const auto rects = pillRects(tracking_);
  for (Series::Case c : Series::allCases) {
    if (rects[size_t(c)].contains(point)) {
      return Series(c);
    }
  }
  return std::nullopt;
}

void MetricsChart::setActive(std::optional<qsizetype> index) {
  if (active_ == index) {
    return;
  }
  const std::optional<Animation> motion = Motion::resolved(Motion::standard, reduceMotion());
  // Only horizontal places are read from this geometry, so the axis maximum of 1 is a mere filler.
  const Geometry g = Geometry::of(plotArea().size(), days_.size(), 1);
  if (index) {
    // At a width of 640 the centre stays between 104 and 536. The outer `min` wins when the chart
    // is narrower than two half widths: at 200 the centre is 96. `std::clamp` would not do here,
    // since its lower bound must not exceed the upper.
    const double centre = std::min(g.width - boxHalfWidth, std::max(boxHalfWidth, g.x(*index)));
    if (active_) {
      boxX_.animateTo(centre, motion); // moves to the newly hovered day
    } else {
      boxX_.jumpTo(centre); // appears where it is
    }
    // Kept apart from `active_`, and left set when the pointer goes, because the box still needs
    // its day while it fades out.
    boxDay_ = index;
    boxOpacity_.animateTo(1, motion);
  } else {
    boxOpacity_.animateTo(0, motion); // fades out where it was, showing the same day
  }
  // Assigned last: the branch above needs the old value to tell a move between days from a first
  // appearance.
  active_ = index;
  update();
}

void MetricsChart::mouseMoveEvent(QMouseEvent *event) {
  const QPointF at = event->position();
  const QRectF plot = plotArea();
  if (plot.contains(at)) {
    if (!days_.isEmpty()) {
      const Geometry g = Geometry::of(plot.size(), days_.size(), 1);
      setActive(dayAt(at.x() - plot.left(), days_.size(), g.slot));
    }
  } else {
    setActive(std::nullopt);
  }
  const std::optional<Series> pill = pillAt(at);
  const bool link = pill && isTracked(*pill, tracking_);
  // The cursor is touched only when it changes, not on each move.
  if (link != linkCursor_) {
    linkCursor_ = link;
    applyPointer(this, link ? VtoCursor::link : VtoCursor::arrow);
  }
  QWidget::mouseMoveEvent(event);
}

void MetricsChart::mousePressEvent(QMouseEvent *event) {
  // Any new press drops an earlier one, so pressing another button cancels a click in progress.
  pressedPill_.reset();
  if (event->button() == Qt::LeftButton) {
    const std::optional<Series> pill = pillAt(event->position());
    if (pill && isTracked(*pill, tracking_)) {
      pressedPill_ = pill;
      event->accept();
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

void MetricsChart::mouseReleaseEvent(QMouseEvent *event) {
  const std::optional<Series> pressed = std::exchange(pressedPill_, std::nullopt);
  // A click counts only when the release is over the pill that was pressed; dragging off it
  // toggles nothing.
  if (event->button() == Qt::LeftButton && pressed && pillAt(event->position()) == pressed) {
    if (const auto next = toggled(series_, *pressed, tracking_)) {
      series_ = *next;
      // Has to follow the assignment, as it reads `series_`. The signal goes out last, when the
      // chart already holds the new selection.
      syncPills(true);
      update();
      emit seriesChanged(series_);
    }
    // The release is taken even when the toggle was refused, since it belongs to a press this
    // widget accepted.
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void MetricsChart::leaveEvent(QEvent *event) {
  setActive(std::nullopt);
  if (linkCursor_) {
    linkCursor_ = false;
    applyPointer(this, VtoCursor::arrow);
  }
  QWidget::leaveEvent(event);
}

void MetricsChart::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A show after the window was minimised finds the entrance already started and does not replay
  // it; `hideEvent` resets it only for other kinds of hiding.
  if (!entered_.isStarted()) {
    entered_.start(Motion::resolved(Motion::emphasized(Motion::reveal), reduceMotion()));
  }
}

void MetricsChart::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) {
    return; // the window was minimised; the chart stays where it was
  }
  // Hover and the entrance belong to this appearance: the next showing starts afresh.
  entered_.reset();
  // Cleared directly and not through `setActive`, which would start a fade on a hidden widget.
  active_.reset();
  boxDay_.reset();
  boxOpacity_.jumpTo(0);
}

// Must measure the same fonts, gaps and rows that `paintEvent` draws: a change to the box's layout
// belongs in both. `index` has to be a valid day, which `detailsBox` checks first.
QSizeF MetricsChart::boxSize(qsizetype index) const {
  const MetricDay &day = days_.at(index);
  const QFontMetricsF caption(VtoType::caption());
  const QFont valueFont = boxValueFont();
  const QFontMetricsF small(valueFont);
  double width = caption.horizontalAdvance(Format::longDay(day.day));
  const QList<DetailRow> rows = detailRows(day, tracking_);
  for (const DetailRow &row : rows) {
    width = std::max(width, boxSwatch + boxRowGap + TabularText::width(valueFont, row.value) +
                                boxRowGap + caption.horizontalAdvance(row.label));
  }
  const double rowHeight = std::max(small.height(), caption.height());
  // One caption line for the date, then for each row a gap and the taller of the two fonts.
  const double height = caption.height() + double(rows.size()) * (boxSpacing + rowHeight);
  return QSizeF(std::ceil(width + 2 * boxPadding), std::ceil(height + 2 * boxPadding));
}

QRectF MetricsChart::detailsBox() const {
  // The empty rectangle stands for no box, and `paintEvent` stops on it before it looks the day
  // up.
  if (!boxDay_ || *boxDay_ >= days_.size() || boxOpacity_.value() <= 0) {
    return {};
  }
  const QSizeF size = boxSize(*boxDay_);
  const QRectF plot = plotArea();
  // In the widget's coordinates, while `boxX_` is measured from the plot's left. The box is
  // centred on a fixed height, so it moves only sideways.
  return QRectF(plot.left() + boxX_.value() - size.width() / 2,
                plot.top() + boxCentreY - size.height() / 2, size.width(), size.height());
}

void MetricsChart::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont caption = VtoType::caption();
  const QFontMetricsF captionMetrics(caption);

  // Legend.
  const auto pills = pillRects(tracking_);
  for (Series::Case c : Series::allCases) {
    const Series series(c);
    const QRectF pill = pills[size_t(c)];
    const double on = pillOn_[size_t(c)].value();
    const bool tracked = isTracked(series, tracking_);
    painter.save();
    painter.setOpacity(tracked ? 1 : disabledOpacity);
    ControlPaint::fill(painter, pill, Tokens::Radius::rpill,
                       ControlPaint::withAlpha(Palette::surfaceAlt.resolved(scheme), on));
    ControlPaint::strokeInside(painter, pill, Tokens::Radius::rpill,
                               ControlPaint::mix(Palette::borderSubtle.resolved(scheme),
                                                 Palette::borderDefault.resolved(scheme), on));
    const QRectF swatch(pill.left() + pillPadding, pill.center().y() - pillSwatch / 2, pillSwatch,
                        pillSwatch);
    // The swatch never vanishes: its opacity runs from 0.35 when off to 1 when on, and is 0.675
    // halfway through a toggle.
    ControlPaint::fill(painter, swatch, pillSwatchRadius,
                       ControlPaint::withAlpha(series.color().resolved(scheme),
                                               pillOffOpacity + (1 - pillOffOpacity) * on));
    const double baseline =
        pill.center().y() + (captionMetrics.ascent() - captionMetrics.descent()) / 2;
    double x = swatch.right() + pillGap;
    painter.setFont(caption);
    painter.setPen(ControlPaint::mix(Palette::textMuted.resolved(scheme),
                                     Palette::textPrimary.resolved(scheme), on));
    painter.drawText(QPointF(x, baseline), series.label());
    if (!tracked) {
      x += captionMetrics.horizontalAdvance(series.label()) + pillGap;
      painter.setPen(Palette::textHint.resolved(scheme));
      painter.drawText(QPointF(x, baseline), trackingOff);
    }
    painter.restore();
  }

  // Plot.
  const QRectF area = plotArea();
  const QSet<Series> shown = visible(series_, tracking_);
  // Built from the visible series and before the geometry, which needs its `yMax` to turn values
  // into heights.
  const Axis axis = Axis::of(days_, shown);
  const qsizetype n = days_.size();
  const Geometry g = Geometry::of(area.size(), n, axis.yMax);
  const double e = entered_.value();
  // A stale index highlights nothing. (Held as a plain index: GCC's optimiser takes a copied
  // optional's value for unset in the comparisons below and warns.)
  const qsizetype hovered = active_ && *active_ >= 0 && *active_ < n ? *active_ : -1;
  painter.save();
  // From here to the matching restore, coordinates start at the plot area's corner, as `Geometry`
  // gives them.
  painter.translate(area.topLeft());

  // Grid and value labels.
  for (int j = 0; j <= 4; ++j) {
    const double y = g.y(j * axis.step);
    painter.fillRect(QRectF(padLeft, y - Tokens::Size::hairline / 2, g.width - padRight - padLeft,
                            Tokens::Size::hairline),
                     Palette::borderSubtle.resolved(scheme));
    // Labels are aligned on their right edge: one 18 wide starts at 12 and ends at 30.
    drawShaped(painter, y + (captionMetrics.ascent() - captionMetrics.descent()) / 2, axis.label(j),
               caption, Palette::textHint.resolved(scheme),
               [](double width) { return valueLabelRight - width; });
  }

  // Hover band and rule.
  if (hovered >= 0) {
    const QRectF band(padLeft + double(hovered) * g.slot, padTop, g.slot, g.plotHeight);
    ControlPaint::fill(painter, band, bandRadius,
                       ControlPaint::withAlpha(Palette::textPrimary.resolved(scheme), bandOpacity));
    const double x = g.x(hovered);
    painter.fillRect(
        QRectF(x - Tokens::Size::hairline / 2, padTop, Tokens::Size::hairline, g.baseline - padTop),
        Palette::borderStrong.resolved(scheme));
  }

  const auto pointsOf = [&](Series series) {
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
      points.append(QPointF(g.x(i), g.y(double(series.value(days_[i])))));
    }
    return points;
  };

  // A line's curve cut into pieces (see `Chart::pieces`), each flattened once: the replies'
  // serve both the area under them and their line.
  std::array<QList<QPolygonF>, 4> flat;
  // Fills the cache on first use and hands out a reference into the array, which lives for this
  // one painting. An empty list means not made yet.
  const auto flatPieces = [&](Series series) -> const QList<QPolygonF> & {
    QList<QPolygonF> &pieces = flat[size_t(Series::Case(series))];
    if (pieces.isEmpty()) {
      pieces = Chart::flatPieces(pointsOf(series), chartSegmentsPerPiece);
    }
    return pieces;
  };

  // The area and the bars are tall and narrow: filled on their side (see
  // `Chart::fillOnItsSide`).
  QList<Chart::Fill> fills;
  // Replies area, filled in strips under the flattened pieces of its line. The faint
  // shade's strips meet without a visible seam.
  if (series_.contains(Series::replies) && n >= 2) {
    // The shade spans the whole plot height and not the curve's own, so a low curve gets only the
    // faint lower part of it.
    QLinearGradient shade(0, padTop, 0, g.baseline);
    const QColor ink = Palette::textPrimary.resolved(scheme);
    shade.setColorAt(0, ControlPaint::withAlpha(ink, areaTopOpacity));
    shade.setColorAt(1, ControlPaint::withAlpha(ink, 0));
    // Taken by copy because the two foot points are added to it; the cached pieces are used again
    // for the line.
    for (QPolygonF strip : flatPieces(Series::replies)) {
      strip << QPointF(strip.last().x(), g.baseline) << QPointF(strip.first().x(), g.baseline);
      QPainterPath path;
      path.addPolygon(strip);
      path.closeSubpath();
      fills.append({path, shade});
    }
  }

  // Sent bars, a few to a fill: a fill per bar costs a year of days hundreds of rasteriser
  // passes, and one fill of them all more (see `Chart::pieces`). Bars closer than their width
  // overlap, and overlapping bars in one shape would be filled once where drawn one by one they
  // are filled twice, so a shape holds only every `stride`-th bar and never two that touch.
  // Bars are one colour, so the order of the fills changes nothing.
  if (series_.contains(Series::sent) && n > 0) {
    const QColor brand = Series(Series::sent).color().resolved(scheme);
    // For 365 days in a 584 wide plot the slot is 1.6 and the bar 3, so the stride is 1 + 1 = 2
    // and bars in one shape start 3.2 apart. Adding one after rounding down keeps the distance
    // strictly above the bar's width. The test for a positive slot guards the division.
    const qsizetype stride =
        g.slot >= g.barWidth || !(g.slot > 0)
            ? 1
            : std::min<qsizetype>(n, qsizetype(std::floor(g.barWidth / g.slot)) + 1);
    // Closes the group gathered so far, if it has any bars, and starts an empty path with room for
    // the next.
    const auto fill = [&](QPainterPath &bars, double opacity) {
      if (!bars.isEmpty()) {
        fills.append({bars, ControlPaint::withAlpha(brand, opacity)});
        bars = QPainterPath();
        bars.reserve(int(barsPerFill) * barElements);
      }
    };
    // Each pass takes the days `first`, `first + stride` and so on; together the passes visit each
    // day once.
    for (qsizetype first = 0; first < stride; ++first) {
      QPainterPath lit;
      QPainterPath dimmed;
      lit.reserve(int(barsPerFill) * barElements);
      qsizetype gathered = 0;
      for (qsizetype i = first; i < n; i += stride) {
        // Flushes before the first, fifth, ninth day of a pass, the first time finding nothing.
        // Days are counted, not bars, so a group with empty days holds fewer than four; the calls
        // after the loop take the remainder.
        if (gathered++ % barsPerFill == 0) {
          fill(lit, barOpacity);
          fill(dimmed, barDimmedOpacity);
        }
        const qint64 sent = days_[i].sent;
        // Skipped here because the minimum height below would give a day without mail a visible
        // bar.
        if (sent <= 0) {
          continue;
        }
        // The entrance grows the bars from the baseline: 50 of 200 in a height of 216 is 54 at
        // rest and 27 halfway.
        const double r = double(sent) / g.yMax * g.plotHeight * e;
        // A small count beside a large one still shows: 1 of 10000 would be 0.02 high and becomes
        // 3.
        const double h = std::max(r, minBar);
        const QRectF bar(g.x(i) - g.barWidth / 2, g.baseline - h, g.barWidth, h);
        // Never more than half the shorter side: a bar 10 wide and 3 high gets corners of 1.5
        // instead of 3, so opposite corners cannot overlap.
        const double corner = std::clamp(std::min(g.barWidth / 2, barCorner), 0.0,
                                         std::min(bar.width(), bar.height()) / 2);
        QPainterPath &into = hovered < 0 || hovered == i ? lit : dimmed;
        Chart::addRoundedRect(into, bar, corner);
      }
      fill(lit, barOpacity);
      fill(dimmed, barDimmedOpacity);
    }
  }
  // Drawn before the lines and dots, which therefore lie on top of the area and the bars.
  Chart::fillOnItsSide(painter, fills);

  // Lines and their dots.
  if (n >= 2) {
    const QColor card = Palette::surfaceCard.resolved(scheme);
    for (Series::Case c : {Series::opens, Series::replies, Series::clicks}) {
      const Series series(c);
      if (!shown.contains(series)) {
        continue;
      }
      const QList<QPointF> points = pointsOf(series);
      const QColor color = series.color().resolved(scheme);
      // At rest the curve is drawn piece by piece; the pieces' round ends meet where one ends.
      // Each piece's outline is filled (see `Chart::roundStroke`) rather than stroked by Qt.
      if (e >= 1) {
        Chart::drawLine(painter, flatPieces(series), color, chartLineWidth);
      } else {
        // During the entrance the curve's length changes from frame to frame, so it is cut to the
        // progress and stroked whole, without the cached pieces.
        painter.setPen(QPen(color, chartLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Chart::trimmed(Chart::curve(points), e));
      }
      const auto drawDot = [&](qsizetype i, double radius) {
        QPainterPath circle;
        circle.addEllipse(points[i], radius, radius);
        painter.fillPath(circle, color);
        // The outline in the card's colour sets the dot off from its line. It straddles the
        // circle's edge, so 0.75 of the radius is covered and a dot of 3 shows 2.25 of its colour.
        painter.strokePath(circle, QPen(card, dotOutline));
      };
      if (n <= allDotsUpTo) {
        for (qsizetype i = 0; i < n; ++i) {
          drawDot(i, hovered == i ? hoveredDot : dot);
        }
      } else if (hovered >= 0) {
        drawDot(hovered, hoveredDot);
      }
    }
  }

  // Day labels, counted back from the last day.
  for (qsizetype i = n - 1; i >= 0; i -= g.labelStride) {
    drawCentred(painter, QPointF(g.x(i), area.height() - dayLabelFromBottom),
                Format::dayLabel(days_[i].day), caption, Palette::textHint.resolved(scheme));
  }

  if (axis.isEmpty()) {
    drawCentred(painter, QPointF(padLeft + g.plotWidth / 2, padTop + g.plotHeight / 2), noActivity,
                VtoType::small(), Palette::textMuted.resolved(scheme));
  }
  // The translation has to end here, as `detailsBox` answers in the widget's coordinates.
  painter.restore();

  // Details box, over the plot.
  const QRectF box = detailsBox();
  if (box.isEmpty()) {
    return;
  }
  const MetricDay &day = days_.at(*boxDay_);
  painter.save();
  // Applies to the shadow, the surface and the text alike, so the box fades as one.
  painter.setOpacity(boxOpacity_.value());
  vtoShadow(painter, box, boxRadius, Tokens::Shadow::md, scheme);
  ControlPaint::fill(painter, box, boxRadius, Palette::surfaceRaised.resolved(scheme));
  ControlPaint::strokeInside(painter, box, boxRadius, Palette::borderDefault.resolved(scheme));
  const QFont valueFont = boxValueFont();
  const QFontMetricsF valueMetrics(valueFont);
  double y = box.top() + boxPadding;
  painter.setFont(caption);
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QPointF(box.left() + boxPadding, y + captionMetrics.ascent()),
                   Format::longDay(day.day));
  y += captionMetrics.height();
  const double rowHeight = std::max(valueMetrics.height(), captionMetrics.height());
  for (const DetailRow &row : detailRows(day, tracking_)) {
    // Advances by the same gap and row height that `boxSize` added up, which keeps the last row
    // inside the padding.
    y += boxSpacing;
    const double middle = y + rowHeight / 2;
    double x = box.left() + boxPadding;
    ControlPaint::fill(painter, QRectF(x, middle - boxSwatch / 2, boxSwatch, boxSwatch),
                       boxSwatchRadius, row.series.color().resolved(scheme));
    x += boxSwatch + boxRowGap;
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(painter,
                      QPointF(x, middle + (valueMetrics.ascent() - valueMetrics.descent()) / 2),
                      valueFont, row.value);
    x += TabularText::width(valueFont, row.value) + boxRowGap;
    painter.setFont(caption);
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QPointF(x, middle + (captionMetrics.ascent() - captionMetrics.descent()) / 2),
                     row.label);
    y += rowHeight;
  }
  painter.restore();
}

} // namespace vto
