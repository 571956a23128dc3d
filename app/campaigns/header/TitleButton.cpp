/*
 * Shows the campaign's name as one line of title text, shortened with an ellipsis when the widget
 * is too narrow. The editable flag decides both the pointer and whether hovering lights the plate.
 * Name changes refresh the layout as well as the picture, since the preferred width follows the
 * text.
 */
#include "campaigns/header/TitleButton.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto::campaignview {

TitleButton::TitleButton(QWidget *parent) : VtoControl(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

void TitleButton::setName(const QString &name) {
  if (name_ != name) {
    name_ = name;
    setAccessibleName(name_);
    updateGeometry();
    update();
  }
}

void TitleButton::setEditable(bool editable) {
  editable_ = editable;
  // Set here as well as in controlStateChanged, so the pointer is right at once and not only after
  // the next change of state.
  applyPointer(this, editable ? VtoCursor::text : VtoCursor::arrow);
  update();
}

QSize TitleButton::sizeHint() const {
  const QFontMetricsF fm(VtoType::title());
  // Padding counts on both sides, so the height is the font's height plus 2 * 3 = 6, rounded up.
  return QSize(int(std::ceil(fm.horizontalAdvance(name_) + 2 * padX)),
               int(std::ceil(fm.height() + 2 * padY)));
}

QSize TitleButton::minimumSizeHint() const {
  // Lets a layout squeeze the title down to 40 pixels beyond its padding, however long the name;
  // paintEvent then elides what does not fit.
  return QSize(int(2 * padX) + 40, sizeHint().height());
}

void TitleButton::controlStateChanged() {
  // VtoControl picks the hand; the title keeps its own pointer.
  applyPointer(this, editable_ ? VtoCursor::text : VtoCursor::arrow);
  update();
}

void TitleButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isHovered() && editable_) {
    ControlPaint::fill(painter, rect(), plateRadius,
                       resolved(Palette::textPrimary.withOpacity(0.06), this));
  }
  // Inset by the same padding that sizeHint adds, so at the preferred width the whole name fits.
  const QRectF text = QRectF(rect()).adjusted(padX, 0, -padX, 0);
  painter.setFont(VtoType::title());
  painter.setPen(resolved(Palette::textPrimary, this));
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetricsF(VtoType::title()).elidedText(name_, Qt::ElideRight, text.width()));
}

} // namespace vto::campaignview
