/*
 * Draws and measures a checkable row made of a box, a label and an optional hint. The checked
 * state of the underlying button is the value, and `check_` is the fading amount that follows it.
 * Drawing goes through a static method that needs no widget, so painted rows can share it.
 * `sizeHint` and `paintLook` add up the same fonts and gaps and must change together, or text will
 * be cut at its natural size.
 */
#include "design/controls/VtoCheckbox.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double boxSide = Tokens::Size::iconSm;
constexpr double boxRadius = Tokens::Radius::rxs;
constexpr double boxGap = Tokens::Space::s2;
constexpr double checkSize = Tokens::Size::iconXs;
constexpr double checkStroke = 2.5;
constexpr double offFillOpacity = 0.025;

} // namespace

// `check_` starts at its end value and the signal is connected after `setChecked`, so a box
// created on appears checked at once, without a fade.
VtoCheckbox::VtoCheckbox(const QString &label, std::optional<QString> hint, bool isOn,
                         bool disabled, QWidget *parent)
    : VtoControl(parent), label_(label), hint_(std::move(hint)), check_(isOn ? 1 : 0) {
  check_.setOwner(this);
  setCheckable(true);
  setChecked(isOn);
  setEnabled(!disabled);
  setAccessibleName(label_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // `toggled` comes from user flips and from `setOn`, so both fade. The duration is not passed
  // through `Motion::resolved`, so it ignores the reduce motion setting.
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    check_.animateTo(on ? 1 : 0, Motion::standard);
    update();
  });
}

// Changes from here emit `toggled` but not `clicked`, which is how callers tell them from the
// user's flips.
void VtoCheckbox::setOn(bool on) {
  setChecked(on);
}

QRectF VtoCheckbox::boxRect() const {
  return QRectF(0, (height() - boxSide) / 2, boxSide, boxSide);
}

// Fractional text widths are rounded up so that a label given its hinted width is not elided.
// Without a hint, neither its text nor its gap is counted.
QSize VtoCheckbox::sizeHint() const {
  double width = boxSide + boxGap + QFontMetricsF(VtoType::body()).horizontalAdvance(label_);
  if (hint_) {
    width += boxGap + QFontMetricsF(VtoType::small()).horizontalAdvance(*hint_);
  }
  const double height = std::max(boxSide, QFontMetricsF(VtoType::body()).height());
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize VtoCheckbox::minimumSizeHint() const {
  return QSize(int(boxSide), sizeHint().height());
}

void VtoCheckbox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paintLook(painter, QRectF(rect()), label_, hint_, check_.value(), acceptsInput(),
            schemeFor(this));
}

void VtoCheckbox::paintLook(QPainter &painter, const QRectF &rect, const QString &label,
                            const std::optional<QString> &hint, double on, bool enabled,
                            ColorScheme scheme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(painter.opacity() * (enabled ? 1.0 : 0.5));

  const QRectF square(rect.left(), rect.top() + (rect.height() - boxSide) / 2, boxSide, boxSide);
  const QColor offFill = Palette::textPrimary.withOpacity(offFillOpacity).resolved(scheme);
  // One amount drives the whole crossfade: at 0.25 the fill is a quarter of the way to the action
  // colour, the border keeps 0.75 of its alpha and the check mark has 0.25 opacity.
  ControlPaint::fill(painter, square, boxRadius,
                     ControlPaint::mix(offFill, Palette::action.resolved(scheme), on));
  ControlPaint::strokeInside(
      painter, square, boxRadius,
      ControlPaint::withAlpha(Palette::borderStrong.resolved(scheme), 1 - on));
  if (on > 0) {
    QRectF check(0, 0, checkSize, checkSize);
    check.moveCenter(square.center());
    painter.save();
    painter.setOpacity(painter.opacity() * on);
    ControlPaint::icon(painter, check, QStringLiteral("check"),
                       Palette::textOnBrand.resolved(scheme), checkStroke);
    painter.restore();
  }

  double x = rect.left() + boxSide + boxGap;
  const QFontMetricsF bodyMetrics(VtoType::body());
  // The label takes its room first and the hint gets what remains. In a row too narrow for any
  // text this goes negative, so the drawing clamps it to 0; adding it to `x` below then lands on
  // the right edge, and the hint's room clamps to 0 too.
  const double labelWidth = std::min(bodyMetrics.horizontalAdvance(label), rect.right() - x);
  painter.setFont(VtoType::body());
  painter.setPen(Palette::textPrimary.resolved(scheme));
  painter.drawText(QRectF(x, rect.top(), std::max(0.0, labelWidth) + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   bodyMetrics.elidedText(label, Qt::ElideRight, std::max(0.0, labelWidth)));
  if (hint) {
    x += labelWidth + boxGap;
    const double room = std::max(0.0, rect.right() - x);
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QRectF(x, rect.top(), room, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(VtoType::small()).elidedText(*hint, Qt::ElideRight, room));
  }
  painter.restore();
}

} // namespace vto
