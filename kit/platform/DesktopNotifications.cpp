/*
 * Sends notifications over D-Bus and turns the server's click signals back into routing data.
 * add() holds notifications back until the server's capabilities are known, then send() passes
 * them on; the reply brings the server's id, under which the records for clicks, replacing and
 * closing are stored. Until that reply, a removal can only be noted and carried out on arrival.
 * close() and the server's closed signal both end in forget(), which clears the records of an id.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vto {

namespace {

QDBusMessage call(const char *method) {
  return QDBusMessage::createMethodCall(
      QLatin1String(DesktopNotifications::service), QLatin1String(DesktopNotifications::path),
      QLatin1String(DesktopNotifications::interface), QLatin1String(method));
}

QString escaped(QString text) {
  // The ampersand goes first; otherwise the `&` of a fresh `&lt;` would be escaped again, into
  // `&amp;lt;`.
  text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return text;
}

} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent)
    : DesktopNotifications(QDBusConnection::sessionBus(), parent) {}

DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), bus_(bus) {
  if (!bus_.isConnected()) {
    return;
  }
  // A service name makes the bus deliver only what that name's owner sends.
  const QString serviceName = QLatin1String(service);
  const QString objectPath = QLatin1String(path);
  const QString interfaceName = QLatin1String(interface);
  bus_.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  bus_.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActivationToken"), this,
               SLOT(onActivationToken(uint, QString)));
  bus_.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
               SLOT(onNotificationClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications() = default;

QString DesktopNotifications::serverBody(const Notification &notification, bool markup) {
  QString text = notification.subtitle.isEmpty()
                     ? notification.body
                     : notification.subtitle + QLatin1Char('\n') + notification.body;
  return markup ? escaped(std::move(text)) : text;
}

void DesktopNotifications::add(const Notification &notification) {
  if (!bus_.isConnected()) {
    return;
  }
  // Adding again cancels a removal noted for a send still under way, so the new one is not closed
  // when its reply comes.
  closeOnArrival_.removeAll(notification.identifier);
  if (!capabilities_) {
    waiting_ << notification;
    if (waiting_.size() == 1) {
      askCapabilities();
    }
    return;
  }
  send(notification);
}

void DesktopNotifications::askCapabilities() {
  auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call("GetCapabilities")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            // A failed answer still sets the capabilities, to an empty list, so the queue is sent
            // and later adds no longer wait.
            const QDBusPendingReply<QStringList> reply = *finished;
            // Without an answer there is most likely no server: sends then fail quietly too.
            capabilities_ = reply.isValid() ? reply.value() : QStringList();
            for (const Notification &notification : std::exchange(waiting_, {})) {
              send(notification);
            }
          });
}

void DesktopNotifications::send(const Notification &notification) {
  const bool markup = capabilities_->contains(QStringLiteral("body-markup"));
  QDBusMessage message = call("Notify");
  const QVariantMap hints{
      {QStringLiteral("desktop-entry"), QString::fromLatin1(desktopEntry)},
      {QStringLiteral("sound-name"), QStringLiteral("message-new-email")},
  };
  // An id of 0 asks for a new notification; a known id makes the server replace that one. The
  // "default" action is what brings a click on the body back as ActionInvoked, and -1 leaves the
  // display time to the server.
  message << QString::fromLatin1(appName) << ids_.value(notification.identifier, 0u) << QString()
          << notification.title << serverBody(notification, markup)
          << QStringList{QStringLiteral("default"), QString()} << hints << qint32(-1);
  ++sending_[notification.identifier];
  auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, identifier = notification.identifier,
           userInfo = notification.userInfo](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<uint> reply = *finished;
            // Read before the marker is cleared below. With two sends under way and then a
            // remove(), the count falls from 2 to 1 to 0 and the marker stays until the last
            // reply, so both are closed.
            const bool closing = closeOnArrival_.contains(identifier);
            // Counted down before the reply is checked, so that a failed send does not stay
            // counted.
            if (--sending_[identifier] == 0) {
              sending_.remove(identifier);
              closeOnArrival_.removeAll(identifier);
            }
            if (!reply.isValid()) {
              return;
            }
            const uint id = reply.value();
            // The server may answer with another id: if 7 was stored and 9 comes, the records of 7
            // go before those of 9 are stored.
            if (const auto old = ids_.constFind(identifier); old != ids_.constEnd() && *old != id) {
              forget(*old);
            }
            ids_.insert(identifier, id);
            identifiers_.insert(id, identifier);
            userInfo_.insert(id, userInfo);
            if (closing) {
              close(id);
            }
          });
}

void DesktopNotifications::remove(const QString &identifier) {
  // Both steps can apply: with 7 on screen and its replacement under way, 7 is closed now and the
  // reply's id when it comes.
  if (sending_.contains(identifier) && !closeOnArrival_.contains(identifier)) {
    closeOnArrival_ << identifier;
  }
  if (const auto id = ids_.constFind(identifier); id != ids_.constEnd()) {
    close(*id);
  }
}

void DesktopNotifications::removeAll() {
  for (auto it = sending_.cbegin(); it != sending_.cend(); ++it) {
    if (!closeOnArrival_.contains(it.key())) {
      closeOnArrival_ << it.key();
    }
  }
  waiting_.clear();
  for (const uint id : ids_) {
    close(id);
  }
}

void DesktopNotifications::close(uint id) {
  QDBusMessage message = call("CloseNotification");
  message << id;
  bus_.send(message); // its answer says nothing we act on
  forget(id);
}

void DesktopNotifications::forget(uint id) {
  const QString identifier = identifiers_.take(id);
  // For an id not recorded here the identifier comes out empty; comparing the stored id keeps
  // another notification's entry from being erased.
  if (const auto it = ids_.constFind(identifier); it != ids_.constEnd() && *it == id) {
    ids_.erase(it);
  }
  userInfo_.remove(id);
  tokens_.remove(id);
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action) {
  if (action != QLatin1String("default")) {
    return;
  }
  const auto info = userInfo_.constFind(id);
  if (info == userInfo_.constEnd()) {
    return; // not one of ours
  }
  emit activated(*info, tokens_.value(id));
}

void DesktopNotifications::onActivationToken(uint id, const QString &token) {
  // The token comes in a signal of its own, so it is held for onActionInvoked() to find and goes
  // with the id's other records.
  if (userInfo_.contains(id)) {
    tokens_.insert(id, token);
  }
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason) {
  Q_UNUSED(reason);
  forget(id);
}

} // namespace vto
