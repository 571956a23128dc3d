// The client's own cost per request (headers, authorization, the awaiter,
// the status mapping) against a bare QNetworkAccessManager loop, both
// talking to the same keep-alive server on loopback in this process.

#include "api/APIClient.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

namespace {

// Answers every request on a connection with a tiny JSON body.
class LoopbackServer {
public:
  LoopbackServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
          *buffer += socket->readAll();
          qsizetype end;
          while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
            buffer->remove(0, end + 4);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 11\r\n\r\n{\"id\":\"c1\"}");
          }
        });
      }
    });
  }
  QUrl url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
  }

private:
  QTcpServer m_server;
};

LoopbackServer *server = nullptr;

struct Item {
  QString id;
  static std::expected<Item, vto::DecodeError> fromJson(const vto::JSONNode &value) {
    vto::JSONReader r(value);
    Item item{r.required<QString>("id")};
    if (auto error = r.error())
      return std::unexpected(*error);
    return item;
  }
};

void BM_BareManager(benchmark::State &state) {
  QNetworkAccessManager manager;
  const QNetworkRequest request(server->url().resolved(QUrl(QStringLiteral("/api/v1/w/north/x"))));
  for (auto _ : state) {
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    benchmark::DoNotOptimize(reply->readAll());
    delete reply;
  }
}
BENCHMARK(BM_BareManager)->Unit(benchmark::kMicrosecond);

void BM_APIClientSend(benchmark::State &state) {
  vto::APIClient client(vto::APIEnvironment(server->url()),
                        {QStringLiteral("1.0.0"), QStringLiteral("1"), QStringLiteral("12.0")});
  for (auto _ : state) {
    auto result = QCoro::waitFor(
        client.send(vto::APIRequest<Item>(vto::HTTPMethod::get, QStringLiteral("/x")),
                    QStringLiteral("north"), QStringLiteral("token")));
    if (!result)
      state.SkipWithError("request failed");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_APIClientSend)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  LoopbackServer loopback;
  server = &loopback;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
