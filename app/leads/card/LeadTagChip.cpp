/*
 * Paints one tag as a single line of text on a capsule, in a widget whose size is fixed at
 * construction from the text's measured width.
 */
#include "leads/card/LeadTagChip.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

constexpr double tagChipHeight = 22;
constexpr double tagChipInset = 8;
constexpr double tagChipSize = 12;

const QFont &tagChipFont() {
  // Measuring and painting share this font; a different one in either place would make the text
  // miss the width reserved for it.
  static const QFont font = VtoType::inter(tagChipSize, QFont::Medium);
  return font;
}

} // namespace

LeadTagChip::LeadTagChip(QString tag, QWidget *parent) : QWidget(parent), tag_(std::move(tag)) {
  setFixedSize(sizeHint());
  setAccessibleName(tag_);
}

QSize LeadTagChip::sizeHint() const {
  const double text = QFontMetricsF(tagChipFont()).horizontalAdvance(tag_);
  // Rounded up so a fractional advance is not cut: 40.3 + 16 = 56.3 gives a width of 57.
  return {int(std::ceil(text + 2 * tagChipInset)), int(tagChipHeight)};
}

QSize LeadTagChip::minimumSizeHint() const {
  return sizeHint();
}

void LeadTagChip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame(rect());
  // Half the height, 11 of 22, makes the ends full half circles.
  const double radius = frame.height() / 2;
  QPainterPath capsule;
  capsule.addRoundedRect(frame, radius, radius);
  painter.fillPath(capsule, resolved(Palette::neutralSoft, this));
  painter.setFont(tagChipFont());
  painter.setPen(resolved(Palette::textSecondary, this));
  painter.drawText(frame.adjusted(tagChipInset, 0, -tagChipInset, 0),
                   Qt::AlignCenter | Qt::TextSingleLine, tag_);
}

} // namespace vto
