#include "design/controls/EdgeLight.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QCoreApplication>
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
  raiseOverOverlays();
}

EdgeLight::~EdgeLight() {
  watchPointer(false);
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

void EdgeLight::raiseOverOverlays() {
  // The surface's other overlays (a card's border over its content) raise themselves one turn
  // of the event loop after a child is added; the light goes up a turn after them, so it lies
  // over all of them as it lies over the whole card.
  QMetaObject::invokeMethod(
      this, [this] { QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection); },
      Qt::QueuedConnection);
}

void EdgeLight::watchPointer(bool watch) {
  // Over the surface's content the moves go to the child beneath the pointer, and a child that
  // does not track the mouse swallows them. The application sees every move first, so while
  // the pointer is inside the surface the light listens there.
  if (watch == watchingPointer_ || QCoreApplication::instance() == nullptr) {
    return;
  }
  watchingPointer_ = watch;
  if (watch) {
    QCoreApplication::instance()->installEventFilter(this);
  } else {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool EdgeLight::eventFilter(QObject *watched, QEvent *event) {
  QWidget *surface = parentWidget();
  if (watched == surface) {
    switch (event->type()) {
    case QEvent::Resize:
      setGeometry(surface->rect());
      break;
    case QEvent::ChildAdded:
      raiseOverOverlays();
      break;
    case QEvent::Enter:
      watchPointer(true);
      pointerAt(static_cast<QEnterEvent *>(event)->position());
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      watchPointer(false);
      pointerLeft();
      break;
    default:
      break;
    }
  }
  if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
    // The surface's own moves come here too: with its mouse tracking on they reach it directly.
    auto *over = static_cast<QWidget *>(watched);
    if (over == surface || surface->isAncestorOf(over)) {
      watchPointer(true); // also when the light came while the pointer was already inside
      const auto *move = static_cast<QMouseEvent *>(event);
      pointerAt(over->mapTo(surface, move->position()));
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
  ControlPaint::strokeInside(painter, QRectF(rect()), radius_,
                             QPen(QBrush(light), Tokens::Size::hairline));
}

EdgeLight *vtoEdgeLight(QWidget *surface, double radius) {
  return new EdgeLight(surface, radius);
}

} // namespace vto
