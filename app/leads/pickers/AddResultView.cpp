/*
 * Draws the outcome of an add: a large count with its total, a bar split by part, and a legend
 * with one row per part. The constructor filters the parts once into shown_, which the total, the
 * bar and the legend all read. layout computes the vertical geometry for a given width, and both
 * the size hints and paintEvent use it, so the reserved height matches what is painted. The first
 * show starts the bar's growth, and painting ends the frame subscription once the bar is full.
 */
#include "leads/pickers/AddResultView.h"

#include "api/Format.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vto {

namespace {

constexpr double addResultStackGap = Tokens::Space::s4;
constexpr double addResultHeaderGap = Tokens::Space::s2;
constexpr double addResultBarHeight = 8;
constexpr double addResultSegmentGap = 2;
// Floor for a segment's width, so that a tiny share still gets a visible mark.
constexpr double addResultSegmentMin = 4;
constexpr double addResultRowGap = 10;
constexpr double addResultRowMin = 30;
constexpr double addResultSpacerMin = 8;
constexpr int addResultLabelLines = 2;
constexpr double addResultGrowDelay = 0.08;
constexpr Animation addResultGrow{0.42, Curve{0.22, 1, 0.36, 1}};

QFont addResultCountFont() {
  return VtoType::inter(34, QFont::DemiBold);
}

QFont addResultLegendCountFont() {
  QFont font = VtoType::font(Tokens::Typography::small);
  font.setWeight(QFont::DemiBold);
  return font;
}

VtoTextStyle addResultLabelStyle() {
  return vtoText(Tokens::Typography::small, Palette::textSecondary);
}

} // namespace

// Positions in widget coordinates for one width. `rows` runs parallel to shown_, index for index,
// and is empty when there are no parts.
struct AddResultView::Layout {
  double countBaseline = 0;
  double barTop = 0;
  struct Row {
    double top = 0;
    double height = 0;
    double labelHeight = 0;
    double labelWidth = 0;
  };
  std::vector<Row> rows;
  double height = 0;
};

AddResultView::AddResultView(qint64 added, QList<Part> parts, QWidget *parent)
    : QWidget(parent), added_(added), parts_(std::move(parts)) {
  // Parts of zero or less are dropped here, so shown_ holds positive counts only. The overflow
  // test in total relies on that.
  for (const Part &part : std::as_const(parts_)) {
    if (part.n > 0) {
      shown_.append(part);
    }
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Labels wrap, so a narrower widget may need more height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(QStringLiteral("Added ") + QString::number(added_));
}

AddResultView::~AddResultView() = default;

QList<AddResultView::Part> AddResultView::shown() const {
  return shown_;
}

qint64 AddResultView::total() const {
  qint64 sum = 0;
  for (const Part &part : shown_) {
    // Compares before adding, because signed overflow is undefined; a sum that would pass the
    // limit stays at the largest qint64.
    if (sum > std::numeric_limits<qint64>::max() - part.n) {
      return std::numeric_limits<qint64>::max();
    }
    sum += part.n;
  }
  return sum;
}

// Takes any list, not just the filtered one, so negative counts are treated as zero. With 380 of
// width and counts 3 and 1, one gap leaves 378, giving 283.5 and 94.5.
std::vector<double> AddResultView::segmentWidths(const QList<Part> &shown, double barWidth) {
  qint64 total = 0;
  for (const Part &part : shown) {
    const qint64 n = std::max<qint64>(part.n, 0);
    total = total > std::numeric_limits<qint64>::max() - n ? std::numeric_limits<qint64>::max()
                                                           : total + n;
  }
  const double room =
      barWidth - addResultSegmentGap * double(std::max<qsizetype>(shown.size() - 1, 0));
  std::vector<double> widths;
  widths.reserve(size_t(shown.size()));
  for (const Part &part : shown) {
    // The divisor is at least 1, so a list of zeros gives shares of 0 instead of dividing by zero.
    const double share = double(std::max<qint64>(part.n, 0)) / double(std::max<qint64>(total, 1));
    // Raising a small share to the floor takes nothing from the others, so the sum can exceed the
    // bar. Counts 99 and 1 in 380 give 374.22 and 4 (raised from 3.78), 380.22 with the gap;
    // paintEvent clips the excess.
    widths.push_back(std::max(addResultSegmentMin, room * share));
  }
  return widths;
}

// The share of the bar uncovered so far: 0 before the first show, 1 at once under reduced motion.
// Otherwise the delay is taken off the elapsed time, so 0.28 after the start asks for the progress
// at 0.20.
double AddResultView::growth() const {
  if (!growStart_) {
    return 0;
  }
  if (reduceMotion()) {
    return 1;
  }
  return addResultGrow.progressAt(FrameClock::shared().now() - *growStart_ - addResultGrowDelay);
}

AddResultView::Layout AddResultView::layout(double width) const {
  Layout out;
  const QFontMetricsF count(addResultCountFont());
  const QFontMetricsF body(VtoType::body());
  // Two fonts share the header's baseline, so the larger ascent and descent of the pair keep both
  // inside the line.
  const double ascent = std::max(count.ascent(), body.ascent());
  const double descent = std::max(count.descent(), body.descent());
  out.countBaseline = ascent;
  out.barTop = ascent + descent + addResultStackGap;
  double y = out.barTop + addResultBarHeight + addResultStackGap;
  const VtoTextStyle label = addResultLabelStyle();
  // Keeps one line of height for the text that paintEvent draws in place of the legend.
  if (shown_.isEmpty()) {
    y += label.height();
  }
  const QFontMetricsF countMetrics(addResultLegendCountFont());
  for (const Part &part : shown_) {
    Layout::Row row;
    const double countWidth = TabularText::width(addResultLegendCountFont(), Format::num(part.n));
    // What is left for the label after the dot, the count, three gaps and the spacer. One gap lies
    // between dot and label, so at least 28 stays free before the count. A very narrow widget
    // gives 0, never a negative width.
    row.labelWidth = std::max(0.0, width - Tokens::Size::dot - addResultRowGap * 3 -
                                       addResultSpacerMin - countWidth);
    // Caps the label at two lines; paintEvent clips to this height, so longer text is cut instead
    // of running into the next row.
    row.labelHeight = std::min(label.measure(part.label, row.labelWidth).height(),
                               label.height(addResultLabelLines));
    row.height = std::max({addResultRowMin, row.labelHeight, countMetrics.height()});
    row.top = y;
    y += row.height;
    out.rows.push_back(row);
  }
  // Rounded up because heightForWidth truncates to int: 141.2 must become 142 or the last row
  // would lose a sliver.
  out.height = std::ceil(y);
  return out;
}

int AddResultView::heightForWidth(int width) const {
  return int(layout(width).height);
}

QSize AddResultView::sizeHint() const {
  const int width = 380;
  return QSize(width, heightForWidth(width));
}

QSize AddResultView::minimumSizeHint() const {
  // Any width down to zero is allowed, but the height follows the current width, taken as at least
  // 1.
  return QSize(0, heightForWidth(std::max(width(), 1)));
}

QRectF AddResultView::barRect() const {
  return QRectF(0, layout(width()).barTop, width(), addResultBarHeight);
}

void AddResultView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Set once, so hiding and showing the widget again does not replay the growth.
  if (!growStart_) {
    growStart_ = FrameClock::shared().now();
    // Under reduced motion growth is already 1, so no frames are needed.
    if (!reduceMotion()) {
      frames_ = FrameClock::shared().subscribe(this);
    }
  }
}

void AddResultView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const Layout laid = layout(width());

  // The header: the count and "of N added" on one baseline.
  const QString count = Format::num(added_);
  painter.setPen(Palette::textPrimary.resolved(scheme));
  TabularText::draw(painter, QPointF(0, laid.countBaseline), addResultCountFont(), count);
  const double countWidth = TabularText::width(addResultCountFont(), count);
  painter.setFont(VtoType::body());
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QPointF(countWidth + addResultHeaderGap, laid.countBaseline),
                   QStringLiteral("of ") + Format::num(total()) + QStringLiteral(" added"));

  // The bar: the track, then the segments clipped to it and to the grown share.
  const QRectF bar(0, laid.barTop, width(), addResultBarHeight);
  const double radius = addResultBarHeight / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Palette::neutralSoft.resolved(scheme));
  painter.drawRoundedRect(bar, radius, radius);
  const double grown = growth();
  if (grown > 0 && !shown_.isEmpty()) {
    painter.save();
    // Growth moves only the clip's right edge; segments are laid out at their final widths and
    // uncovered from the left.
    painter.setClipRect(QRectF(bar.left(), bar.top(), bar.width() * grown, bar.height()));
    const std::vector<double> widths = segmentWidths(shown_, bar.width());
    double x = bar.left();
    for (qsizetype i = 0; i < shown_.size(); ++i) {
      const double w = widths[size_t(i)];
      painter.setBrush(Palette::dot(shown_[i].tone).resolved(scheme));
      // The horizontal radius is held to half the width, so a segment 4 wide gets 2 instead of the
      // bar's 4.
      painter.drawRoundedRect(QRectF(x, bar.top(), w, bar.height()), std::min(radius, w / 2),
                              radius);
      x += w + addResultSegmentGap;
    }
    painter.restore();
  }
  // Released only after a paint at full growth, so the final frame is drawn before the updates
  // stop.
  if (grown >= 1 && frames_.isActive()) {
    frames_.reset();
  }

  // The legend.
  const VtoTextStyle label = addResultLabelStyle();
  const double legendTop = laid.barTop + addResultBarHeight + addResultStackGap;
  if (shown_.isEmpty()) {
    vtoText(Tokens::Typography::small, Palette::textMuted)
        .draw(painter, QRectF(0, legendTop, width(), label.height()),
              QStringLiteral("Nothing to add."), scheme);
    return;
  }
  const QFont numberFont = addResultLegendCountFont();
  const QFontMetricsF numberMetrics(numberFont);
  for (qsizetype i = 0; i < shown_.size(); ++i) {
    const Part &part = shown_[i];
    const Layout::Row &row = laid.rows[size_t(i)];
    const double middle = row.top + row.height / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::dot(part.tone).resolved(scheme));
    painter.drawEllipse(QPointF(Tokens::Size::dot / 2, middle), Tokens::Size::dot / 2,
                        Tokens::Size::dot / 2);
    const QRectF labelRect(Tokens::Size::dot + addResultRowGap, middle - row.labelHeight / 2,
                           row.labelWidth, row.labelHeight);
    painter.save();
    painter.setClipRect(labelRect);
    label.draw(painter, labelRect, part.label, scheme,
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    painter.restore();
    const QString n = Format::num(part.n);
    const double nWidth = TabularText::width(numberFont, n);
    painter.setPen(Palette::textPrimary.resolved(scheme));
    TabularText::draw(
        painter,
        QPointF(width() - nWidth, middle + (numberMetrics.ascent() - numberMetrics.descent()) / 2),
        numberFont, n);
  }
}

} // namespace vto
