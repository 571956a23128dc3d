/*
 * Draws a short label on a tinted rounded tag, with an optional dot that may pulse, both as a
 * widget and as static helpers for code that paints its own rows. Each setter that alters
 * something goes through one method, which drops the cached size, updates the animation and asks
 * for layout and repaint. The size queries and paintEvent add up the same padding, dot and gap, so
 * a change to one must be made in the other.
 */
#include "design/controls/VtoBadge.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double padX = Tokens::Space::s2;
constexpr double padY = Tokens::Space::s0_5;
constexpr double dotGap = Tokens::Space::s1_5;
constexpr double radius = Tokens::Radius::rsm;

} // namespace

VtoBadge::VtoBadge(const QString &text, BadgeTone tone, bool dot, bool pulse, QWidget *parent)
    : QWidget(parent), text_(text), tone_(tone), dot_(dot), pulse_(pulse),
      pulseAnimation_(new RepeatingAnimation(this)) {
  // Maximum lets a layout squeeze the badge below its hint but not stretch it, so the tint stays
  // close around the text.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  changed();
}

void VtoBadge::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    changed();
  }
}

void VtoBadge::setTone(BadgeTone tone) {
  if (tone_ != tone) {
    tone_ = tone;
    changed();
  }
}

void VtoBadge::setDot(bool dot) {
  if (dot_ != dot) {
    dot_ = dot;
    changed();
  }
}

void VtoBadge::setPulse(bool pulse) {
  if (pulse_ != pulse) {
    pulse_ = pulse;
    changed();
  }
}

// Asks the animation rather than the flags, since both flags can be on while no pulse runs.
bool VtoBadge::isPulsing() const {
  return pulseAnimation_->isRunning();
}

// The cached size has to be cleared before updateGeometry, or the layout could be answered with
// the old one. `pulse_` keeps its value while the dot is off, so switching the dot back on resumes
// the pulse.
void VtoBadge::changed() {
  hint_ = QSize();
  setAccessibleName(text_);
  pulseAnimation_->setWanted(dot_ && pulse_);
  updateGeometry();
  update();
}

// Rounding up leaves paintPlain at least the text's full advance once it takes off the padding, so
// a badge painted at this size is not cut.
QSizeF VtoBadge::plainSize(const QString &text) {
  const QFontMetricsF fm(VtoType::caption());
  return QSizeF(std::ceil(2 * padX + fm.horizontalAdvance(text)),
                std::ceil(fm.height() + 2 * padY));
}

// Saves and restores the painter because a list goes on using it for the rest of the row. Bounds
// narrower than plainSize shorten the text with an ellipsis.
void VtoBadge::paintPlain(QPainter &painter, const QRectF &bounds, const QString &text,
                          BadgeTone tone, const QWidget *context) {
  const BadgeColors colors = Palette::badge(tone);
  const QColor foreground = resolved(colors.foreground, context);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, bounds, radius, resolved(colors.background, context));
  painter.setFont(VtoType::caption());
  painter.setPen(foreground);
  const QRectF textRect = bounds.adjusted(padX, 0, -padX, 0);
  const QString shown =
      QFontMetricsF(VtoType::caption()).elidedText(text, Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  painter.restore();
}

QSize VtoBadge::sizeHint() const {
  if (!hint_.isValid()) {
    const QFontMetricsF fm(VtoType::caption());
    // The dot and its gap count only when the dot is shown; the pulse ring gets no extra room, so
    // toggling the pulse leaves the size alone.
    const double lead = dot_ ? Tokens::Size::dot + dotGap : 0;
    hint_ = QSize(int(std::ceil(2 * padX + lead + fm.horizontalAdvance(text_))),
                  int(std::ceil(fm.height() + 2 * padY)));
  }
  return hint_;
}

// Leaves room for the padding and the dot but none for the text, so in a tight row the label gives
// way first.
QSize VtoBadge::minimumSizeHint() const {
  const QSize hint = sizeHint();
  const double lead = dot_ ? Tokens::Size::dot + dotGap : 0;
  return QSize(int(std::ceil(2 * padX + lead)), hint.height());
}

void VtoBadge::paintEvent(QPaintEvent *) {
  const BadgeColors colors = Palette::badge(tone_);
  const QColor background = resolved(colors.background, this);
  const QColor foreground = resolved(colors.foreground, this);
  const QRectF bounds = rect();

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, bounds, radius, background);

  double x = padX;
  if (dot_) {
    const QPointF centre(x + Tokens::Size::dot / 2, bounds.center().y());
    // The ring goes down before the dot so that the dot stays on top. It is painted in the badge's
    // own widget, so whatever passes the badge's edge is clipped.
    if (isPulsing()) {
      ControlPaint::pulseRing(painter, centre, Tokens::Size::dot, foreground,
                              FrameClock::shared().now());
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(foreground);
    painter.drawEllipse(centre, Tokens::Size::dot / 2, Tokens::Size::dot / 2);
    // With a 6-pixel dot, the dot's centre is at padX + 3 and the label starts at padX + 6 +
    // dotGap.
    x += Tokens::Size::dot + dotGap;
  }

  painter.setFont(VtoType::caption());
  painter.setPen(foreground);
  const QRectF textRect(x, 0, bounds.width() - x - padX, bounds.height());
  label_.draw(painter, textRect, text_, VtoType::caption(), Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace vto
