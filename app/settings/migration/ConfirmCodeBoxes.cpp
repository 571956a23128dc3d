/*
 * Draws a row of code boxes and swings it sideways on a damped spring. The digits and border
 * colours are not stored here: paintEvent asks the step for them, so the step has to request a
 * repaint when they change. shiftTo records where a swing starts and subscribes to the frame
 * clock, offset computes the position from the time passed, and the first paint after the swing
 * has settled drops the subscription.
 */
#include "settings/migration/ConfirmCodeBoxes.h"

#include "settings/migration/ConfirmStep.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double codeBoxWidth = 44;
constexpr double codeBoxHeight = 52;
constexpr double codeBoxGap = 8;
constexpr double codeBoxRadius = 8;
constexpr double codeBoxFill = 0.03;
constexpr double codeBoxDigitSize = 20;
// The shake's spring: response 0.12 s, damping fraction 0.3.
constexpr double codeBoxSpringResponse = 0.12;
constexpr double codeBoxSpringDamping = 0.3;
// Seconds after which a swing counts as over. By then the decay is exp(-0.3 * 52.36 * 0.6), about
// 0.00008, so a swing of 6 pixels is less than a thousandth of a pixel from its target.
constexpr double codeBoxSpringSettled = 0.6;

} // namespace

ConfirmCodeBoxes::ConfirmCodeBoxes(ConfirmStep *step) : QWidget(step), step_(step) {
  // Six boxes and the five gaps between them: 6 * 44 + 5 * 8 = 304 wide, 52 high. The 6 has to
  // agree with ConfirmStep::codeLength, which paintEvent loops over.
  setFixedSize(int(6 * codeBoxWidth + 5 * codeBoxGap), int(codeBoxHeight));
}

void ConfirmCodeBoxes::shiftTo(double target) {
  // Read before target_ changes, because offset depends on it. A swing interrupted halfway then
  // goes on from where the boxes stand instead of jumping.
  const double from = offset();
  target_ = target;
  if (ThemeEnvironment::shared().reduceMotion()) {
    from_ = target;
    // Without a subscription offset returns target_ directly, so the boxes are at their place in
    // the next paint.
    frames_.reset();
    update();
    return;
  }
  from_ = from;
  startedAt_ = FrameClock::shared().now();
  // A running subscription is kept; the new startedAt_ is enough to restart the swing.
  if (!frames_.isActive()) {
    frames_ = FrameClock::shared().subscribe(this);
  }
  update();
}

double ConfirmCodeBoxes::offset() const {
  if (!frames_.isActive()) {
    return target_;
  }
  const double t = FrameClock::shared().now() - startedAt_;
  if (t >= codeBoxSpringSettled) {
    return target_;
  }
  const double omega = 2 * M_PI / codeBoxSpringResponse;
  const double zeta = codeBoxSpringDamping;
  const double damped = omega * std::sqrt(1 - zeta * zeta);
  // The time is held at zero or more, since a negative one would make the decay a growth. At zero
  // the cosine is 1 and the sine 0, so the result is exactly from_.
  const double decay = std::exp(-zeta * omega * std::max(0.0, t));
  return target_ + (from_ - target_) * decay *
                       (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

void ConfirmCodeBoxes::mousePressEvent(QMouseEvent *event) {
  step_->codeEdit()->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

void ConfirmCodeBoxes::paintEvent(QPaintEvent *) {
  // Done before offset is read below, so the last paint of a swing uses the exact target and no
  // further frames are asked for.
  if (frames_.isActive() && FrameClock::shared().now() - startedAt_ >= codeBoxSpringSettled) {
    frames_.reset();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  QFont digitFont = VtoType::mono();
  digitFont.setPixelSize(int(codeBoxDigitSize));
  digitFont.setWeight(QFont::DemiBold);
  painter.setFont(digitFont);
  const double shift = offset();
  // Counted in characters: a numeral beyond 16 bits fills one box, not two halves of two.
  const QList<uint> digits = QStringView(step_->digits()).toUcs4();
  for (int i = 0; i < ConfirmStep::codeLength; ++i) {
    const QRectF box(shift + i * (codeBoxWidth + codeBoxGap), 0, codeBoxWidth, codeBoxHeight);
    QPainterPath path;
    path.addRoundedRect(box, codeBoxRadius, codeBoxRadius);
    painter.fillPath(path, Palette::textPrimary.withOpacity(codeBoxFill).resolved(scheme));
    QPainterPath inner;
    // Half a pixel inward, the one pixel wide border lies within the box instead of straddling its
    // edge, and the smaller radius keeps its corners parallel to the fill's.
    inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), codeBoxRadius - 0.5,
                         codeBoxRadius - 0.5);
    painter.setPen(QPen(step_->boxColor(i).resolved(scheme), 1));
    painter.drawPath(inner);
    if (i < digits.size()) {
      painter.setPen(Palette::textPrimary.resolved(scheme));
      painter.drawText(box, Qt::AlignCenter,
                       QStringView(QChar::fromUcs4(char32_t(digits[i]))).toString());
    }
  }
}

} // namespace vto
