/*
 * Paints a fixed-size button with a mark in the middle and an optional count in the top right
 * corner. The setters store their value and ask for a repaint only on a real change. Hover and
 * selection each drive a tween, and paintEvent reads both to blend two backgrounds, then picks the
 * mark's colour and draws the badge last so that it lies over the mark.
 */
#include "leads/filters/RailButton.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

constexpr double railButtonMark = 16;

QFont railButtonBadgeFont() {
  return VtoType::inter(10, QFont::DemiBold);
}

// Mixes each channel, alpha included, on a straight line: 0.2 to 0.6 at t 0.5 gives 0.4. t is not
// clamped, so it has to stay within 0 to 1.
QColor railButtonMix(const QColor &from, const QColor &to, double t) {
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                          float(from.greenF() + (to.greenF() - from.greenF()) * t),
                          float(from.blueF() + (to.blueF() - from.blueF()) * t),
                          float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

RailButton::RailButton(const QString &label, Mark mark, QWidget *parent)
    : VtoControl(parent), mark_(std::move(mark)) {
  setFixedSize(int(faceWidth), int(faceHeight));
  setFocusRingRadius(radius);
  // The tweens belong to this button, whose paintEvent reads their values.
  hover_.setOwner(this);
  onLook_.setOwner(this);
  setLabel(label);
}

void RailButton::setLabel(const QString &label) {
  if (label_ == label) {
    return;
  }
  label_ = label;
  setAccessibleName(label_);
  applyTooltip(this, label_, TooltipPlacement::right);
}

void RailButton::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    onLook_.animateTo(on ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
    setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    update();
  }
}

void RailButton::setBadge(qint64 badge) {
  if (badge_ != badge) {
    badge_ = badge;
    update();
  }
}

// A count below 1 has no badge and gives an empty rectangle. The width never falls below the
// height, so a short number sits in a circle; a longer one widens the badge to the left, because
// its right edge stays badgeInset from the face's edge.
QRectF RailButton::badgeRect() const {
  if (badge_ < 1) {
    return {};
  }
  const QString text = QString::number(badge_);
  const double width = std::max(
      badgeSide, 2 * badgePadding + QFontMetricsF(railButtonBadgeFont()).horizontalAdvance(text));
  return QRectF(faceWidth - width - badgeInset, badgeInset, width, badgeSide);
}

void RailButton::controlStateChanged() {
  // Other state changes arrive here too, so the last hover state is kept and the fade starts only
  // when the pointer really enters or leaves.
  if (isHovered() != wasHovered_) {
    wasHovered_ = isHovered();
    if (wasHovered_) {
      // Lights up at once on entry; only leaving is animated.
      hover_.jumpTo(1);
    } else {
      hover_.animateTo(0, Motion::resolved(Animation{fadeOut, Motion::easeOut}, reduceMotion()));
    }
  }
  update();
}

void RailButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF face = rect();
  QPainterPath shape;
  shape.addRoundedRect(face, radius, radius);
  const double lit = hover_.value();
  const double on = onLook_.value();
  if (lit > 0) {
    // Hover gives way as the selection comes in: fully hovered with the selection at 0.25, the
    // hover fill is drawn at 0.75 and the brand fill at 0.25.
    painter.setOpacity(lit * (1 - on));
    painter.fillPath(shape, resolved(Palette::rowHover, this));
  }
  if (on > 0) {
    painter.setOpacity(on);
    painter.fillPath(shape, resolved(Palette::brandSoft, this));
  }
  // Back to full strength, or the mark and badge would take on the opacity of the last fill.
  painter.setOpacity(1);

  QColor color;
  // Selection outranks a count, and a count outranks hover. This tests the flag rather than the
  // tween, so the mark changes colour at once while the background is still fading.
  if (on_) {
    color = resolved(Palette::brandText, this);
  } else if (badge_ > 0) {
    color = resolved(Palette::link, this);
  } else {
    color = railButtonMix(resolved(Palette::textSecondary, this),
                          resolved(Palette::textPrimary, this), lit);
  }
  if (mark_) {
    const QRectF mark(face.center() - QPointF(railButtonMark / 2, railButtonMark / 2),
                      QSizeF(railButtonMark, railButtonMark));
    mark_(painter, mark, color);
  }

  if (badge_ >= 1) {
    const QRectF badge = badgeRect();
    // A band in the card's colour around the badge, painted first so that the capsule covers its
    // middle and only the rim is left to part the badge from the mark.
    const QRectF ring = badge.adjusted(-badgeRing, -badgeRing, badgeRing, badgeRing);
    QPainterPath ringShape;
    ringShape.addRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    painter.fillPath(ringShape, resolved(Palette::surfaceCard, this));
    QPainterPath capsule;
    capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, resolved(Palette::action, this));
    // Must be the font badgeRect measures with, or the number may not fit its capsule.
    painter.setFont(railButtonBadgeFont());
    painter.setPen(resolved(Palette::textOnBrand, this));
    painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, QString::number(badge_));
  }
}

} // namespace vto
