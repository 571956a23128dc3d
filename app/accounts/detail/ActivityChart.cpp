/*
 * Draws a bar chart of daily counts with QPainter and takes positions from one Geometry value, so
 * that painting and hit-testing agree on where a day sits. The static helpers work from their
 * arguments alone, while the widget adds the state: the days, the hovered index, two animations
 * and a cached pixmap of the bars. The first show starts the rise and mouse moves choose the
 * hovered day; both lead to paintEvent, which draws the bars one by one while they rise and from
 * the pixmap once they have settled. setDays raises a version number that is part of the pixmap's
 * key, so new data has to come in through it.
 */
#include "accounts/detail/ActivityChart.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// Kept free above the tallest bar: geometry() takes it off the height before it works out the
// height of one email.
constexpr double chartTopRoom = 6;
// The right edge of the top value's text, 8 short of the gutter at 36 where the slots begin.
constexpr double chartScaleRight = 28;
constexpr double chartScaleMiddle = 12;
constexpr double chartDimmed = 0.45;
constexpr double chartSlotOpacity = 0.05;
constexpr double chartSlotRadius = 4;
constexpr double chartTipPadding = 10;
constexpr double chartTipSpacing = 4;
constexpr double chartTipRadius = 10;
constexpr double chartSwatch = 8;
constexpr double chartRowGap = 6;
constexpr double chartLabelGap = 8;
constexpr double chartEmptyIcon = 20;
constexpr double chartEmptyStroke = 1.75;
constexpr double chartEmptyRadius = 10;
constexpr double chartEmptyInset = 24;
constexpr Animation chartRise = Motion::emphasized(0.62);

QFont chartValueFont() {
  QFont font = VtoType::small();
  font.setWeight(QFont::DemiBold);
  return font;
}

} // namespace

// A slot holds gap, warm-up bar, gap, live bar, gap. With a slot of 28, a gap of 3 and a bar of
// 9.5, day 0 has its warm-up bar at 39 and its live bar at 51.5, which ends at 61, one gap before
// the next slot at 64.
double ActivityChart::Geometry::warmupX(qsizetype index) const {
  return gutter + double(index) * slot + gap;
}

double ActivityChart::Geometry::liveX(qsizetype index) const {
  return warmupX(index) + bar + gap;
}

std::optional<qsizetype> ActivityChart::Geometry::dayAt(double x, qsizetype count) const {
  if (count <= 0) {
    return std::nullopt;
  }
  // The divisor is held to at least 1 because a default Geometry has a slot of 0. With a slot of
  // 28, x = 100 gives 64 / 28 = 2.28, so day 2. Clamping happens before the cast to an integer, so
  // a pointer over the gutter gives the first day and one past the right edge gives the last.
  const double raw = std::trunc((x - gutter) / std::max(slot, 1.0));
  return qsizetype(std::clamp(raw, 0.0, double(count - 1)));
}

// Centres the card on its day but holds it 120 from either side, which leaves room for a card up
// to 240 wide, padding included. In a width of 880, day 0 with a slot of 28 has its middle at 50
// and the card moves to 120.
double ActivityChart::Geometry::tooltipX(qsizetype index) const {
  const double middle = gutter + double(index) * slot + slot / 2;
  const double high = width - tooltipInset;
  // std::clamp is undefined when its low bound is above its high one, which happens below a width
  // of 240. At the minimum width of 200 this returns 80.
  if (high < tooltipInset) {
    return high;
  }
  return std::clamp(middle, tooltipInset, high);
}

qint64 ActivityChart::warmupValue(const Day &day) {
  return std::max<qint64>(0, day.warmup());
}

qint64 ActivityChart::liveValue(const Day &day) {
  return std::max<qint64>(0, day.campaignSent);
}

// Derives the whole layout from the days and the canvas size. For 30 days in 880 × 276 the slot is
// (880 - 36 - 4) / 30 = 28, the gap is capped at 3 and a bar is (28 - 9) / 2 = 9.5 wide. If the
// largest count is 90, one email is (276 - 6) / 90 = 3 high.
ActivityChart::Geometry ActivityChart::geometry(const QList<Day> &days, double width,
                                                double height) {
  Geometry g;
  g.width = std::max(width, minWidth);
  g.height = height;
  // Counts an empty list as one day, so the slot is never divided by zero.
  const qsizetype n = std::max<qsizetype>(days.size(), 1);
  g.slot = (g.width - gutter - trailing) / double(n);
  g.gap = std::min(0.12 * g.slot, 3.0);
  // At least 2 wide, so bars stay visible with many days; in very narrow slots they then reach
  // past their own slot.
  g.bar = std::max((g.slot - 3 * g.gap) / 2, 2.0);
  // Starts at 1 so that days without any sends still give a scale that can be divided by. Both
  // bars share this scale, so their heights can be compared.
  qint64 top = 1;
  for (const Day &day : days) {
    top = std::max({top, warmupValue(day), liveValue(day)});
  }
  g.top = double(top);
  g.unit = (height - chartTopRoom) / g.top;
  return g;
}

// Warm-up and live rows are there even at zero; the others appear only when they have something to
// say. paintTooltip pairs its swatches with these rows by position, so a change of order or
// condition here has to be made there too. The counts are shown as they came, without the clamp to
// zero that the bars use.
QList<ActivityChart::Row> ActivityChart::rows(const Day &day) {
  QList<Row> out;
  out << Row{Format::num(day.warmup()), QStringLiteral("warm-up (") + Format::num(day.repliesSent) +
                                            QStringLiteral(" replies)")};
  out << Row{Format::num(day.campaignSent), QStringLiteral("live")};
  if (day.planned >= 1) {
    out << Row{Format::num(day.planned), QStringLiteral("planned")};
  }
  if (day.failed >= 1) {
    out << Row{Format::num(day.failed), QStringLiteral("failed")};
  }
  // A share the service could not work out shows no row rather than a made-up one.
  if (day.inboxPct && std::isfinite(*day.inboxPct)) {
    // Rounds to a whole percent, halves away from zero: 87.5 shows as 88%.
    out << Row{QString::number(qint64(std::round(*day.inboxPct))) + QLatin1Char('%'),
               QStringLiteral("inbox (") + Format::num(day.inbox) + QStringLiteral(" of ") +
                   Format::num(day.placed) + QStringLiteral(" checked)")};
  }
  return out;
}

// Thirty days give 0, 15 and 29. A count of 0 gives three zeros, which are not valid indices, so
// the caller checks for an empty list first.
std::array<qsizetype, 3> ActivityChart::labelIndices(qsizetype count) {
  return {0, count / 2, std::max<qsizetype>(count - 1, 0)};
}

ActivityChart::ActivityChart(QWidget *parent) : QWidget(parent) {
  entered_.setOwner(this);
  hover_.setOwner(this);
  // Without tracking, Qt sends move events only while a button is held, and hovering would do
  // nothing.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActivityChart::setDays(const QList<Day> &days) {
  days_ = days;
  // Raised on every call, even for equal days, so barLayer() sees a new key and draws its pixmap
  // again.
  ++daysVersion_;
  update();
}

// active_ is left alone when the days are replaced, so it may point past the end of a shorter
// list. Code that indexes days_ should go through this check instead of reading active_.
std::optional<qsizetype> ActivityChart::active() const {
  if (active_ && *active_ < days_.size()) {
    return active_;
  }
  return std::nullopt;
}

// Looks at the two drawn values only: days with nothing but planned or failed emails count as
// empty, and so does an empty list.
bool ActivityChart::showsEmptyState() const {
  return std::none_of(days_.cbegin(), days_.cend(),
                      [](const Day &day) { return warmupValue(day) != 0 || liveValue(day) != 0; });
}

QString ActivityChart::emptyText() const {
  return QStringLiteral("Nothing sent in the last ") + QString::number(days_.size()) +
         QStringLiteral(" days yet. The chart fills in as the account warms up and sends.");
}

ActivityChart::Geometry ActivityChart::geometry() const {
  // The labels' 24 comes off the height here, so Geometry's height is the base line of the bars.
  // It stops at 0 for a widget shorter than the band.
  return geometry(days_, width(), std::max(0.0, height() - labelBand));
}

QSize ActivityChart::sizeHint() const {
  return QSize(880, 300);
}

void ActivityChart::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The target stays at 1 after the first show, so hiding and showing the widget again does not
  // replay the rise.
  if (entered_.target() == 0) {
    entered_.animateTo(1, Motion::resolved(chartRise, reduceMotion()));
  }
}

void ActivityChart::mouseMoveEvent(QMouseEvent *event) {
  const std::optional<qsizetype> day = geometry().dayAt(event->position().x(), days_.size());
  // Comparing with the stored index skips the repaint while the pointer moves within one day.
  if (day && day != active_) {
    // Read before active_ changes: the card fades in only when no day was active. Moving from one
    // day to the next leaves the fade as it is.
    const bool was = active().has_value();
    active_ = day;
    if (!was) {
      hover_.animateTo(1, Motion::resolved(Motion::standard, reduceMotion()));
    }
    update();
  }
}

void ActivityChart::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (active_) {
    active_.reset();
    // Back to 0 at once, so the next hover fades in from nothing.
    hover_.jumpTo(0);
    update();
  }
}

void ActivityChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (showsEmptyState()) {
    paintEmpty(painter);
    return;
  }
  const ColorScheme scheme = schemeFor(this);
  const Geometry g = geometry();
  const double bottom = g.height;

  painter.setFont(VtoType::caption());
  painter.setPen(Palette::textHint.resolved(scheme));
  const QString top = Format::num(qint64(g.top));
  const QFontMetricsF caption(VtoType::caption());
  // Centres the text on y = 12 whatever the height of the caption font.
  painter.drawText(
      QRectF(0, chartScaleMiddle - caption.height() / 2, chartScaleRight, caption.height()),
      Qt::AlignRight | Qt::AlignVCenter, top);

  painter.fillRect(QRectF(gutter, bottom - 1, g.width - trailing - gutter, 1),
                   Palette::borderSubtle.resolved(scheme));

  // -1 when no day is hovered.
  const qsizetype hovered = active().value_or(-1);
  // Painted before the bars so that they lie on top of the highlight.
  if (hovered >= 0) {
    ControlPaint::fill(painter, QRectF(gutter + double(hovered) * g.slot, 0, g.slot, bottom),
                       chartSlotRadius,
                       Palette::textPrimary.withOpacity(chartSlotOpacity).resolved(scheme));
  }

  const double rise = entered_.value();
  if (rise < 1) {
    paintBars(painter, g, rise); // rising: drawn as they go
  } else {
    // Settled: the bars come from one layer, dimmed as a whole while a day is hovered, with
    // that day's bars drawn again at full strength over it.
    painter.setOpacity(hovered >= 0 ? chartDimmed : 1);
    // This call also brings layer_ up to date, which is why the clipped draw below can use layer_
    // directly.
    painter.drawPixmap(0, 0, barLayer(g));
    painter.setOpacity(1);
    if (hovered >= 0) {
      // Save and restore confine the clip to this one draw; otherwise the labels and the card
      // would be cut to the slot too.
      painter.save();
      painter.setClipRect(QRectF(gutter + double(hovered) * g.slot, 0, g.slot, bottom));
      painter.drawPixmap(0, 0, layer_);
      painter.restore();
    }
  }

  // The first, middle and last day under the bars.
  if (!days_.isEmpty()) {
    painter.setFont(VtoType::caption());
    painter.setPen(Palette::textHint.resolved(scheme));
    // The labels align to the band, not to their days' slots: at a width of 880 the middle one is
    // centred on 458, while day 15 of 30 has its middle at 470.
    const QRectF band(gutter, bottom + chartLabelGap, g.width - gutter, caption.height());
    const auto labelled = labelIndices(days_.size());
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                     Format::dayLabel(days_.at(labelled[0]).day));
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter,
                     Format::dayLabel(days_.at(labelled[1]).day));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                     Format::dayLabel(days_.at(labelled[2]).day));
  }

  // Last, so the card covers the bars and labels.
  if (hovered >= 0) {
    paintTooltip(painter, g, hovered);
  }
}

// Paints both the rising bars and, with a rise of 1, the content of the cached layer.
void ActivityChart::paintBars(QPainter &painter, const Geometry &g, double rise) const {
  const ColorScheme scheme = schemeFor(this);
  const qsizetype hovered = active().value_or(-1);
  const double radius = std::min(g.bar / 2, 2.0);
  const QColor warm = Palette::brand.resolved(scheme);
  const QColor live = Palette::success.resolved(scheme);
  for (qsizetype i = 0; i < days_.size(); ++i) {
    // Dimming applies only during the rise. At 1 the bars go into the cached layer, which must not
    // depend on the hovered day because its key doesn't hold it.
    painter.setOpacity(hovered >= 0 && hovered != i && rise < 1 ? chartDimmed : 1);
    const double warmHeight = double(warmupValue(days_[i])) * g.unit * rise;
    const double liveHeight = double(liveValue(days_[i])) * g.unit * rise;
    // Skips zero counts, and also the negative heights that come from a canvas lower than the 6
    // kept free at the top.
    if (warmHeight > 0) {
      ControlPaint::fill(painter, QRectF(g.warmupX(i), g.height - warmHeight, g.bar, warmHeight),
                         radius, warm);
    }
    if (liveHeight > 0) {
      ControlPaint::fill(painter, QRectF(g.liveX(i), g.height - liveHeight, g.bar, liveHeight),
                         radius, live);
    }
  }
  painter.setOpacity(1);
}

const QPixmap &ActivityChart::barLayer(const Geometry &g) {
  const double ratio = devicePixelRatioF();
  // Holds what the picture depends on; the geometry itself follows from the days and the size.
  // Anything new that changes how bars look has to join this key, or an old picture stays on
  // screen.
  const QString key = QStringLiteral("%1 %2 %3x%4 %5")
                          .arg(daysVersion_)
                          .arg(int(schemeFor(this)))
                          .arg(width())
                          .arg(height())
                          .arg(ratio);
  if (key != layerKey_) {
    // Sized in device pixels: 880 × 300 at a ratio of 2 makes 1760 × 600. Setting the ratio before
    // the painter opens lets paintBars keep using widget coordinates.
    layer_ = QPixmap((QSizeF(size()) * ratio).toSize());
    layer_.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined content, so it is cleared before the bars are painted.
    layer_.fill(Qt::transparent);
    QPainter painter(&layer_);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBars(painter, g, 1);
    layerKey_ = key;
  }
  return layer_;
}

void ActivityChart::paintTooltip(QPainter &painter, const Geometry &g, qsizetype index) {
  const ColorScheme scheme = schemeFor(this);
  const Day &day = days_.at(index);
  const QList<Row> lines = rows(day);
  const QFontMetricsF caption(VtoType::caption());
  const QFont valueFont = chartValueFont();
  const QFontMetricsF value(valueFont);
  const QString heading = Format::longDay(day.day);
  double width = caption.horizontalAdvance(heading);
  const double rowHeight = std::max(value.height(), caption.height());
  for (const Row &row : lines) {
    width = std::max(width, chartSwatch + chartRowGap + value.horizontalAdvance(row.value) +
                                chartRowGap + caption.horizontalAdvance(row.label));
  }
  // The gap under the heading plus those between rows make one per row. A caption of 15 and three
  // rows of 17 give 15 + 3 × 21 = 78.
  const double height = caption.height() + double(lines.size()) * (rowHeight + chartTipSpacing);
  const QRectF box(g.tooltipX(index) - width / 2 - chartTipPadding,
                   tooltipCentreY - height / 2 - chartTipPadding, width + 2 * chartTipPadding,
                   height + 2 * chartTipPadding);
  // Fades the whole card, shadow and text included; set back to 1 at the end.
  painter.setOpacity(hover_.value());
  vtoShadow(painter, box, chartTipRadius, Tokens::Shadow::md, scheme);
  ControlPaint::fill(painter, box, chartTipRadius, Palette::surfaceRaised.resolved(scheme));
  ControlPaint::strokeInside(painter, box, chartTipRadius, Palette::borderDefault.resolved(scheme));

  double y = box.top() + chartTipPadding;
  const double x = box.left() + chartTipPadding;
  painter.setFont(VtoType::caption());
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QRectF(x, y, width, caption.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   heading);
  y += caption.height() + chartTipSpacing;
  // Swatches follow the rows: warm-up, live, then planned (none), failed, inbox (none).
  QList<std::optional<QColor>> swatches{Palette::brand.resolved(scheme),
                                        Palette::success.resolved(scheme)};
  // The same conditions as in rows(), so that index i means the same row in both lists.
  if (day.planned >= 1) {
    swatches << std::nullopt;
  }
  if (day.failed >= 1) {
    swatches << Palette::danger.resolved(scheme);
  }
  swatches << std::nullopt;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QRectF line(x, y, width, rowHeight);
    // value() gives an empty optional past the end, so a row without a swatch entry is simply
    // drawn without one.
    if (swatches.value(i)) {
      ControlPaint::fill(painter,
                         QRectF(x, line.center().y() - chartSwatch / 2, chartSwatch, chartSwatch),
                         2, *swatches.value(i));
    }
    // Indented even without a swatch, so that the values line up.
    double left = x + chartSwatch + chartRowGap;
    painter.setFont(valueFont);
    painter.setPen(Palette::textPrimary.resolved(scheme));
    painter.drawText(QRectF(left, y, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     lines[i].value);
    left += value.horizontalAdvance(lines[i].value) + chartRowGap;
    painter.setFont(VtoType::caption());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QRectF(left, y, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     lines[i].label);
    y += rowHeight + chartTipSpacing;
  }
  painter.setOpacity(1);
}

void ActivityChart::paintEmpty(QPainter &painter) {
  const ColorScheme scheme = schemeFor(this);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  ControlPaint::fill(painter, card, chartEmptyRadius, Palette::surfaceAlt.resolved(scheme));
  ControlPaint::strokeInside(painter, card, chartEmptyRadius,
                             Palette::borderSubtle.resolved(scheme));
  const QFont font = VtoType::small();
  const QFontMetricsF metrics(font);
  const QRectF textArea = card.adjusted(chartEmptyInset, 0, -chartEmptyInset, 0);
  // Measures the text as wrapped, so that icon, space and text can be centred as one block. The
  // draw below uses the same width and flags to wrap at the same places.
  const QRectF bounds =
      metrics.boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, emptyText());
  const double total = chartEmptyIcon + Tokens::Space::s2 + bounds.height();
  const double top = card.center().y() - total / 2;
  ControlPaint::icon(
      painter, QRectF(card.center().x() - chartEmptyIcon / 2, top, chartEmptyIcon, chartEmptyIcon),
      QString(Icons::activity), Palette::textHint.resolved(scheme), chartEmptyStroke);
  painter.setFont(font);
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QRectF(textArea.left(), top + chartEmptyIcon + Tokens::Space::s2,
                          textArea.width(), bounds.height()),
                   Qt::AlignHCenter | Qt::TextWordWrap, emptyText());
}

} // namespace vto
