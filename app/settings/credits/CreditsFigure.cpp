/*
 * Draws one line of tabular text and asks for just the room it takes, so sizeHint and paintEvent
 * have to measure with the same font and the same TabularText width.
 */
#include "settings/credits/CreditsFigure.h"

#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

CreditsFigure::CreditsFigure(QFont font, ThemedColor color, QWidget *parent)
    : QWidget(parent), font_(std::move(font)), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CreditsFigure::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

QSize CreditsFigure::sizeHint() const {
  const QFontMetricsF metrics(font_);
  return QSize(int(std::ceil(TabularText::width(font_, text_))),
               int(std::ceil(metrics.ascent() + metrics.descent())));
}

void CreditsFigure::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(color_.resolved(schemeFor(this)));
  const QFontMetricsF metrics(font_);
  // Centres ascent plus descent in the height, then steps down to the baseline: height 40, ascent
  // 30 and descent 8 give 1 + 30 = 31.
  const double baseline = (height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
  TabularText::draw(painter, QPointF(0, baseline), font_, text_);
}

} // namespace vto
