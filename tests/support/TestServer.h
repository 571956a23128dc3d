#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QSslCertificate;
class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

namespace vto::test {

// One request as the server read it off the socket.
struct RecordedRequest {
  QByteArray requestLine; // "POST /api/v1/w/north/campaigns?x=1 HTTP/1.1"
  QByteArray method;      // "POST"
  QByteArray target;      // "/api/v1/w/north/campaigns?x=1", exactly as sent
  QList<std::pair<QByteArray, QByteArray>> headers; // in order, names as sent
  QByteArray body;

  // The target before "?", and after it (empty when none).
  QByteArray path() const;
  QByteArray query() const;
  // The first header of that name (case-insensitive); empty when none.
  QByteArray header(QByteArrayView name) const;
  bool hasHeader(QByteArrayView name) const;
};

// What the server does with a request.
struct ScriptedReply {
  enum class Action { answer, stall, reset, hold };

  Action action = Action::answer;
  int status = 200;
  QByteArray reason; // empty: the usual phrase
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // Leave out Content-Length (the body then ends with the connection).
  bool omitContentLength = false;
};

// A scripted HTTP/1.1 server on 127.0.0.1, for tests over real sockets.
//
//   TestServer server;
//   server.on("POST", "/api/v1/w/north/campaigns").json(201, QJsonObject{{"id", "c1"}});
//   server.on("GET", "/slow").stall();
//   server.on("GET", "/old").redirect(302, other.url("/new"));
//   server.on("GET", "/busy").reply(429).header("Retry-After", "30");
//   server.on("GET", "/list").json(200, page).hold();   // answered on release()
//   APIClient client(APIEnvironment(server.url()), identity);
//   ... send ...
//   ASSERT_TRUE(server.waitForRequests(1));
//   EXPECT_EQ(server.requests().at(0).header("Idempotency-Key").size(), 36);
//
// A route matches the method and the path (the target without its query),
// or the whole target when the scripted path holds a "?". Among lasting
// routes the latest wins. Unscripted requests get the otherwise() route's
// answer when there is one, else 404 with an empty body. Requests are parsed
// with Content-Length bodies; connections are kept alive.
class TestServer : public QObject {
  Q_OBJECT

public:
  // Builds the reply of one route; every call returns the route again.
  class Route {
  public:
    // Status, optional body; no Content-Type unless given.
    Route &reply(int status, QByteArray body = {});
    // Status and a JSON body with "Content-Type: application/json".
    Route &json(int status, const QJsonValue &body);
    // Adds a header; repeat it for several (Set-Cookie, say).
    Route &header(QByteArray name, QByteArray value);
    // A redirect to `location`.
    Route &redirect(int status, const QUrl &location);
    Route &redirect(int status, QByteArray location);
    // Reads the request and never answers.
    Route &stall();
    // Reads the request and aborts the connection.
    Route &reset();
    // Keeps the scripted answer back until the test releases it, so a test
    // can decide in which order answers arrive (a stale answer, say).
    Route &hold();
    // Answers one matching request only. Single-use routes answer before
    // lasting ones, oldest first, so a sequence is scripted in order:
    //   server.on("GET", "/x").reply(503).once();
    //   server.on("GET", "/x").json(200, body);   // every later request
    Route &once();
    // Answers from a function of the request.
    Route &respond(std::function<ScriptedReply(const RecordedRequest &)> handler);
    // Leaves out Content-Length; the connection closes after the body.
    Route &withoutContentLength();

  private:
    friend class TestServer;
    QByteArray m_method;
    QByteArray m_path;
    ScriptedReply m_reply;
    std::function<ScriptedReply(const RecordedRequest &)> m_handler;
    bool m_once = false;
    bool m_used = false;
  };

  // Listens on a free port.
  explicit TestServer(QObject *parent = nullptr);
  // Listens on `port`, or on a free one when it is 0; stops the process when
  // the port is taken.
  explicit TestServer(quint16 port, QObject *parent = nullptr);
  // Speaks HTTPS with a certificate for 127.0.0.1 made for this server alone: only a client
  // whose configuration trusts `clientConfiguration()` (or `certificate()`) can connect.
  struct TLS {};
  explicit TestServer(TLS, QObject *parent = nullptr);
  ~TestServer() override;

  // "http://127.0.0.1:<port>" ("https" for a TLS server), with `path` appended when given.
  QUrl url(const QString &path = {}) const;
  // A TLS server's own certificate, and a client configuration that trusts it and nothing else.
  QSslCertificate certificate() const;
  QSslConfiguration clientConfiguration() const;
  quint16 port() const;

  Route &on(QByteArray method, QByteArray path);
  // The route of every request no other route matches.
  Route &otherwise();

  // Every request so far, in arrival order.
  const QList<RecordedRequest> &requests() const { return m_requests; }
  const RecordedRequest &lastRequest() const { return m_requests.constLast(); }
  // Runs the event loop until `count` requests have arrived; false after
  // `timeoutMs` without them.
  [[nodiscard]] bool waitForRequests(qsizetype count, int timeoutMs = 10'000);

  // Connections accepted so far (keep-alive shows as fewer than requests).
  int connectionCount() const { return m_connectionCount; }

  // Answers held back by hold() routes, oldest first.
  qsizetype heldCount() const { return qsizetype(m_held.size()); }
  // Sends the held answer at `index` (0: the oldest) now.
  void release(qsizetype index = 0);
  void releaseAll();

  // Answers each request only after `delayMs()` milliseconds, as a service across a network
  // would; the answers on one connection still come in the order of their requests. Held,
  // stalled and reset routes are unchanged.
  void setAnswerDelay(std::function<int()> delayMs);

  // While paused the server takes no more bytes from its connections, so a large upload stalls
  // once the system's socket buffers are full, as on a slow uplink; resuming reads on.
  void pauseReading();
  void resumeReading();

signals:
  void requestReceived();

private:
  struct Connection;
  void accept();
  void readFrom(Connection *connection);
  void answer(Connection *connection, const RecordedRequest &request);
  void write(Connection *connection, const ScriptedReply &reply);
  ScriptedReply replyFor(const RecordedRequest &request);

  struct Held {
    Connection *connection;
    ScriptedReply reply;
  };

  struct Identity;
  void listenOn(quint16 port);

  QTcpServer *m_server;
  std::shared_ptr<Identity> m_identity;
  std::vector<std::unique_ptr<Route>> m_routes;
  std::unique_ptr<Route> m_otherwise;
  QList<RecordedRequest> m_requests;
  std::vector<std::unique_ptr<Connection>> m_connections;
  std::vector<Held> m_held;
  std::function<int()> m_answerDelay;
  int m_connectionCount = 0;
  bool m_readingPaused = false;
};

// Runs the event loop until `done` holds; false after `timeoutMs` without.
// For waiting on coroutines and queued work without sleeping blindly.
[[nodiscard]] bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10'000);

} // namespace vto::test
