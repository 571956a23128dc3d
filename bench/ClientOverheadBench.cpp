// The client's own cost per request (headers, authorization, the awaiter,
// the status mapping) against a bare QNetworkAccessManager loop, both
// talking to the same keep-alive server on loopback in this process.

#include "BenchTiming.h"

#include "api/APIClient.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <chrono>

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

// One request as a bare QNetworkAccessManager user makes it: no headers, its own loop.
void bareRequest(QNetworkAccessManager &manager, const QNetworkRequest &request) {
  QNetworkReply *reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  benchmark::DoNotOptimize(reply->readAll());
  delete reply;
}

QNetworkRequest bareRequestFor() {
  return QNetworkRequest(server->url().resolved(QUrl(QStringLiteral("/api/v1/w/north/x"))));
}

vto::ClientIdentity benchIdentity() {
  return {QStringLiteral("1.0.0"), QStringLiteral("1"), QStringLiteral("12.0")};
}

// The same request through the client, with its credential, limits and decode.
bool clientRequest(vto::APIClient &client) {
  auto result =
      QCoro::waitFor(client.send(vto::APIRequest<Item>(vto::HTTPMethod::get, QStringLiteral("/x")),
                                 QStringLiteral("north"), QStringLiteral("token")));
  benchmark::DoNotOptimize(result);
  return result.has_value();
}

void BM_BareManager(benchmark::State &state) {
  QNetworkAccessManager manager;
  const QNetworkRequest request = bareRequestFor();
  for (auto _ : state)
    bareRequest(manager, request);
}
BENCHMARK(BM_BareManager)->Unit(benchmark::kMicrosecond);

void BM_APIClientSend(benchmark::State &state) {
  vto::APIClient client(vto::APIEnvironment(server->url()), benchIdentity());
  for (auto _ : state) {
    if (!clientRequest(client))
      state.SkipWithError("request failed");
  }
}
BENCHMARK(BM_APIClientSend)->Unit(benchmark::kMicrosecond);

// Both of the above in turn, one request each per iteration, each timed on its own (wall and the
// main thread's CPU). A burst of load elsewhere on the machine then falls on both sides alike,
// where separate runs of a second or more each meet different loads; the counters are the
// client's time over the bare loop's, summed over the whole run.
void BM_ClientOverBare(benchmark::State &state) {
  using Wall = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  const auto cpuNow = [] { return Ms(vto::bench::threadCpuMs()); };
  QNetworkAccessManager manager;
  const QNetworkRequest request = bareRequestFor();
  vto::APIClient client(vto::APIEnvironment(server->url()), benchIdentity());
  Ms bareWall{}, bareCpu{}, clientWall{}, clientCpu{};
  for (auto _ : state) {
    const auto wall0 = Wall::now();
    const auto cpu0 = cpuNow();
    bareRequest(manager, request);
    const auto wall1 = Wall::now();
    const auto cpu1 = cpuNow();
    const bool ok = clientRequest(client);
    const auto wall2 = Wall::now();
    const auto cpu2 = cpuNow();
    if (!ok)
      state.SkipWithError("request failed");
    bareWall += wall1 - wall0;
    bareCpu += cpu1 - cpu0;
    clientWall += wall2 - wall1;
    clientCpu += cpu2 - cpu1;
  }
  const double bareWallTime = static_cast<double>(bareWall.count());
  const double bareCpuTime = static_cast<double>(bareCpu.count());
  if (bareWallTime > 0 && bareCpuTime > 0) {
    state.counters["wall_ratio"] = static_cast<double>(clientWall.count()) / bareWallTime;
    state.counters["cpu_ratio"] = static_cast<double>(clientCpu.count()) / bareCpuTime;
  }
}
BENCHMARK(BM_ClientOverBare)->Unit(benchmark::kMicrosecond);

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
