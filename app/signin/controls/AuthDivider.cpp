/*
 * Draws a word in the middle with a line on each side, giving the lines whatever width the word
 * and its two gaps leave. The size hint and the painting measure the word in the same font.
 */
#include "signin/controls/AuthDivider.h"

#include "signin/SignInLook.h"

#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

using namespace SignInLook;

QString word() {
  return QStringLiteral("or");
}

} // namespace

AuthDivider::AuthDivider(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

QSize AuthDivider::sizeHint() const {
  const QFontMetricsF metrics(VtoType::small());
  return QSize(int(std::ceil(metrics.horizontalAdvance(word()) + 2 * dividerGap)),
               int(std::ceil(Tokens::Typography::small.lineHeight + 2 * dividerInset)));
}

void AuthDivider::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFontMetricsF metrics(VtoType::small());
  const double text = metrics.horizontalAdvance(word());
  // If the widget were 300 wide, the word 14 and each gap 12, each line would get (300 - 14 - 24)
  // / 2 = 131. A widget too narrow for word and gaps gets lines of length 0 instead of negative
  // ones.
  const double line = std::max(0.0, (width() - text - 2 * dividerGap) / 2);
  const double middle = height() / 2.0;
  const QColor stroke = white.withOpacity(strokeRest).color();
  // Rounding down starts both lines on a whole coordinate: at a height of 21 the middle is 10.5
  // and they start at 10.
  painter.fillRect(QRectF(0, std::floor(middle), line, Tokens::Size::hairline), stroke);
  painter.fillRect(QRectF(width() - line, std::floor(middle), line, Tokens::Size::hairline),
                   stroke);
  painter.setFont(VtoType::small());
  painter.setPen(white.withOpacity(textFaint).color());
  painter.drawText(QRectF(line + dividerGap, 0, text, height()), Qt::AlignCenter, word());
}

} // namespace vto
