/*
 * Wraps a content widget in a padded, painted frame that acts as one click target. State changes
 * reach controlStateChanged(), which eases a single value between 0 and 1; fillOpacity() turns
 * that value into the fill paintEvent() draws. The size hints, heightForWidth() and resizeEvent()
 * all count the same padding, so they must change together.
 */
#include "settings/connections/RegistrarRow.h"

#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vto {

RegistrarRow::RegistrarRow(QWidget *content, QWidget *parent)
    : VtoControl(parent), content_(content) {
  content_->setParent(this);
  // Lets the pointer pass through the content, so the frame itself gets the press wherever it
  // lands.
  content_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusRingRadius(radius);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  hover_.setOwner(this);
}

double RegistrarRow::fillOpacity() const {
  // A linear blend: hover_ at 0.5 gives 0.015 + 0.02 * 0.5 = 0.025.
  return restFill + (hoverFill - restFill) * hover_.value();
}

QSize RegistrarRow::sizeHint() const {
  const QSize inner = content_->sizeHint();
  return QSize(inner.width() + int(2 * padding), inner.height() + int(2 * padding));
}

QSize RegistrarRow::minimumSizeHint() const {
  const QSize inner = content_->minimumSizeHint();
  return QSize(inner.width() + int(2 * padding), sizeHint().height());
}

int RegistrarRow::heightForWidth(int width) const {
  // A width of 300 leaves the content 276; below 24 the clamp avoids asking it about a negative
  // width.
  const int inner = std::max(0, width - int(2 * padding));
  const int height = content_->hasHeightForWidth() ? content_->heightForWidth(inner)
                                                   : content_->sizeHint().height();
  return height + int(2 * padding);
}

void RegistrarRow::controlStateChanged() {
  hover_.animateTo(isHovered() && acceptsInput() ? 1 : 0,
                   Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void RegistrarRow::resizeEvent(QResizeEvent *) {
  content_->setGeometry(rect().adjusted(int(padding), int(padding), -int(padding), -int(padding)));
}

void RegistrarRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(contentOpacity());
  // Half a pixel in on each side keeps the 1-wide centred stroke inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(fillOpacity()), this));
  painter.setPen(QPen(resolved(Palette::borderSubtle, this), 1));
  painter.drawPath(shape);
}

} // namespace vto
