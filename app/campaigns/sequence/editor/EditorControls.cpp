/*
 * Draws and sizes the small controls of the email editor: round glass icon buttons, variant
 * letters, dashed squares, the thread pill and the wait capsule. Sizes are fixed from sizeHint(),
 * so a setter whose text changes the width has to fix the size again. Setters store state and ask
 * for a repaint; paintEvent() then works out the look from that state, the hover and enabled
 * state, and the colour scheme of that moment. The controls hold no draft data: the clickable ones
 * report a click, and their owner must push the resulting state back in.
 */
#include "campaigns/sequence/editor/EditorControls.h"

#include "campaigns/sequence/GlassPane.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/LoadingRing.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vto {

namespace {

constexpr double editorStroke = 2;
constexpr double disabledOpacity = 0.4;
constexpr double letterSide = 30;
constexpr double letterRadius = 10;
constexpr double letterFontSize = 13;
constexpr double letterGlyph = 14;
constexpr double dashLength = 3;
constexpr double threadFontSize = 12;
constexpr double threadGlyph = 12;
constexpr double threadGap = 4;
// Shared with WaitCapsule, as is threadPadY, so a change here resizes both pills and keeps their
// heights in step.
constexpr double threadPadX = 10;
constexpr double threadPadY = 4;
constexpr double pillFontSize = 12;
constexpr double pillGlyph = 12;
constexpr double pillGap = 6;
constexpr double traySide = 32;
constexpr double trayGlyph = 14;
constexpr double spinnerSize = 14;
// White over the glass: the circles and the squares and pills.
constexpr double circleWhiteLight = 0.88;
// The fill is white in both schemes and only its opacity differs: 0.045 is an alpha of about 11
// out of 255, against about 224 for the light value.
constexpr double circleWhiteDark = 0.045;
constexpr double squareWhiteLight = 0.55;
constexpr double squareWhiteDark = 0.025;

QColor whiteAt(ColorScheme scheme, double light, double dark) {
  return QColor::fromRgbF(1, 1, 1, float(scheme == ColorScheme::dark ? dark : light));
}

GlassColors glassOf(ColorScheme scheme) {
  return GlassColors{scheme == ColorScheme::dark};
}

} // namespace

// Works on a painter that belongs to the caller, so save() and restore() keep the pen, brush and
// render hint from leaking out, while an opacity set beforehand, as for a disabled GlassCircle,
// still applies. The circle is centred in the frame, which may be larger than the face.
void GlassCircleFace::paint(QPainter &painter, const QRectF &frame, ColorScheme scheme) const {
  const GlassColors glass = glassOf(scheme);
  const QRectF circle(frame.center().x() - size / 2, frame.center().y() - size / 2, size, size);
  // Active wins over hover, so a pressed-in circle keeps its border while the pointer passes over
  // it.
  const GlassColors::State state = active  ? GlassColors::State::on
                                   : hover ? GlassColors::State::hover
                                           : GlassColors::State::rest;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(whiteAt(scheme, circleWhiteLight, circleWhiteDark));
  painter.setPen(QPen(glass.border(state), 1));
  // A 1 px pen is centred on its path and reaches half a pixel to each side. The inset of 0.5
  // keeps the whole stroke inside the circle's bounds, so the widget's edge does not cut it off.
  painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
  if (!spinning) {
    Icon(icon, iconSize, editorStroke)
        .paint(painter, circle,
               (active || hover ? Palette::textPrimary : Palette::textMuted).resolved(scheme));
  }
  painter.restore();
}

GlassCircle::GlassCircle(const QString &icon, double size, double iconSize, const QString &tip,
                         QWidget *parent)
    : VtoControl(parent), face_{icon, size, iconSize} {
  // sizeHint() reads face_.size, so face_ has to be filled in the initialiser list before this
  // call.
  setFixedSize(sizeHint());
  // Without a focus policy a click leaves the keyboard focus where it was, so a text field being
  // edited keeps its caret.
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(tip);
  vtoTooltip(this, tip, TooltipPlacement::top);
  applyPointer(this, VtoCursor::link);
}

void GlassCircle::setActive(bool active) {
  face_.active = active;
  update();
}

// The state is held twice, in spinning_ for the opacity rule in paintEvent() and in face_ for
// leaving out the icon, and both must change together. The ring is made on the first spin, owned
// by this widget as its parent, and afterwards just shown or hidden.
void GlassCircle::setSpinning(bool spinning) {
  if (spinning_ == spinning) {
    return;
  }
  spinning_ = spinning;
  face_.spinning = spinning;
  if (spinning && ring_ == nullptr) {
    ring_ = new LoadingRing(spinnerSize, Palette::textMuted, this);
    // Centring once is enough because the circle has a fixed size: a ring 14 px wide in a circle
    // of 24 px lands at x = 5.
    ring_->move((width() - ring_->sizeHint().width()) / 2,
                (height() - ring_->sizeHint().height()) / 2);
  }
  if (ring_ != nullptr) {
    ring_->setVisible(spinning);
  }
  update();
}

QSize GlassCircle::sizeHint() const {
  const int side = int(std::ceil(face_.size));
  return {side, side};
}

// Limits clicks to the round shape, since the widget itself is a square. With a size of 24 the
// radius is 12: the point (4, 4) lies about 11.3 from the centre and counts, the corner (0, 0)
// lies about 17 away and does not.
bool GlassCircle::hitButton(const QPoint &pos) const {
  const QPointF offset = QPointF(pos) - QRectF(rect()).center();
  return std::hypot(offset.x(), offset.y()) <= face_.size / 2;
}

void GlassCircle::controlStateChanged() {
  update();
}

void GlassCircle::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  if (!enabled && !spinning_) {
    painter.setOpacity(disabledOpacity);
  }
  // Hover is filled into a copy at paint time, so face_ holds just what the setters gave it and no
  // stale hover can remain after the control is disabled.
  GlassCircleFace face = face_;
  face.hover = enabled && isHovered();
  face.paint(painter, QRectF(rect()), schemeFor(this));
}

LetterButton::LetterButton(const QString &letter, QWidget *parent)
    : VtoControl(parent), letter_(letter) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Variant ") + letter);
  applyPointer(this, VtoCursor::link);
}

void LetterButton::setOn(bool on) {
  on_ = on;
  update();
}

void LetterButton::setOff(bool off) {
  off_ = off;
  update();
}

QSize LetterButton::sizeHint() const {
  return {int(letterSide), int(letterSide)};
}

void LetterButton::controlStateChanged() {
  update();
}

void LetterButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The opacity covers fill, border and letter alike, and is independent of on_: a switched-off
  // variant that is on show appears as a brand fill at half strength.
  if (off_) {
    painter.setOpacity(0.5);
  }
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass = glassOf(scheme);
  const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (on_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brand.resolved(scheme));
  } else {
    painter.setPen(
        QPen(isHovered() ? glass.border(GlassColors::State::hover) : glass.hairline(), 1));
    painter.setBrush(whiteAt(scheme, squareWhiteLight, squareWhiteDark));
  }
  painter.drawRoundedRect(square, letterRadius, letterRadius);
  painter.setFont(VtoType::inter(letterFontSize, QFont::DemiBold));
  painter.setPen(on_ ? QColor(Qt::white) : Palette::textMuted.resolved(scheme));
  painter.drawText(QRectF(rect()), Qt::AlignCenter, letter_);
}

LetterAdd::LetterAdd(const QString &icon, const QString &tip, QWidget *parent)
    : VtoControl(parent), icon_(icon) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::NoFocus);
  setTip(tip);
  applyPointer(this, VtoCursor::link);
}

// The accessible name doubles as the record of the last tip. The editor calls this on each render,
// and the comparison spares it from attaching the same tooltip again.
void LetterAdd::setTip(const QString &tip) {
  if (accessibleName() != tip) {
    setAccessibleName(tip);
    vtoTooltip(this, tip, TooltipPlacement::bottom);
  }
}

QSize LetterAdd::sizeHint() const {
  return {int(letterSide), int(letterSide)};
}

void LetterAdd::controlStateChanged() {
  update();
}

void LetterAdd::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass = glassOf(scheme);
  const bool hot = isHovered();
  QPen ring(hot ? glass.border(GlassColors::State::hover) : glass.hairline(), 1);
  // Qt measures dash patterns in pen widths, so with this pen of width 1 the dashes and the gaps
  // are 3 px each. A wider pen would stretch both.
  ring.setDashPattern({dashLength, dashLength});
  painter.setPen(ring);
  painter.setBrush(whiteAt(scheme, squareWhiteLight, squareWhiteDark));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), letterRadius,
                          letterRadius);
  Icon(icon_, letterGlyph, editorStroke)
      .paint(painter, QRectF(rect()),
             (hot ? Palette::textPrimary : Palette::textMuted).resolved(scheme));
}

ThreadToggle::ThreadToggle(QWidget *parent) : VtoControl(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Goes through the setter although on_ is already false, because the setter also supplies the
  // name, tooltip, size and cursor. A check for an unchanged value in setOn() would leave a new
  // toggle without them.
  setOn(false);
}

QString ThreadToggle::words() const {
  return on_ ? QStringLiteral("Same thread") : QStringLiteral("New thread");
}

// on_ has to be stored first, since words() and, through it, sizeHint() read it. The two labels
// differ in width, so the size is fixed anew at each switch.
void ThreadToggle::setOn(bool on) {
  on_ = on;
  setAccessibleName(words());
  vtoTooltip(this,
             on ? QStringLiteral("Replies in the same thread. Click for a new thread.")
                : QStringLiteral("Starts a new thread. Click for the same thread."),
             TooltipPlacement::bottom);
  setFixedSize(sizeHint());
  controlStateChanged();
}

// Adds up the same parts that paintEvent() lays out from the left: padding, glyph, gap, words,
// padding. With words 70.3 px wide that is 20 + 12 + 4 + 70.3 = 106.3, rounded up to 107 so that
// the last letter is not clipped.
QSize ThreadToggle::sizeHint() const {
  const QFontMetricsF metrics(VtoType::inter(threadFontSize, QFont::Normal));
  return {
      int(std::ceil(threadPadX * 2 + threadGlyph + threadGap + metrics.horizontalAdvance(words()))),
      int(std::ceil(metrics.height() + threadPadY * 2))};
}

void ThreadToggle::controlStateChanged() {
  applyPointer(this, isEnabled() ? VtoCursor::link : VtoCursor::arrow);
  update();
}

void ThreadToggle::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass = glassOf(scheme);
  const bool hot = isHovered() && isEnabled();
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(hot ? glass.border(GlassColors::State::hover) : glass.hairline(), 1));
  painter.setBrush(whiteAt(scheme, squareWhiteLight, squareWhiteDark));
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  const QColor ink = (on_ || hot ? Palette::textPrimary : Palette::textMuted).resolved(scheme);
  const double middle = height() / 2.0;
  Icon(QString(Icons::cornerDownRight), threadGlyph, editorStroke)
      .paint(painter, QRectF(threadPadX, middle - threadGlyph / 2, threadGlyph, threadGlyph), ink);
  const QFont font = VtoType::inter(threadFontSize, QFont::Normal);
  painter.setFont(font);
  painter.setPen(ink);
  const QFontMetricsF metrics(font);
  // drawText() at a point takes the baseline, not the top, hence the ascent. In a pill 24 px high
  // with a line height of 16 and an ascent of 12, the baseline is 12 - 8 + 12 = 16.
  painter.drawText(QPointF(threadPadX + threadGlyph + threadGap,
                           middle - metrics.height() / 2 + metrics.ascent()),
                   words());
}

WaitCapsule::WaitCapsule(QWidget *parent) : QWidget(parent) {
  // The capsule just displays, so mouse events pass through to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The size depends on the text, so it is fixed again with each new text before the repaint. An
// unchanged text returns early, which matters because the editor sets it on every render and
// header fit.
void WaitCapsule::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text);
    setFixedSize(sizeHint());
    update();
  }
}

QSize WaitCapsule::sizeHint() const {
  const QFont font = VtoType::inter(pillFontSize, QFont::Normal);
  const QFontMetricsF metrics(font);
  // The width comes from TabularText, the same helper that draws the text. Plain font metrics
  // could give another width for the digits and leave the text off balance in the pill.
  return {int(std::ceil(threadPadX * 2 + pillGlyph + pillGap + TabularText::width(font, text_))),
          int(std::ceil(metrics.height() + threadPadY * 2))};
}

void WaitCapsule::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(glassOf(scheme).hairline(), 1));
  painter.setBrush(whiteAt(scheme, squareWhiteLight, squareWhiteDark));
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  const double middle = height() / 2.0;
  Icon(QString(Icons::clock), pillGlyph, editorStroke)
      .paint(painter, QRectF(threadPadX, middle - pillGlyph / 2, pillGlyph, pillGlyph),
             Palette::textMuted.resolved(scheme));
  const QFont font = VtoType::inter(pillFontSize, QFont::Normal);
  const QFontMetricsF metrics(font);
  painter.setPen(Palette::textPrimary.resolved(scheme));
  TabularText::draw(
      painter,
      QPointF(threadPadX + pillGlyph + pillGap, middle - metrics.height() / 2 + metrics.ascent()),
      font, text_);
}

TrayItem::TrayItem(const QString &icon, const QString &label, QWidget *parent)
    : VtoControl(parent), icon_(icon) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(label);
  vtoTooltip(this, label, TooltipPlacement::top);
  applyPointer(this, VtoCursor::link);
}

QSize TrayItem::sizeHint() const {
  return {int(traySide), int(traySide)};
}

// As in GlassCircle, the corners of the square widget do not count: a click must fall within 16 px
// of the centre.
bool TrayItem::hitButton(const QPoint &pos) const {
  const QPointF offset = QPointF(pos) - QRectF(rect()).center();
  return std::hypot(offset.x(), offset.y()) <= traySide / 2;
}

void TrayItem::controlStateChanged() {
  update();
}

void TrayItem::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass = glassOf(scheme);
  const bool hot = isHovered();
  painter.setPen(QPen(hot ? glass.border(GlassColors::State::hover) : glass.hairline(), 1));
  painter.setBrush(whiteAt(scheme, circleWhiteLight, circleWhiteDark));
  painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  Icon(icon_, trayGlyph, editorStroke)
      .paint(painter, QRectF(rect()),
             (hot ? Palette::textPrimary : Palette::textSecondary).resolved(scheme));
}

} // namespace vto
