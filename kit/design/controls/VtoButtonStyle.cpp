/*
 * Turns a button's variant, size and flags into measurements, a font and colours, and paints the
 * button from them. The colour methods answer for plain yes-or-no hover and press states, and
 * painting blends their answers by the animated amounts in `Look`. Nothing is kept between calls:
 * the caller passes the amounts, the ring's clock and a callback that draws the label.
 */
#include "design/controls/VtoButtonStyle.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"

#include <QPainter>

namespace vto {

namespace {

// While loading, the label fades, lifts by this much, and the ring grows in from this scale.
constexpr double loadingLift = 3;
constexpr double ringStartScale = 0.6;
// A pressed button sinks by half a pixel.
constexpr double pressSink = 0.5;

// Blends the four looks of a colour by the hover and press amounts.
QColor blend(const VtoButtonStyle &style, const VtoButtonStyle::Look &look, ColorScheme scheme,
             QColor (VtoButtonStyle::*pick)(bool, bool, ColorScheme) const) {
  // Samples the colour at the four corners of hover and press, mixes along hover first, then along
  // press. With hover 1 and press 0.5 the result lies halfway between `hovered` and `both`. `pick`
  // must take both flags, so `foreground`, which has no pressed flag, is mixed separately in
  // `paint`.
  const QColor rest = (style.*pick)(false, false, scheme);
  const QColor hovered = (style.*pick)(true, false, scheme);
  const QColor pressed = (style.*pick)(false, true, scheme);
  const QColor both = (style.*pick)(true, true, scheme);
  return ControlPaint::mix(ControlPaint::mix(rest, hovered, look.hover),
                           ControlPaint::mix(pressed, both, look.hover), look.press);
}

} // namespace

// The large size is returned after the switch, so every path returns a value without a default
// case that would hide a newly added size from compiler warnings.
double VtoButtonStyle::height() const {
  switch (size) {
  case ButtonSize::sm:
    return Tokens::Size::controlSm;
  case ButtonSize::md:
    return Tokens::Size::controlMd;
  case ButtonSize::lg:
    break;
  }
  return Tokens::Size::controlLg;
}

// The inset `paint` takes off each side before handing the label its rectangle: a medium button
// 100 wide leaves 100 - 2 * 18 = 64. Square and link buttons give the label their whole width.
double VtoButtonStyle::horizontalPadding() const {
  if (square || variant == ButtonVariant::link) {
    return 0;
  }
  switch (size) {
  case ButtonSize::sm:
    return Tokens::Space::s3;
  case ButtonSize::md:
    return 18;
  case ButtonSize::lg:
    break;
  }
  return 22;
}

// The ring's full size, reached when loading is 1; a large one grows from 18 * 0.6 = 10.8 to 18.
double VtoButtonStyle::ringSize() const {
  switch (size) {
  case ButtonSize::sm:
    return Tokens::Space::s3_5;
  case ButtonSize::md:
    return Tokens::Space::s4;
  case ButtonSize::lg:
    break;
  }
  return 18;
}

double VtoButtonStyle::cornerRadius() const {
  return square ? Tokens::Radius::rmd : Tokens::Radius::rpill;
}

QFont VtoButtonStyle::font() const {
  if (size == ButtonSize::sm) {
    QFont font = VtoType::small();
    font.setWeight(QFont::Medium);
    return font;
  }
  return VtoType::bodyStrong();
}

bool VtoButtonStyle::castsShadow() const {
  return variant == ButtonVariant::primary || variant == ButtonVariant::danger;
}

// `active` lights only the secondary and ghost fills, as hovering does. For the primary button
// pressed wins over hovered, so a press under the pointer shows the pressed colour.
QColor VtoButtonStyle::fill(bool hovered, bool pressed, ColorScheme scheme) const {
  const bool lit = hovered || pressed || active;
  switch (variant) {
  case ButtonVariant::primary:
    return (pressed   ? Palette::actionPressed
            : hovered ? Palette::actionHover
                      : Palette::action)
        .resolved(scheme);
  case ButtonVariant::secondary:
    return (lit ? Palette::surfaceAlt : Palette::surfaceCard).resolved(scheme);
  case ButtonVariant::ghost:
    return lit ? Palette::surfaceAlt.resolved(scheme) : QColor(Qt::transparent);
  case ButtonVariant::danger:
    return (pressed || hovered ? Palette::dangerActionHover : Palette::dangerAction)
        .resolved(scheme);
  case ButtonVariant::dangerOutline:
    // Pressing alone does not change it; only the pointer over it does.
    return hovered ? Palette::dangerSoft.resolved(scheme) : QColor(Qt::transparent);
  case ButtonVariant::link:
    break;
  }
  return Qt::transparent;
}

// An active ghost button already has the primary text colour, so hovering does not change it.
QColor VtoButtonStyle::foreground(bool hovered, ColorScheme scheme) const {
  switch (variant) {
  case ButtonVariant::primary:
  case ButtonVariant::danger:
    return Palette::textOnBrand.resolved(scheme);
  case ButtonVariant::secondary:
    return Palette::textPrimary.resolved(scheme);
  case ButtonVariant::ghost:
    return (hovered || active ? Palette::textPrimary : Palette::textSecondary).resolved(scheme);
  case ButtonVariant::dangerOutline:
    return Palette::danger.resolved(scheme);
  case ButtonVariant::link:
    break;
  }
  return (hovered ? Palette::textPrimary : Palette::textSecondary).resolved(scheme);
}

QColor VtoButtonStyle::border(bool hovered, bool pressed, ColorScheme scheme) const {
  switch (variant) {
  case ButtonVariant::primary:
  case ButtonVariant::danger:
    return Palette::borderControl.resolved(scheme);
  case ButtonVariant::secondary:
    return (hovered || pressed ? Palette::borderStrong : Palette::borderDefault).resolved(scheme);
  case ButtonVariant::dangerOutline:
    return Palette::danger.withOpacity(0.5).resolved(scheme);
  case ButtonVariant::ghost:
  case ButtonVariant::link:
    break;
  }
  return Qt::transparent;
}

void VtoButtonStyle::paint(QPainter &painter, const QRectF &bounds, const Look &look,
                           ColorScheme scheme, const Label &label, bool ringStill,
                           double ringTime) const {
  const double r = cornerRadius();
  // Fill, border, label and ring are all placed from `shape`, so they sink together: at press 0.5
  // the button is 0.25 pixels lower.
  const double sink = variant == ButtonVariant::link ? 0 : pressSink * look.press;
  const QRectF shape = bounds.translated(0, sink);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, shape, r, blend(*this, look, scheme, &VtoButtonStyle::fill));
  ControlPaint::strokeInside(painter, shape, r,
                             blend(*this, look, scheme, &VtoButtonStyle::border));
  if (castsShadow()) {
    // A thin light line along the top edge while hovered and not pressed.
    const double lit = look.hover * (1 - look.press);
    // The product fades the line in with hover and out with press: hover 1 and press 0.25 give
    // 0.75, and a full press gives 0.
    if (lit > 0) {
      painter.save();
      // The whole outline is stroked again, but the clip keeps only its top strip. The inner save
      // and restore stop the clip from cutting off the label and ring.
      painter.setClipRect(QRectF(shape.left(), shape.top(), shape.width(), Tokens::Size::hairline));
      ControlPaint::strokeInside(painter, shape, r,
                                 ControlPaint::withAlpha(Palette::highlight.resolved(scheme), lit));
      painter.restore();
    }
  }

  const QColor fg =
      ControlPaint::mix(foreground(false, scheme), foreground(true, scheme), look.hover);
  const double pad = horizontalPadding();
  const QRectF labelRect = shape.adjusted(pad, 0, -pad, 0);
  // Label and ring are both drawn while loading is strictly between 0 and 1. At 0.4 the label has
  // 0.6 of its opacity and is 1.2 pixels up, while a large ring has 0.4 opacity and measures 18 *
  // 0.76 = 13.68.
  if (look.loading < 1) {
    painter.save();
    // Multiplying keeps a dimming the caller has already set on the painter; setting the opacity
    // outright would cancel it.
    painter.setOpacity(painter.opacity() * (1 - look.loading));
    label(painter, labelRect.translated(0, -loadingLift * look.loading), fg);
    painter.restore();
  }
  if (look.loading > 0) {
    const double ring = ringSize() * (ringStartScale + (1 - ringStartScale) * look.loading);
    QRectF frame(0, 0, ring, ring);
    frame.moveCenter(shape.center());
    painter.save();
    painter.setOpacity(painter.opacity() * look.loading);
    ControlPaint::loadingRing(painter, frame, fg, ringStill, ringTime);
    painter.restore();
  }
  painter.restore();
}

} // namespace vto
