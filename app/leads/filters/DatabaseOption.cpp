/*
 * Paints one row of a choice from three pieces of state: whether it is on, an optional size text
 * and an animated hover amount. The setters store a value and ask for a repaint only when it
 * differs from the one held. Painting works inwards from both ends, the mark from the left and the
 * size text from the right, and the label gets what remains between them.
 */
#include "leads/filters/DatabaseOption.h"

#include "leads/filters/SourceMarks.h"

#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

QFont databaseOptionLabelFont(bool on) {
  QFont font = VtoType::small();
  font.setWeight(on ? QFont::DemiBold : QFont::Medium);
  return font;
}

// The row colour between the resting and the hovered one.
QColor databaseOptionMix(const QColor &from, const QColor &to, double t) {
  // Each channel, alpha included, moves in a straight line: from 0.2 to 0.6 with t at 0.25 gives
  // 0.3.
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                          float(from.greenF() + (to.greenF() - from.greenF()) * t),
                          float(from.blueF() + (to.blueF() - from.blueF()) * t),
                          float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

DatabaseOption::DatabaseOption(const QString &database, const QString &label, QWidget *parent)
    : VtoControl(parent), database_(database), label_(label) {
  setAccessibleName(label_);
  setFixedHeight(int(rowHeight));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusRingRadius(radius);
  hover_.setOwner(this);
}

void DatabaseOption::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    update();
  }
}

void DatabaseOption::setSizeText(const std::optional<QString> &size) {
  if (size_ != size) {
    size_ = size;
    update();
  }
}

QSize DatabaseOption::sizeHint() const {
  // Measured in the heavier font even while the row is off, so turning it on does not change the
  // hint. The size text is not counted; at exactly this width it takes its room from the label.
  const double width = 2 * padding + DatabaseMark::size + gap +
                       QFontMetricsF(databaseOptionLabelFont(true)).horizontalAdvance(label_);
  // Rounded up, since a plain cast would turn 120.3 into 120 and leave the label short of room.
  return QSize(int(std::ceil(width)), int(rowHeight));
}

void DatabaseOption::controlStateChanged() {
  hover_.animateTo(isHovered() ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void DatabaseOption::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  const double lit = hover_.value();
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  // Being on wins over hover: the brand fill is drawn at full strength and the lit amount is not
  // used.
  if (on_) {
    painter.fillPath(shape, resolved(Palette::brandSoft, this));
  } else if (lit > 0) {
    painter.setOpacity(lit);
    painter.fillPath(shape, resolved(Palette::rowHover, this));
    // Put back to full, or the mark and the texts drawn next would fade along with the hover fill.
    painter.setOpacity(1);
  }
  const QColor color = on_ ? resolved(Palette::brandText, this)
                           : databaseOptionMix(resolved(Palette::textSecondary, this),
                                               resolved(Palette::textPrimary, this), lit);

  double x = padding;
  DatabaseMark::paint(painter, QRectF(x, 0, DatabaseMark::size, box.height()), database_, color);
  x += DatabaseMark::size + gap;

  double right = box.width() - padding;
  if (size_) {
    const QFont font = VtoType::caption();
    const double width = QFontMetricsF(font).horizontalAdvance(*size_);
    painter.setFont(font);
    painter.setPen(resolved(on_ ? Palette::brandText : Palette::textMuted, this));
    painter.drawText(QRectF(right - width, 0, width, box.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, *size_);
    // Moves the label's limit left past the size text. In a row 200 wide the limit starts at 190,
    // and a size text 30 wide brings it to 150.
    right -= width + gap;
  }
  const QFont font = databaseOptionLabelFont(on_);
  painter.setFont(font);
  painter.setPen(color);
  // In a very narrow row the limit can fall left of the label's start, so the width is held at
  // zero for both the rectangle and the eliding.
  painter.drawText(
      QRectF(x, 0, std::max(0.0, right - x), box.height()),
      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      QFontMetricsF(font).elidedText(label_, Qt::ElideRight, std::max(0.0, right - x)));
}

} // namespace vto
