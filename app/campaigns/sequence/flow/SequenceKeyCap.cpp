/*
 * Draws one key name as a small outlined cap whose size is fixed at construction from the measured
 * width of its text. The measuring and the painting ask for the same font, so a change of font has
 * to reach both.
 */
#include "campaigns/sequence/flow/SequenceKeyCap.h"

#include "campaigns/sequence/GlassPane.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int keyCapMin = 20;
constexpr double keyCapRadius = 6;
constexpr double keyCapFontSize = 11;
constexpr double keyCapPad = 6;

} // namespace

SequenceKeyCap::SequenceKeyCap(const QString &key, QWidget *parent) : QWidget(parent), key_(key) {
  setFixedSize(sizeHint());
}

QSize SequenceKeyCap::sizeHint() const {
  const QFontMetricsF metrics(VtoType::inter(keyCapFontSize, QFont::Normal));
  // The padding is the total for both sides, 3 pixels each. A text 8.2 wide needs 14.2, rounds up
  // to 15 and is raised to the minimum of 20, so a short key gives a square cap.
  const int width = int(std::ceil(metrics.horizontalAdvance(key_) + keyCapPad));
  return {std::max(keyCapMin, width), keyCapMin};
}

void SequenceKeyCap::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  painter.setPen(QPen(glass.hairline(), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), keyCapRadius,
                          keyCapRadius);
  painter.setFont(VtoType::inter(keyCapFontSize, QFont::Normal));
  painter.setPen(Palette::textMuted.resolved(scheme));
  painter.drawText(QRectF(rect()), Qt::AlignCenter, key_);
}

} // namespace vto
