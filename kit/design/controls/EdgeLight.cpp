#include "design/controls/EdgeLight.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace vto {

namespace {

// How far the light reaches from the pointer, and how strong it is in each scheme.
constexpr double reach = 126;
constexpr double darkStrength = 0.32;
constexpr double lightStrength = 0.2;
constexpr Rgba darkBase = hex(0xFFFFFF);
constexpr Rgba lightBase = hex(0x000000);

} // namespace

EdgeLight::EdgeLight(QWidget *surface, double radius) : QWidget(surface), radius_(radius) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  fade_.setOwner(this);
  surface->setMouseTracking(true);
  surface->installEventFilter(this);
  setGeometry(surface->rect());
  raise();
}

std::optional<QPointF> EdgeLight::at() const {
  if (fade_.value() <= 0 && fade_.target() <= 0) {
    return std::nullopt;
  }
  return at_;
}

void EdgeLight::pointerAt(const QPointF &point) {
  at_ = point;
  fade_.animateTo(1, Motion::standard);
  update();
}

void EdgeLight::pointerLeft() {
  fade_.animateTo(0, Motion::standard);
  update();
}

bool EdgeLight::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parent()) {
    switch (event->type()) {
    case QEvent::Resize:
      setGeometry(parentWidget()->rect());
      break;
    case QEvent::ChildAdded:
      QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
      break;
    case QEvent::MouseMove:
      pointerAt(static_cast<QMouseEvent *>(event)->position());
      break;
    case QEvent::Enter:
      pointerAt(static_cast<QEnterEvent *>(event)->position());
      break;
    case QEvent::Leave:
      pointerLeft();
      break;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void EdgeLight::paintEvent(QPaintEvent *) {
  const double strength = fade_.value();
  if (!at_ || strength <= 0) {
    return;
  }
  const bool dark = schemeFor(this) == ColorScheme::dark;
  const QSizeF size = QSizeF(this->size());
  const QPointF unit(at_->x() / std::max(size.width(), 1.0),
                     at_->y() / std::max(size.height(), 1.0));
  const QPointF centre(unit.x() * size.width(), unit.y() * size.height());
  const Rgba base = (dark ? darkBase : lightBase).withOpacity(dark ? darkStrength : lightStrength);
  QRadialGradient light(centre, reach);
  light.setColorAt(0, base.color());
  light.setColorAt(1, base.withOpacity(0).color());

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(strength);
  const double half = Tokens::Size::hairline / 2;
  QPen pen(QBrush(light), Tokens::Size::hairline);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(
      ControlPaint::roundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius_ - half));
}

EdgeLight *vtoEdgeLight(QWidget *surface, double radius) {
  return new EdgeLight(surface, radius);
}

} // namespace vto
