/*
 * Paints a card's menu glyph, choosing its look at each paint from the stored open flag and the
 * hover callback, where an empty callback counts as not hovered. `setOpen` schedules its own
 * repaint; a change in the callback's answer does not, so whoever tracks the hover has to call
 * `update()`.
 */
#include "overlays/menus/CardMenuFace.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

constexpr double cardMenuRadius = 6;
constexpr double cardMenuFill = 0.05;
constexpr double cardMenuIcon = 16;
constexpr double cardMenuStroke = 1.75;

} // namespace

CardMenuFace::CardMenuFace(std::function<bool()> cardHovered, QWidget *parent)
    : QWidget(parent), cardHovered_(std::move(cardHovered)) {
  setFixedSize(box, box);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardMenuFace::setOpen(bool open) {
  if (open_ != open) {
    open_ = open;
    update();
  }
}

void CardMenuFace::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  if (open_ || (cardHovered_ && cardHovered_())) {
    ControlPaint::fill(painter, QRectF(rect()), cardMenuRadius,
                       Palette::textPrimary.withOpacity(cardMenuFill).resolved(scheme));
  }
  // Centres the icon: a box of 28 and an icon of 16 leave (28 - 16) / 2 = 6 on each side.
  const double inset = (box - cardMenuIcon) / 2;
  ControlPaint::icon(
      painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), QString(Icons::ellipsis),
      (open_ ? Palette::textPrimary : Palette::textMuted).resolved(scheme), cardMenuStroke);
}

} // namespace vto
