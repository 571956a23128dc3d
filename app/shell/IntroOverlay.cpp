/*
 * Paints the boot intro as three layers, backdrop, progress bar with caption, and mark, each at an
 * opacity read from the intro on every paint. The intro is held weakly, so showing and painting do
 * nothing once it is gone. The bar and the backdrop's refresh run on the shared frame clock, while
 * the mark follows the intro's own elapsed time. The backdrop is kept as an image between paints,
 * since composing it is the costly part.
 */
#include "shell/IntroOverlay.h"

#include "core/BootIntro.h"
#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/AuthLight.h"
#include "shell/IntroMark.h"

#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr QRgb segmentColor = 0xFF0087F7;
constexpr QRgb captionColor = 0xFF8B8B93;
constexpr double trackOpacity = 0.35;
// One sweep of the bar's segment, the segment's share of the bar, and its curve.
constexpr double sweepSeconds = 1.4;
// The factor 3.5 in segmentX() is 1 / 0.4 + 1 and has to change together with this share.
constexpr double segmentShare = 0.4;
constexpr Curve sweepCurve{0.2, 0, 0, 1};
// The backdrop's light moves at most 30 times a second, like the backdrop's own.
constexpr double lightFrame = 1.0 / 30;

} // namespace

BootIntro *IntroOverlay::intro() const {
  return intro_;
}

IntroOverlay::IntroOverlay(BootIntro *intro, QWidget *parent) : QWidget(parent), intro_(intro) {
  // Qt must not fill the area first, or the window beneath could not show through as the layers
  // fade.
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  setAccessibleName(intro != nullptr ? intro->caption() : QString());
  subscription_ = FrameClock::shared().subscribe(this);
}

IntroOverlay::~IntroOverlay() = default;

// The segment travels from just outside the left end to just outside the right one. For a width of
// 160 it is 64 wide and goes from -64 to 3.5 * 64 - 64 = 160, so the jump back to the start is not
// seen.
double IntroOverlay::segmentX(double seconds, double width) {
  const double p = std::fmod(seconds / sweepSeconds, 1.0);
  const double sw = segmentShare * width;
  // fmod keeps the sign of its input, so a negative time is moved up into 0...1.
  return bezierEase(p < 0 ? p + 1 : p, sweepCurve.x1, sweepCurve.y1, sweepCurve.x2, sweepCurve.y2) *
             3.5 * sw -
         sw;
}

// Measured up from the bottom edge: in an overlay of 800 by 600 the caption is at (24, 544), 752
// by 16, and the bar above it at (320, 534). In an overlay narrower than the two insets the width
// stops at zero.
QRectF IntroOverlay::captionRect(QSizeF size) {
  return QRectF(captionInset, size.height() - captionBottom - captionHeight,
                std::max(0.0, size.width() - 2 * captionInset), captionHeight);
}

QRectF IntroOverlay::barRect(QSizeF size) {
  const QRectF caption = captionRect(size);
  return QRectF((size.width() - barSize.width()) / 2, caption.top() - barGap - barSize.height(),
                barSize.width(), barSize.height());
}

void IntroOverlay::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (intro_) {
    intro_->appear();
  }
}

void IntroOverlay::paintBackdrop(QPainter &painter, bool light) {
  const double now = FrameClock::shared().now();
  const qreal ratio = devicePixelRatioF();
  // The kept image is reusable only at the same size, pixel ratio and scheme; any difference
  // forces a new composition, whatever the time since the last one.
  const bool stale = backdrop_.isNull() || backdrop_.size() != size() * ratio ||
                     backdrop_.devicePixelRatio() != ratio || backdropLight_ != light;
  if (stale || !backdropMadeAt_ || now - *backdropMadeAt_ >= lightFrame) {
    // The light's pose comes from the wall clock, so it does not depend on when the overlay
    // appeared. The frame clock only limits how often it is redrawn.
    const double wall = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double b = AuthLight::breathing(wall);
    // A new pose is drawn over the last one's memory: a frame of the window's size each 30th of
    // a second would otherwise be a new block of megabytes.
    if (stale) {
      backdrop_ = AuthBackdrop::composeFrame(size(), ratio, light, b);
    } else {
      AuthBackdrop::paintFrame(backdrop_, light, b);
    }
    backdropMadeAt_ = now;
    backdropLight_ = light;
  }
  painter.drawImage(QPointF(0, 0), backdrop_);
}

void IntroOverlay::paintChrome(QPainter &painter) {
  const QRectF bar = barRect(size());
  painter.save();
  // The segment lies partly or wholly outside the bar at the ends of its sweep, so it is clipped
  // to it.
  painter.setClipRect(bar);
  QColor track(captionColor);
  track.setAlphaF(float(trackOpacity));
  painter.fillRect(bar, track);
  const double x = segmentX(FrameClock::shared().now(), bar.width());
  painter.fillRect(QRectF(bar.left() + x, bar.top(), segmentShare * bar.width(), bar.height()),
                   QColor(segmentColor));
  // The clip has to go before the caption is drawn, since that lies below the bar.
  painter.restore();

  QFont font = VtoType::inter(11, QFont::DemiBold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.88);
  painter.setFont(font);
  painter.setPen(QColor(captionColor));
  const QRectF caption = captionRect(size());
  // The text is shortened after the change to upper case and with the spaced font already set, so
  // the measured width is that of the drawn text.
  const QString text = painter.fontMetrics().elidedText(intro_->caption().toUpper(), Qt::ElideRight,
                                                        int(caption.width()));
  painter.drawText(caption, Qt::AlignCenter, text);
}

void IntroOverlay::paintEvent(QPaintEvent *) {
  if (!intro_) {
    return;
  }
  // While the backdrop covers everything, what lies beneath need not be painted; once it
  // fades, all of it is painted afresh.
  const bool opaque = intro_->backdrop() >= 1;
  // The attribute is touched only when the state changes, so the parent is asked to repaint once
  // as the fade begins, not on every frame.
  if (opaque != testAttribute(Qt::WA_OpaquePaintEvent)) {
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    if (!opaque && parentWidget() != nullptr) {
      parentWidget()->update();
    }
  }
  QPainter painter(this);
  const bool light = schemeFor(this) == ColorScheme::light;
  if (const double backdrop = intro_->backdrop(); backdrop > 0) {
    painter.setOpacity(backdrop);
    paintBackdrop(painter, light);
  }
  if (const double chrome = intro_->chrome(); chrome > 0) {
    painter.setOpacity(chrome);
    paintChrome(painter);
  }
  // After landing the opacity is forced to zero, whatever mark() still reports.
  const double mark = intro_->landed() ? 0 : intro_->mark();
  if (mark > 0) {
    painter.setOpacity(mark);
    const IntroMark::Frame frame =
        IntroMark::frame(*intro_, intro_->elapsed(), size(), devicePixelRatioF());
    IntroMark::draw(painter, frame, IntroMark::color(light));
  }
}

// The overlay swallows every click and scroll while it is up.
void IntroOverlay::mousePressEvent(QMouseEvent *event) {
  event->accept();
}

void IntroOverlay::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
}

void IntroOverlay::mouseDoubleClickEvent(QMouseEvent *event) {
  event->accept();
}

// QWidget's own handler would ignore the event, which passes it on to the parent.
void IntroOverlay::wheelEvent(QWheelEvent *event) {
  event->accept();
}

} // namespace vto
