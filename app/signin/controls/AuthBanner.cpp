/*
 * Lays out and paints a wrapped message beside an icon from one pair of frame functions. The text
 * frame is measured for a given width, the icon frame is hung on its first line, and the height
 * calculation and the painting both read the two, so for the same width they agree. No layout is
 * cached: each call measures the current message again.
 */
#include "signin/controls/AuthBanner.h"

#include "signin/SignInLook.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

using namespace SignInLook;

VtoTextStyle messageStyle() {
  return vtoText(Tokens::Typography::small, fixed(white.withOpacity(textBody)));
}

double textLeft() {
  return bannerInset + bannerIcon + iconGap;
}

// The floor of 1 keeps a banner narrower than its icon and insets from asking for text wrapped at
// a zero or negative width.
double textWidth(double width) {
  return std::max(1.0, width - textLeft() - bannerInset);
}

} // namespace

AuthBanner::AuthBanner(const QString &message, QWidget *parent)
    : QWidget(parent), message_(message) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(message_);
}

void AuthBanner::setMessage(const QString &message) {
  if (message_ != message) {
    message_ = message;
    setAccessibleName(message_);
    // Another message may wrap onto a different number of lines, so the layout has to ask for the
    // height again; a repaint alone would keep the old one.
    updateGeometry();
    update();
  }
}

QRectF AuthBanner::textFrame(double width) const {
  const VtoTextStyle style = messageStyle();
  // The style's own height is the lower limit, so the frame does not collapse if the message
  // measures shorter, as an empty one may.
  const double height =
      std::max(style.height(), style.measure(message_, textWidth(width)).height());
  return QRectF(textLeft(), bannerInset, textWidth(width), height);
}

// The icon stands on the first line's baseline, 2 lower.
QRectF AuthBanner::iconFrame(double width) const {
  const double baseline = textFrame(width).top() + QFontMetricsF(messageStyle().font()).ascent();
  return QRectF(bannerInset, baseline + bannerIconDrop - bannerIcon, bannerIcon, bannerIcon);
}

int AuthBanner::heightForWidth(int width) const {
  const QRectF text = textFrame(width);
  const QRectF icon = iconFrame(width);
  // Whichever of text and icon reaches lower sets the height, and rounding up keeps a fractional
  // last pixel from being cut.
  return int(std::ceil(std::max(text.bottom(), icon.bottom()) + bannerInset));
}

QSize AuthBanner::sizeHint() const {
  // The preferred width is that of the message measured without a wrapping width.
  const double width = textLeft() + messageStyle().measure(message_).width() + bannerInset;
  const int w = int(std::ceil(width));
  return QSize(w, heightForWidth(w));
}

QSize AuthBanner::minimumSizeHint() const {
  return QSize(int(std::ceil(textLeft() + bannerInset)),
               heightForWidth(int(textLeft() + bannerInset)));
}

void AuthBanner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect(), bannerRadius, bannerRed.withOpacity(bannerFill).color());
  ControlPaint::icon(painter, iconFrame(width()), Icons::circleAlert, bannerRed.color(),
                     bannerIconStroke);
  messageStyle().draw(painter, textFrame(width()), message_, ColorScheme::dark,
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

} // namespace vto
