#include "overlays/widgets/AuthBackdrop.h"

#include "overlays/widgets/AuthLight.h"
#include "overlays/widgets/DustView.h"
#include "overlays/widgets/ShellCanvas.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// A change of the breathing value worth a new pose: at the light's steepest slopes it changes
// a pixel by at most four 8-bit levels (two in the light scheme), under the grain's own play
// of nine. Smaller steps are not drawn: every new pose repaints the whole window in software,
// and the light moves so slowly that at the middle of its cycle this gives 8 poses a second,
// and fewer toward its ends; 4 a second over a whole cycle.
constexpr double backdropVisibleStep = 1.0 / 64;

constexpr QRgb backdropLightBase = 0xFFECF1F9;
constexpr QRgb backdropDarkBase = 0xFF161618;

} // namespace

AuthBackdrop::AuthBackdrop(bool dust, bool still, bool light, QWidget *parent)
    : QWidget(parent), still_(still), light_(light) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  if (!still_) {
    lightUse_.emplace();
  }
  if (dust && !still_) {
    dust_ = new DustView(reduceMotion(), this);
    dust_->setCoverage([this] { return glassAreas(); });
  }
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::reduceMotionChanged, this,
          &AuthBackdrop::reconsider);
  connect(&FrameClock::shared(), &FrameClock::frame, this, &AuthBackdrop::onFrame);
  reconsider();
  if (still_) {
    // Rendered while the rest of the window is built, for its first frame.
    ShellCanvas::prepareStillCanvasImage(light_);
  }
}

AuthBackdrop::~AuthBackdrop() = default;

QColor AuthBackdrop::baseColor(bool light) {
  return QColor::fromRgb(light ? backdropLightBase : backdropDarkBase);
}

double AuthBackdrop::lightOpacity(bool light) {
  return light ? 0.55 : 1.0;
}

bool AuthBackdrop::isBreathing() const {
  return !still_ && !reduceMotion();
}

void AuthBackdrop::setWallClock(std::function<double()> seconds) {
  wallClock_ = std::move(seconds);
}

double AuthBackdrop::wallSeconds() const {
  return wallClock_ ? wallClock_() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void AuthBackdrop::reconsider() {
  if (dust_ != nullptr) {
    dust_->setStill(reduceMotion());
  }
  if (isBreathing()) {
    if (!subscription_.isActive()) {
      subscription_ =
          FrameClock::shared().subscribe(this, FrameClock::Repaint::itself, DustView::frameRate);
    }
  } else {
    subscription_.reset();
  }
  update();
}

void AuthBackdrop::placeDust() {
  if (dust_ != nullptr) {
    dust_->setGeometry(rect());
  }
}

void AuthBackdrop::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeDust();
  frame_ = QImage();
  if (!still_ && !frameMadeAt_) {
    // The first frame's light, made while the rest of the window is built and laid out
    // (later sizes are drawn as they come, not each made ahead). Its area as a frame of this
    // size gives it.
    const qreal ratio = devicePixelRatioF();
    AuthLight::prepareLightImage(QSizeF(size() * ratio) / ratio);
  }
}

QImage AuthBackdrop::composeFrame(QSize size, qreal pixelRatio, bool light, double b) {
  QImage frame(size * pixelRatio, QImage::Format_RGB32);
  if (frame.isNull()) {
    return frame;
  }
  frame.setDevicePixelRatio(pixelRatio);
  paintFrame(frame, light, b);
  return frame;
}

void AuthBackdrop::paintFrame(QImage &frame, bool light, double b) {
  AuthLight::paintFrame(frame, baseColor(light), b, lightOpacity(light), !light);
}

void AuthBackdrop::compose(double b) {
  shownBreathing_ = b;
  const qreal ratio = devicePixelRatioF();
  // The frame's memory is reused from one pose to the next.
  if (frame_.size() == size() * ratio && frame_.devicePixelRatio() == ratio) {
    paintFrame(frame_, light_, b);
  } else {
    frame_ = composeFrame(size(), ratio, light_, b);
  }
  frameMadeAt_ = FrameClock::shared().now();
}

// A new pose of the light at most once a dust frame, and on the dust's frames, so that one
// repaint shows both; the dust's other frames keep this pose.
void AuthBackdrop::onFrame() {
  if (!isBreathing() || !isVisible() || frame_.isNull()) {
    return;
  }
  const double now = FrameClock::shared().now();
  if (frameMadeAt_ && DustView::frameOf(now) == DustView::frameOf(*frameMadeAt_)) {
    return;
  }
  const double b = AuthLight::breathing(wallSeconds());
  if (std::abs(b - shownBreathing_) < backdropVisibleStep || nextBreathing_) {
    return;
  }
  // Drawn when painted: a backdrop covered by what stands above it is not painted, and so
  // makes no frame.
  nextBreathing_ = b;
  update();
}

void AuthBackdrop::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (still_) {
    ShellCanvas{light_}.paint(painter, rect());
    return;
  }
  if (frame_.isNull() || frame_.size() != size() * devicePixelRatioF()) {
    // Paused, the light keeps the pose it was last drawn at.
    compose(frameMadeAt_ && !isBreathing() ? shownBreathing_ : AuthLight::breathing(wallSeconds()));
  } else if (nextBreathing_) {
    compose(*nextBreathing_);
  }
  nextBreathing_.reset();
  painter.drawImage(QPointF(0, 0), frame_);
}

void AuthBackdrop::paintBehindGlass(QPainter &painter, const QRectF &target,
                                    const QRectF &rect) const {
  painter.save();
  painter.setClipRect(target, Qt::IntersectClip);
  painter.translate(target.topLeft() - rect.topLeft());
  if (still_ || frame_.isNull()) {
    ShellCanvas{light_}.paint(painter, QRectF(this->rect()));
  } else {
    painter.drawImage(QPointF(0, 0), frame_);
  }
  painter.restore();
}

bool AuthBackdrop::paintGlassBackdrop(QPainter &painter, const QRectF &shape, double radius,
                                      QWidget *widget) {
  // The nearest backdrop stacked beneath the widget or one of its ancestors.
  for (QWidget *branch = widget; branch != nullptr && branch->parentWidget() != nullptr;
       branch = branch->parentWidget()) {
    QWidget *parent = branch->parentWidget();
    const QObjectList &siblings = parent->children();
    const qsizetype index = siblings.indexOf(branch);
    for (qsizetype i = index - 1; i >= 0; --i) {
      auto *backdrop = qobject_cast<AuthBackdrop *>(siblings.at(i));
      if (backdrop == nullptr || !backdrop->isVisible()) {
        continue;
      }
      QWidget *window = widget->window();
      const QPointF origin = backdrop->mapFrom(window, widget->mapTo(window, shape.topLeft()));
      backdrop->paintBehindGlass(painter, shape, QRectF(origin, shape.size()));
      backdrop->noteGlass(widget, shape, radius);
      return true;
    }
  }
  return false;
}

void AuthBackdrop::noteGlass(QWidget *widget, const QRectF &shape, double radius) {
  std::erase_if(glass_,
                [widget](const Glass &glass) { return !glass.widget || glass.widget == widget; });
  glass_.push_back({widget, shape, radius});
}

std::vector<QRectF> AuthBackdrop::glassAreas() const {
  std::vector<QRectF> areas;
  for (const Glass &glass : glass_) {
    if (!glass.widget || !glass.widget->isVisible()) {
      continue;
    }
    // Inside the corners' arcs: a square inset by 0.3 of the radius on each side clears them.
    const double inset = 0.3 * glass.radius;
    QWidget *window = glass.widget->window();
    const QPointF origin = mapFrom(window, glass.widget->mapTo(window, glass.shape.topLeft()));
    areas.push_back(QRectF(origin, glass.shape.size()).adjusted(inset, inset, -inset, -inset));
  }
  return areas;
}

void AuthBackdrop::installGlassBackdrop() {
  auto other = ControlHooks::glassBackdrop;
  ControlHooks::glassBackdrop = [other](QPainter &painter, const QRectF &shape, double radius,
                                        QWidget *widget) {
    if (!paintGlassBackdrop(painter, shape, radius, widget) && other) {
      other(painter, shape, radius, widget);
    }
  };
}

} // namespace vto
