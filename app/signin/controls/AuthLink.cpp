/*
 * Draws a single line of text whose underline and opacity are worked out from the hover and
 * enabled state at each paint, so no separate look is stored and a state change needs only a
 * repaint. Measuring and drawing share one font.
 */
#include "signin/controls/AuthLink.h"

#include "signin/SignInLook.h"

#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

AuthLink::AuthLink(const QString &title, QWidget *parent) : VtoControl(parent), title_(title) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusRingRadius(Tokens::Radius::rxs);
  setAccessibleName(title_);
}

QFont AuthLink::font() const {
  QFont font = VtoType::inter(Tokens::Typography::small.size, QFont::DemiBold);
  // The underline does not change the text's advance, so the link keeps its size under the
  // pointer.
  font.setUnderline(isUnderlined());
  return font;
}

double AuthLink::textOpacity() const {
  return isEnabled() ? SignInLook::textBody : SignInLook::textFaint;
}

QSize AuthLink::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Rounded up because a width cut down to a whole number could clip the last letter.
  return QSize(int(std::ceil(metrics.horizontalAdvance(title_))),
               int(std::ceil(Tokens::Typography::small.lineHeight)));
}

void AuthLink::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  painter.setPen(SignInLook::white.withOpacity(textOpacity()).color());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

} // namespace vto
