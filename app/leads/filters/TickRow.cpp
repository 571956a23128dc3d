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

void TickRow::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    onLook_.animateTo(on ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
    setAccessibleDescription(on_ ? QStringLiteral("ticked") : QString());
    update();
  }
}

std::optional<QString> TickRow::countText() const {
  if (!count_ || *count_ < 1) {
    return std::nullopt;
  }
  return Format::value(*count_);
}

QSize TickRow::sizeHint() const {
  const double width =
      2 * padding + box + gap + QFontMetricsF(VtoType::small()).horizontalAdvance(label_);
  return QSize(int(std::ceil(width)), int(rowHeight));
}

QRectF TickRow::labelRect() const {
  const double left = padding + box + gap;
  double right = width() - padding;
  if (const auto count = countText()) {
    right -= QFontMetricsF(VtoType::caption()).horizontalAdvance(*count) + gap;
  }
  return QRectF(left, 0, std::max(0.0, right - left), height());
}

QString TickRow::shownLabel() const {
  return QFontMetricsF(VtoType::small()).elidedText(label_, Qt::ElideRight, labelRect().width());
}

void TickRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isHovered()) {
    QPainterPath shape;
    shape.addRoundedRect(rect(), radius, radius);
    painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(hoverFill), this));
  }
  SelectMark::paint(painter, QRectF(padding, 0, box, height()), onLook_.value(), schemeFor(this),
                    box);
  painter.setFont(VtoType::small());
  painter.setPen(resolved(on_ ? Palette::textPrimary : Palette::textSecondary, this));
  painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   shownLabel());
  if (const auto count = countText()) {
    painter.setFont(VtoType::caption());
    painter.setPen(resolved(Palette::textHint, this));
    painter.drawText(QRectF(0, 0, width() - padding, height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, *count);
  }
}

} // namespace vto
