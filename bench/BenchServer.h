#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace vto::bench {

// A service on the loopback in this process: answers every request with the JSON body it was
// given, keeping the connection open. It answers only while the event loop runs.
class LoopbackServer {
public:
  LoopbackServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          *buffer += socket->readAll();
          qsizetype end;
          while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
            buffer->remove(0, end + 4);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
          }
        });
      }
    });
  }
  void setBody(QByteArray body) { body_ = std::move(body); }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
  QTcpServer server_;
  QByteArray body_;
};

} // namespace vto::bench
