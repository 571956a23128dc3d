/*
 * Builds a push button from three parts: a style that knows measurements and colours, feedback
 * values for hover and press, and a loading value that animates between 0 and 1. Changes to
 * variant, size or block go through restyle, as they can alter the geometry; loading leaves the
 * size alone and changes input instead. paintEvent gathers the current values into a look and
 * passes the style a callback that draws the icon and title.
 */
#include "design/controls/VtoButton.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Motion.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double buttonIconSide = Tokens::Size::iconSm;
constexpr double buttonIconStroke = 2;
constexpr double iconGap = Tokens::Space::s2;

} // namespace

VtoButton::VtoButton(const QString &title, std::optional<QString> icon, ButtonVariant variant,
                     ButtonSize size, bool loading, bool block, QWidget *parent)
    : VtoControl(parent), title_(title),
      icon_(std::move(icon)), style_{variant, size, loading, false, false}, block_(block),
      feedback_(this), loading_(loading ? 1 : 0), ring_(new RepeatingAnimation(this)) {
  // The loading value already starts at its end point, so a button created loading shows that
  // state at once, without a transition.
  loading_.setOwner(this);
  setAccessibleName(title_);
  restyle();
  inputStateChanged();
}

void VtoButton::setTitle(const QString &title) {
  if (title_ != title) {
    title_ = title;
    setAccessibleName(title_);
    updateGeometry();
    update();
  }
}

void VtoButton::setIconKey(std::optional<QString> icon) {
  if (icon_ != icon) {
    icon_ = std::move(icon);
    updateGeometry();
    update();
  }
}

void VtoButton::setVariant(ButtonVariant variant) {
  if (style_.variant != variant) {
    style_.variant = variant;
    restyle();
  }
}

void VtoButton::setButtonSize(ButtonSize size) {
  if (style_.size != size) {
    style_.size = size;
    restyle();
  }
}

void VtoButton::setLoading(bool loading) {
  if (style_.loading == loading) {
    return;
  }
  style_.loading = loading;
  // The flag changes at once while the drawn value moves towards it, so input is refused from the
  // start of the transition. The early return above keeps a repeated call from starting the
  // animation again.
  loading_.animateTo(loading ? 1 : 0,
                     Motion::resolved(Motion::menu(Motion::medium), reduceMotion()));
  inputStateChanged();
}

void VtoButton::setBlock(bool block) {
  if (block_ != block) {
    block_ = block;
    restyle();
  }
}

// A loading button refuses input though it is still enabled, so callers need not disable it to
// prevent a second click.
bool VtoButton::acceptsInput() const {
  return isEnabled() && !style_.loading;
}

VtoButtonStyle::Look VtoButton::look() const {
  return {feedback_.hover(), feedback_.press(), loading_.value()};
}

// Brings everything derived from `style_` up to date, so the fields must be assigned before the
// call. Block only changes the horizontal policy; the height stays fixed.
void VtoButton::restyle() {
  setSizePolicy(block_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  feedback_.restyle(&style_);
  setFocusRingRadius(style_.cornerRadius());
  updateGeometry();
  update();
}

void VtoButton::controlStateChanged() {
  ring_->setWanted(style_.loading);
  feedback_.follow();
}

QSize VtoButton::sizeHint() const {
  const QFontMetricsF fm(style_.font());
  double content = fm.horizontalAdvance(title_);
  if (icon_) {
    content += buttonIconSide + iconGap;
  }
  const double width = content + 2 * style_.horizontalPadding();
  // A link is only as tall as its text, while the other variants take their height from the style.
  const double height = style_.variant == ButtonVariant::link ? fm.height() : style_.height();
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize VtoButton::minimumSizeHint() const {
  return sizeHint();
}

void VtoButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setOpacity(contentOpacity());
  const QFont font = style_.font();
  // The callback gets its painter, rectangle and text colour as arguments. It captures locals by
  // reference, so it must not be kept beyond this paintEvent.
  const auto label = [&](QPainter &p, const QRectF &padded, const QColor &fg) {
    const QFontMetricsF fm(font);
    const double textWidth = fm.horizontalAdvance(title_);
    const double iconRoom = icon_ ? buttonIconSide + iconGap : 0;
    // A button laid out narrower than it asks gives up its padding before its label.
    const double lacking = iconRoom + textWidth - padded.width();
    // Half the shortfall is taken from each side, rounded up so that the two sides cover it.
    // Content of 100 in a width of 90 lacks 10 and takes 5 from each side. In a width of 60 with
    // padding of 12, it takes 12 from each side, which gives 84, and the title is shortened for
    // the rest.
    const double given =
        lacking > 0 ? std::min(style_.horizontalPadding(), std::ceil(lacking / 2)) : 0;
    const QRectF area = padded.adjusted(-given, 0, given, 0);
    const double available = std::max(0.0, area.width() - iconRoom);
    const double used = iconRoom + std::min(textWidth, available);
    // Icon and title are centred as one group, using the title's width after any shortening.
    double x = area.center().x() - used / 2;
    if (icon_) {
      const QRectF iconRect(x, area.center().y() - buttonIconSide / 2, buttonIconSide,
                            buttonIconSide);
      ControlPaint::icon(p, iconRect, *icon_, fg, buttonIconStroke);
      x += iconRoom;
    }
    p.setFont(font);
    p.setPen(fg);
    // The spare pixel matters because drawText clips to its rectangle, and a fractional width
    // could otherwise shave the last letter.
    p.drawText(QRectF(x, area.top(), std::min(textWidth, available) + 1, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(title_, Qt::ElideRight, available));
  };
  style_.paint(painter, rect(), look(), schemeFor(this), label, !ring_->isRunning(),
               ring_->elapsed());
}

} // namespace vto
