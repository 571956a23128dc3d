/*
 * Draws a lockup's words and mark in step with the app model and sends the mark's place back to
 * it. Model changes come in through follow, which turns the word target into a tween and copies
 * the hidden flag; paint reads both. Geometry changes come in through an event filter on the logo
 * and its ancestors, and end in report. The drawn mark and the reported place both go through
 * iconBox, so they agree.
 */
#include "shell/LandingLogo.h"

#include "overlays/widgets/AuthLight.h"
#include "shell/RootView.h"

#include "overlays/images/VantoroMarkShape.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace vto {

namespace {

// The words come in 0.48 s after the flight starts, over 0.82 s.
constexpr double wordsDelay = 0.48;
constexpr double wordsDuration = 0.82;
// The lockup's mark box in its own units, for a scale of 1.
constexpr double markLeft = -6.6;
constexpr double markTop = -11.2;
constexpr double markSide = 49.49;
// How far the words slide and how much they blur at 0.
constexpr double wordsSlide = 10;
constexpr double wordsBlur = 3;

} // namespace

// ---- LogoWordsIn -----------------------------------------------------------------

double LogoWordsIn::maskAt(double x, const QRectF &frame, double p) {
  // A gradient 2.5 widths wide from the leading edge, opaque to 40 %, clear from 60 %, slid
  // left by 1.5 widths at 0.
  const double w = frame.width();
  // With a frame from 0 to 100, p = 0 gives start -150, opaqueTo -50 and clearFrom 0, so the whole
  // frame is clear. At p = 0.5 they are -75, 25 and 75, and x = 50 gets 0.5. At p = 1 opaqueTo
  // reaches 100, the trailing edge.
  const double start = frame.left() - 1.5 * w * (1 - p);
  const double opaqueTo = start + 0.4 * 2.5 * w;
  const double clearFrom = start + 0.6 * 2.5 * w;
  if (x <= opaqueTo) {
    return 1;
  }
  if (x >= clearFrom) {
    return 0;
  }
  return (clearFrom - x) / (clearFrom - opaqueTo);
}

void LogoWordsIn::paint(QPainter &painter, const QRectF &frame, double p,
                        const std::function<void(QPainter &)> &content) {
  if (p >= 1) {
    content(painter);
    return;
  }
  p = std::max(0.0, p);
  const double blur = wordsBlur * (1 - p);
  // Room for the blur to spread beyond the frame: 11 points on each side at p = 0, where the blur
  // is 3.
  const double margin = 3 * blur + 2;
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const QRectF area = frame.adjusted(-margin, -margin, margin, margin);
  QImage layer((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) {
    return;
  }
  layer.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the blur works on the image. DestinationIn
    // multiplies the alpha of what content drew by the mask's, whose stops match maskAt.
    QPainter layerPainter(&layer);
    layerPainter.scale(ratio, ratio);
    layerPainter.translate(-area.topLeft());
    content(layerPainter);
    const double w = frame.width();
    const double start = frame.left() - 1.5 * w * (1 - p);
    QLinearGradient mask(QPointF(start, 0), QPointF(start + 2.5 * w, 0));
    mask.setColorAt(0.4, Qt::black);
    mask.setColorAt(0.6, Qt::transparent);
    layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    layerPainter.fillRect(area, mask);
  }
  if (blur > 0.02) {
    AuthLight::blur(layer, blur * ratio);
  }
  painter.save();
  painter.setOpacity(painter.opacity() * (0.4 + 0.6 * p));
  painter.drawImage(QRectF(area.topLeft() + QPointF(-wordsSlide * (1 - p), 0), area.size()), layer);
  painter.restore();
}

// ---- LandingLogo -----------------------------------------------------------------

LandingLogo::LandingLogo(QWidget *logo, AppModel *model, AppModel::Phase on, QRectF frame,
                         double scale, QColor color,
                         std::function<void(QPainter &, const QRectF &)> paintLockup)
    : QObject(logo), logo_(logo), model_(model), on_(on), frame_(frame), scale_(scale),
      color_(color), paintLockup_(std::move(paintLockup)) {
  words_.setOwner(logo);
  if (model_) {
    wordsTarget_ = model_->logoWords();
    hidden_ = model_->logoHidden();
    connect(model_, &AppModel::changed, this, &LandingLogo::follow);
  }
  // Words already in at creation show without a wipe, and so do those without a model, as the
  // target defaults to 1.
  if (wordsTarget_ >= 1) {
    words_.finish();
  }
  watchAncestors();
  report();
}

LandingLogo::~LandingLogo() = default;

QRectF LandingLogo::iconBox(const QRectF &frame, double scale) {
  return QRectF(frame.left() + markLeft * scale, frame.top() + markTop * scale, markSide * scale,
                markSide * scale);
}

double LandingLogo::words() const {
  return words_.value();
}

QRectF LandingLogo::reportedBox() const {
  if (!logo_) {
    return {};
  }
  return iconBox(RootView::mapToRoot(logo_, frame_), scale_);
}

void LandingLogo::follow() {
  if (!model_ || !logo_) {
    return;
  }
  const double target = model_->logoWords();
  // Only a new target touches the tween: a change signal that brings the same one must not restart
  // a wipe under way.
  if (target != wordsTarget_) {
    wordsTarget_ = target;
    if (target <= 0) {
      words_.reset();
    } else if (model_->intro() != nullptr) {
      // The landing: the words follow the mark in.
      words_.start(Motion::emphasized(wordsDuration), wordsDelay);
    } else {
      words_.finish();
    }
  }
  hidden_ = model_->logoHidden();
  logo_->update();
  // A logo that stays across a change of phase tells its place again.
  report();
}

void LandingLogo::watchAncestors() {
  for (QWidget *w = logo_; w != nullptr; w = w->parentWidget()) {
    // A move event tells of a place within the parent only, so a filter on the logo alone would
    // miss a moved ancestor.
    w->installEventFilter(this);
    watched_ << w;
    if (w->objectName() == QLatin1String(RootView::coordinateSpace)) {
      break;
    }
  }
}

bool LandingLogo::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
    report();
    break;
  case QEvent::ParentChange:
    for (const QPointer<QWidget> &w : std::as_const(watched_)) {
      if (w) {
        w->removeEventFilter(this);
      }
    }
    watched_.clear();
    watchAncestors();
    report();
    break;
  default:
    break;
  }
  return false;
}

void LandingLogo::report() {
  // A logo that is hidden or not yet under a root view reports nothing; a later Show or
  // ParentChange event tries again.
  if (!model_ || !logo_ || !logo_->isVisible() || RootView::rootOf(logo_) == nullptr) {
    return;
  }
  model_->reportLogoIconBox(reportedBox(), on_);
}

void LandingLogo::paint(QPainter &painter) const {
  // Only the words: the lockup's own leading part, its mark, never shows.
  const QRectF words(frame_.left() + markShare * frame_.width(), frame_.top() - frame_.height(),
                     (1 - markShare) * frame_.width(), 3 * frame_.height());
  LogoWordsIn::paint(painter, frame_, words_.value(), [&](QPainter &p) {
    p.save();
    // The mask spans the whole frame, but the clip lets only the words through: in a 200-point
    // lockup they start 49.08 points in.
    p.setClipRect(words, Qt::IntersectClip);
    paintLockup_(p, frame_);
    p.restore();
  });
  if (!hidden_) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(VantoroMarkShape::path(iconBox(frame_, scale_)), color_);
    painter.restore();
  }
}

} // namespace vto
