#include "tables/layouts/TitleBarZone.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace vto {

namespace {

const auto portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const auto portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const auto preferencesGroup = QStringLiteral("org.gnome.desktop.wm.preferences");
const auto doubleClickKey = QStringLiteral("action-double-click-titlebar");
// A portal that does not answer by then counts as none.
constexpr int readTimeoutMs = 1000;

// The portal's Read answers a variant inside a variant.
QVariant unwrap(QVariant value) {
  while (value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  return value;
}

void act(QWidget *window, const QString &setting) {
  if (setting == QLatin1String("minimize")) {
    window->showMinimized();
  } else if (setting == QLatin1String("none")) {
    return;
  } else if (window->isMaximized()) {
    window->showNormal();
  } else {
    window->showMaximized();
  }
}

} // namespace

TitleBarZone::TitleBarZone(QWidget *parent)
    : QWidget(parent), bus_(QDBusConnection::sessionBus()), service_(portalService),
      moveRequest_([](QWindow *window) { window->startSystemMove(); }) {}

void TitleBarZone::setPortal(QDBusConnection bus, const QString &service) {
  bus_ = std::move(bus);
  service_ = service;
}

void TitleBarZone::setMoveRequest(std::function<void(QWindow *)> request) {
  moveRequest_ = std::move(request);
}

QWidget *TitleBarZone::hostWindow() const {
  QWidget *window = this->window();
  return window->windowHandle() != nullptr ? window : nullptr;
}

void TitleBarZone::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  press_ = true;
  pressAt_ = event->position();
}

void TitleBarZone::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The second press of a double click starts no move, nor does any drag until the next press.
  press_ = false;
  if (hostWindow() != nullptr) {
    runDoubleClickAction();
  }
}

void TitleBarZone::mouseMoveEvent(QMouseEvent *event) {
  // The platform's drag distance keeps a click that jitters from handing the pointer to the
  // window system, which would swallow the second click of a double click.
  if (!press_ || !(event->buttons() & Qt::LeftButton) ||
      (event->position() - pressAt_).manhattanLength() < QApplication::startDragDistance()) {
    return;
  }
  if (QWidget *window = hostWindow()) {
    press_ = false;
    moveRequest_(window->windowHandle());
  }
}

void TitleBarZone::mouseReleaseEvent(QMouseEvent *event) {
  press_ = false;
  QWidget::mouseReleaseEvent(event);
}

void TitleBarZone::runDoubleClickAction() {
  auto message = QDBusMessage::createMethodCall(service_, portalPath, settingsInterface,
                                                QStringLiteral("Read"));
  message << preferencesGroup << doubleClickKey;
  auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, readTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [self = QPointer<TitleBarZone>(this)](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            // No portal, or one that does not know the key: the default action.
            const QString setting =
                reply.isError() ? QString() : unwrap(reply.argumentAt(0)).toString();
            if (QWidget *window = self ? self->hostWindow() : nullptr) {
              act(window, setting);
            }
          });
}

} // namespace vto
