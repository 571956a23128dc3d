/*
 * Draws a roadmap as a bar chart with one stacked bar per day, and optionally a band of stage
 * labels beneath it. geometry() and bandWidths() turn stages and a size into rectangles and widths
 * without touching the widget, and the paint methods draw what they return. Nothing computed is
 * kept between paints, so new stages, a resize or a step of the reveal needs only a repaint. The
 * first show starts the reveal, which scales the bar heights.
 */
#include "rampup/roadmaps/RoadmapPreview.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vto {

namespace {

constexpr double previewWideGap = 1.5;
constexpr double previewNarrowGap = 0.5;
// Days wider than this get the wide gap, others the narrow one, so that thin bars do not lose most
// of their width to gaps.
constexpr double previewWideDay = 6;
constexpr double previewBarRadius = 2;
constexpr double previewPastOpacity = 0.55;
constexpr double previewTodayGrow = 1;
constexpr double previewTodayRadius = 3;
constexpr double previewTodayStroke = 2;
constexpr double previewBandSpacing = 2;
constexpr double previewBandPadding = 6;
constexpr double previewBandRadius = 4;

// The soft counterparts of the editor's stage dot tones, chosen by the same keys, so a row and its
// band label match in colour.
ThemedColor previewBandTint(const QString &key) {
  if (key == RoadmapStage::slowRampKey) {
    return Palette::warningSoft;
  }
  if (key == RoadmapStage::fullKey) {
    return Palette::successSoft;
  }
  return Palette::brandSoft;
}

} // namespace

// The height is fixed and includes the band when there is one; the width follows the layout.
RoadmapPreview::RoadmapPreview(QList<RoadmapStage> stages, std::optional<qint64> todayIndex,
                               bool showBand, double height, QWidget *parent)
    : QWidget(parent), stages_(std::move(stages)), todayIndex_(todayIndex), showBand_(showBand),
      height_(height) {
  entered_.setOwner(this);
  setFixedHeight(int(height_));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("Roadmap preview"));
}

void RoadmapPreview::setStages(QList<RoadmapStage> stages) {
  // The editor calls this on every keystroke, so equal stages return early and cause no repaint. A
  // change does not restart the reveal.
  if (stages_ == stages) {
    return;
  }
  stages_ = std::move(stages);
  update();
}

// For 28 days in a width of 280, a day is 10 wide, the gap 1.5 and a bar 8.5, so the bars start at
// 0.75, 10.75 and so on.
RoadmapPreview::Geometry RoadmapPreview::geometry(const QList<RoadmapStage> &stages,
                                                  std::optional<qint64> todayIndex, double width,
                                                  double height, double progress) {
  Geometry g;
  const QList<Roadmap::Day> days = Roadmap::expand(stages);
  const qsizetype n = days.size();
  // An empty roadmap divides by 1 instead of 0 and yields no bars.
  g.dayWidth = width / double(n == 0 ? 1 : n);
  g.gap = g.dayWidth > previewWideDay ? previewWideGap : previewNarrowGap;
  // With very many days the bar stays 1 wide even where the day is narrower, so neighbouring bars
  // may overlap rather than vanish.
  g.barWidth = std::max(1.0, g.dayWidth - g.gap);
  qint64 largest = 0;
  for (const Roadmap::Day &day : days) {
    largest = std::max(largest, day.warmup + day.campaign);
  }
  // The tallest day's total sets the scale. The floor of 1 avoids dividing by zero when all
  // volumes are 0.
  g.peak = largest < 2 ? 1 : double(largest);
  g.bars.reserve(n);
  for (qsizetype t = 0; t < n; ++t) {
    const Roadmap::Day &day = days[t];
    const double x = double(t) * g.dayWidth + g.gap / 2;
    const double hw = double(day.warmup) / g.peak * height * progress;
    const double hc = double(day.campaign) / g.peak * height * progress;
    Bar bar;
    // Campaign stands on the baseline and warm-up sits on top of it. With peak 60, height 90 and
    // full progress, 20 warm-up and 40 campaign give 30 and 60: campaign spans 30 to 90, warm-up 0
    // to 30.
    bar.campaign = QRectF(x, height - hc, g.barWidth, hc);
    bar.warmup = QRectF(x, height - hc - hw, g.barWidth, hw);
    // Days before today are dimmed. Without a today index no bar is dimmed or marked; an index
    // past the last day dims them all.
    bar.opacity = todayIndex && t < *todayIndex ? previewPastOpacity : 1;
    bar.today = todayIndex && t == *todayIndex;
    g.bars.append(bar);
  }
  return g;
}

// Shares out the width left after the gaps by days. Stages of 7, 7 and 14 days in 284 lose 4 to
// two gaps and get 70, 70 and 140. A width smaller than the gaps gives 0 rather than a negative
// size.
QList<double> RoadmapPreview::bandWidths(const QList<RoadmapStage> &stages, double width) {
  const qint64 length = Roadmap::length(stages);
  const double total = length < 2 ? 1 : double(length);
  const double spacing = stages.isEmpty() ? 0 : previewBandSpacing * double(stages.size() - 1);
  QList<double> widths;
  for (const RoadmapStage &stage : stages) {
    widths.append(std::max(0.0, double(stage.days) * (width - spacing) / total));
  }
  return widths;
}

QString RoadmapPreview::bandLabel(const RoadmapStage &stage) {
  return stage.name + QStringLiteral(" \u00b7 ") + QString::number(stage.days) + QLatin1Char('d');
}

// Leaves room for the band and its gap at the bottom, and stops at 0 when the widget is too low
// for both.
QRectF RoadmapPreview::chartRect() const {
  const double band = showBand_ ? bandHeight + bandGap : 0;
  return QRectF(0, 0, width(), std::max(0.0, height() - band));
}

QSize RoadmapPreview::sizeHint() const {
  return QSize(320, int(height_));
}

// A minimum width of 0 lets a layout shrink the chart freely, while the height stays fixed.
QSize RoadmapPreview::minimumSizeHint() const {
  return QSize(0, int(height_));
}

void RoadmapPreview::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Plays once per widget: hiding and showing it again leaves the bars at full height.
  if (revealed_) {
    return;
  }
  revealed_ = true;
  entered_.animateTo(1,
                     Motion::resolved(Motion::emphasized(Tokens::Motion::reveal), reduceMotion()));
}

void RoadmapPreview::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRectF chart = chartRect();
  const double w = chart.width();
  const double h = chart.height();
  painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), 1));
  // The half pixel centres the 1 wide line on the last pixel row of the chart.
  painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));

  const Geometry g = geometry(stages_, todayIndex_, w, h, progress());
  const QColor brand = Palette::brand.resolved(scheme);
  const QColor success = Palette::success.resolved(scheme);
  painter.setPen(Qt::NoPen);
  // Limited to half the bar's width, so a bar 1 wide gets a radius of 0.5.
  const double radius = std::min(previewBarRadius, g.barWidth / 2);
  for (const Bar &bar : g.bars) {
    const QRectF whole = bar.warmup.united(bar.campaign);
    if (whole.height() > 0) {
      painter.save();
      // The clip rounds the outer corners of the whole stack, leaving the seam between the two
      // colours straight. save() and restore() keep the clip and opacity from reaching the next
      // bar.
      QPainterPath clip;
      clip.addRoundedRect(whole, radius, radius);
      painter.setClipPath(clip);
      painter.setOpacity(bar.opacity);
      painter.fillRect(bar.campaign, success);
      painter.fillRect(bar.warmup, brand);
      painter.restore();
    }
    if (bar.today) {
      painter.save();
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Palette::textPrimary.resolved(scheme), previewTodayStroke));
      // Drawn after the clip is lifted, as it reaches 1 beyond the bar on each side. It is built
      // from the edges, so a day with no volume still gets a flat mark at the baseline.
      const QRectF outline =
          QRectF(bar.warmup.left(), bar.warmup.top(), bar.warmup.width(),
                 bar.campaign.bottom() - bar.warmup.top())
              .adjusted(-previewTodayGrow, -previewTodayGrow, previewTodayGrow, previewTodayGrow);
      painter.drawRoundedRect(outline, previewTodayRadius, previewTodayRadius);
      painter.restore();
    }
  }
  if (showBand_) {
    paintBand(painter, QRectF(0, height() - bandHeight, w, bandHeight), scheme);
  }
}

void RoadmapPreview::paintBand(QPainter &painter, const QRectF &band, ColorScheme scheme) const {
  const QList<double> widths = bandWidths(stages_, band.width());
  QFont font = VtoType::caption();
  font.setWeight(QFont::Medium);
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  double x = band.left();
  for (qsizetype i = 0; i < stages_.size(); ++i) {
    const QRectF label(x, band.top(), widths[i], band.height());
    // Advanced before the skips below, so a stage too narrow to draw still takes its place and
    // later labels do not shift.
    x += widths[i] + previewBandSpacing;
    if (label.width() <= 0) {
      continue;
    }
    ControlPaint::fill(painter, label, previewBandRadius,
                       previewBandTint(stages_[i].key).resolved(scheme));
    const QRectF text = label.adjusted(previewBandPadding, 0, -previewBandPadding, 0);
    // The padding takes 12 in all, so a label of 12 or less shows its tint without text.
    if (text.width() <= 0) {
      continue;
    }
    painter.setPen(Palette::textSecondary.resolved(scheme));
    // The text is shortened with an ellipsis to the padded width, so a long stage name does not
    // run into the next label.
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(bandLabel(stages_[i]), Qt::ElideRight, text.width()));
  }
}

} // namespace vto
