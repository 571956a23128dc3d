#include "session/SingleInstance.h"

#include "BuildConfig.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <QCoro/QCoroLocalSocket>

namespace vto {

namespace {

// One message per connection, one line each: "open <encoded address>" or "reopen". The
// running instance answers "ok" once it has taken the message.
const QByteArray openWord = QByteArrayLiteral("open ");
const QByteArray reopenLine = QByteArrayLiteral("reopen");
const QByteArray okLine = QByteArrayLiteral("ok\n");
// An address longer than this is no callback of ours; a peer that sends more is dropped.
constexpr qsizetype longestMessage = 16 * 1024;
// How long listen() waits to learn whether a socket left in place still has a listener.
constexpr int liveCheckMSecs = 500;

bool someoneListens(const QString &serverName) {
  QLocalSocket probe;
  probe.connectToServer(serverName);
  return probe.waitForConnected(liveCheckMSecs);
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName)), m_server(new QLocalServer(this)) {
  // Only this user may hand the app an address: another account on the machine must not be
  // able to feed it a sign-in callback.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
  }
  return folder + QStringLiteral("/") + QString::fromLatin1(build::bundleIdentifier) +
         QStringLiteral(".instance");
}

bool SingleInstance::listen() {
  if (m_server->isListening()) {
    return true;
  }
  // Asked first: with access restricted to the user, Qt binds the socket elsewhere and moves
  // it into place, over any socket already there, live or not.
  if (someoneListens(m_serverName)) {
    return false;
  }
  // Whatever is left is a socket of a process that ended without closing it.
  QLocalServer::removeServer(m_serverName);
  return m_server->listen(m_serverName);
}

bool SingleInstance::isListening() const {
  return m_server->isListening();
}

void SingleInstance::accept() {
  while (QLocalSocket *socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
    if (socket->bytesAvailable() > 0) {
      readMessage(socket);
    }
  }
}

void SingleInstance::readMessage(QLocalSocket *socket) {
  if (socket->bytesAvailable() > longestMessage) {
    socket->abort();
    return;
  }
  if (!socket->canReadLine()) {
    return;
  }
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  const std::optional<QUrl> message = parseMessage(socket->readLine().chopped(1));
  if (!message) {
    socket->abort();
    return;
  }
  socket->write(okLine);
  socket->disconnectFromServer();
  if (message->isEmpty()) {
    emit reopenRequested();
  } else {
    emit urlReceived(*message);
  }
}

std::optional<QUrl> SingleInstance::parseMessage(const QByteArray &line) {
  if (line == reopenLine) {
    return QUrl();
  }
  if (line.startsWith(openWord)) {
    const QUrl url = QUrl::fromEncoded(line.mid(openWord.size()), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative()) {
      return url;
    }
  }
  return std::nullopt;
}

QCoro::Task<bool> SingleInstance::handOver(QString serverName, QUrl url,
                                           std::chrono::milliseconds timeout) {
  QLocalSocket socket;
  if (!co_await qCoro(socket).connectToServer(serverName, QIODevice::ReadWrite, timeout)) {
    co_return false;
  }
  const QByteArray message =
      url.isEmpty() ? reopenLine + '\n' : openWord + url.toEncoded(QUrl::FullyEncoded) + '\n';
  socket.write(message);

  QByteArray answer;
  while (!answer.contains('\n')) {
    if (!co_await qCoro(socket).waitForReadyRead(timeout)) {
      co_return false;
    }
    answer += socket.readAll();
    if (answer.size() > okLine.size()) {
      co_return false;
    }
  }
  co_return answer == okLine;
}

} // namespace vto
