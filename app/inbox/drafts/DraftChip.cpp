/*
 * Sizes a chip to its text once, when it is made, and paints it as an outlined capsule. Measuring
 * and drawing share one text style, so the text fits the width worked out for it.
 */
#include "inbox/drafts/DraftChip.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr int draftChipHeight = 28;

VtoTextStyle draftChipText() {
  return vtoText(Tokens::Typography::small, Palette::textPrimary);
}

} // namespace

DraftChip::DraftChip(const QString &text, QWidget *parent) : VtoControl(parent), text_(text) {
  setAccessibleName(text_);
  setFocusRingRadius(draftChipHeight / 2.0);
  // Needs text_, which the initialiser list has already set.
  setFixedSize(sizeHint());
}

QSize DraftChip::sizeHint() const {
  // Rounded up so a fraction of a pixel cannot clip the text: 41.2 becomes 42.
  const int words = int(std::ceil(draftChipText().measure(text_).width()));
  return {words + 2 * int(Tokens::Space::s3), draftChipHeight};
}

void DraftChip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(contentOpacity());
  const ColorScheme scheme = schemeFor(this);
  const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Palette::borderDefault.resolved(scheme), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  draftChipText().draw(painter, QRectF(rect()), text_, scheme, Qt::AlignCenter);
}

} // namespace vto
