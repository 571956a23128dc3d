/*
 * Draws and measures one row of a filter: a tick box, a label that gives way when space is short,
 * and an optional count. The widget holds the tick and an animated copy of it; paintEvent passes
 * the animated value to the static paint, which other widgets can call for rows of their own. One
 * helper works out the label's rectangle for paint and for shownLabel, so both cut the text at the
 * same width. After construction the tick changes through setOn only.
 */
#include "leads/filters/TickRow.h"

#include "api/Format.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "tables/layouts/SelectMark.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

// The look starts at its end value, so a row built ticked does not animate on first show.
TickRow::TickRow(const QString &label, std::optional<qint64> count, bool on, QWidget *parent)
    : VtoControl(parent), label_(label), count_(count), on_(on), onLook_(on ? 1 : 0) {
  setAccessibleName(label_);
  setCheckable(false);
  setFixedHeight(int(rowHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusRingRadius(radius);
  onLook_.setOwner(this);
  setAccessibleDescription(on_ ? QStringLiteral("ticked") : QString());
}

// Setting the same value again does nothing, so a running animation is not restarted.
void TickRow::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    onLook_.animateTo(on ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
    setAccessibleDescription(on_ ? QStringLiteral("ticked") : QString());
    update();
  }
}

std::optional<QString> TickRow::countText() const {
  return countText(count_);
}

std::optional<QString> TickRow::countText(std::optional<qint64> count) {
  if (!count || *count < 1) {
    return std::nullopt;
  }
  return Format::value(*count);
}

QSize TickRow::sizeHint() const {
  // Two paddings of 6, the box of 15 and the gap of 10 make 37 plus the label, rounded up so that
  // no fraction of a pixel is lost. The count is not part of it.
  const double width =
      2 * padding + box + gap + QFontMetricsF(VtoType::small()).horizontalAdvance(label_);
  return QSize(int(std::ceil(width)), int(rowHeight));
}

namespace {

// In a row 200 wide from 0 with a count 20 wide, the left is 31 and the right 200 - 6 - 20 - 10 =
// 164, so the label gets 133. A very narrow row gives width 0, not a negative one.
QRectF tickRowLabelRect(const QRectF &row, const std::optional<QString> &count) {
  const double left = row.left() + TickRow::padding + TickRow::box + TickRow::gap;
  double right = row.right() - TickRow::padding;
  if (count) {
    right -= QFontMetricsF(VtoType::caption()).horizontalAdvance(*count) + TickRow::gap;
  }
  return QRectF(left, row.top(), std::max(0.0, right - left), row.height());
}

} // namespace

QRectF TickRow::labelRect() const {
  return tickRowLabelRect(rect(), countText());
}

QString TickRow::shownLabel() const {
  return QFontMetricsF(VtoType::small()).elidedText(label_, Qt::ElideRight, labelRect().width());
}

// The painter keeps the font and pen set here, so a caller that draws on afterwards has to set its
// own.
void TickRow::paint(QPainter &painter, const QRectF &row, const QString &label,
                    const std::optional<QString> &count, double on, bool hovered,
                    const QWidget *owner) {
  if (hovered) {
    QPainterPath shape;
    shape.addRoundedRect(row, radius, radius);
    painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(hoverFill), owner));
  }
  SelectMark::paint(painter, QRectF(row.left() + padding, row.top(), box, row.height()), on,
                    schemeFor(owner), box);
  const QRectF text = tickRowLabelRect(row, count);
  painter.setFont(VtoType::small());
  // The colour switches at the midpoint of the animation, while the tick box is handed the running
  // value.
  painter.setPen(resolved(on >= 0.5 ? Palette::textPrimary : Palette::textSecondary, owner));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(VtoType::small()).elidedText(label, Qt::ElideRight, text.width()));
  if (count) {
    painter.setFont(VtoType::caption());
    painter.setPen(resolved(Palette::textHint, owner));
    painter.drawText(row.adjusted(0, 0, -padding, 0),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, *count);
  }
}

void TickRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter, rect(), label_, countText(), onLook_.value(), isHovered(), this);
}

} // namespace vto
