#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace vto::test {

namespace {

QByteArray reasonPhrase(int status) {
  switch (status) {
  case 200:
    return "OK";
  case 201:
    return "Created";
  case 202:
    return "Accepted";
  case 204:
    return "No Content";
  case 301:
    return "Moved Permanently";
  case 302:
    return "Found";
  case 303:
    return "See Other";
  case 304:
    return "Not Modified";
  case 307:
    return "Temporary Redirect";
  case 308:
    return "Permanent Redirect";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 403:
    return "Forbidden";
  case 404:
    return "Not Found";
  case 409:
    return "Conflict";
  case 412:
    return "Precondition Failed";
  case 422:
    return "Unprocessable Content";
  case 429:
    return "Too Many Requests";
  case 500:
    return "Internal Server Error";
  case 502:
    return "Bad Gateway";
  case 503:
    return "Service Unavailable";
  default:
    return "Status";
  }
}

bool hasHeaderIn(const QList<std::pair<QByteArray, QByteArray>> &headers, QByteArrayView name) {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

} // namespace

// The target "/a?b=1" has the path "/a" and the query "b=1".
QByteArray RecordedRequest::path() const {
  const qsizetype mark = target.indexOf('?');
  return mark < 0 ? target : target.left(mark);
}

QByteArray RecordedRequest::query() const {
  const qsizetype mark = target.indexOf('?');
  return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

// The first header of that name wins, in any letter case. An absent header and an empty one both
// give empty bytes; hasHeader() tells them apart.
QByteArray RecordedRequest::header(QByteArrayView name) const {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return value;
  }
  return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const {
  return hasHeaderIn(headers, name);
}

// Sets the action back to answer, so hold(), stall() or reset() must come after it in a chain.
// Headers already added stay.
TestServer::Route &TestServer::Route::reply(int status, QByteArray body) {
  m_reply.action = ScriptedReply::Action::answer;
  m_reply.status = status;
  m_reply.body = std::move(body);
  return *this;
}

TestServer::Route &TestServer::Route::json(int status, const QJsonValue &body) {
  // Wrapped in an array so that scalars and null serialize too.
  const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
  // The number 5 serializes as "[5]", and cutting one character off each end leaves "5".
  reply(status, wrapped.mid(1).chopped(1));
  return header("Content-Type", "application/json");
}

TestServer::Route &TestServer::Route::header(QByteArray name, QByteArray value) {
  m_reply.headers.append({std::move(name), std::move(value)});
  return *this;
}

TestServer::Route &TestServer::Route::redirect(int status, const QUrl &location) {
  return redirect(status, location.toEncoded());
}

TestServer::Route &TestServer::Route::redirect(int status, QByteArray location) {
  reply(status);
  return header("Location", std::move(location));
}

TestServer::Route &TestServer::Route::stall() {
  m_reply.action = ScriptedReply::Action::stall;
  return *this;
}

TestServer::Route &TestServer::Route::reset() {
  m_reply.action = ScriptedReply::Action::reset;
  return *this;
}

// Keeps the status, body and headers set so far: they are what release() sends later.
TestServer::Route &TestServer::Route::hold() {
  m_reply.action = ScriptedReply::Action::hold;
  return *this;
}

TestServer::Route &TestServer::Route::once() {
  m_once = true;
  return *this;
}

// The handler runs for each request the route is chosen for, and its result, including its action,
// is used in place of the route's own reply.
TestServer::Route &
TestServer::Route::respond(std::function<ScriptedReply(const RecordedRequest &)> handler) {
  m_handler = std::move(handler);
  return *this;
}

TestServer::Route &TestServer::Route::withoutContentLength() {
  m_reply.omitContentLength = true;
  return *this;
}

// What a paused connection may still buffer on the server's side.
constexpr qint64 pausedReadBuffer = 16 * 1024;

// The state of one client socket. While `stalled` or `held` is set, arriving bytes are still
// collected in `buffer` but no request is taken from it. `held` is cleared when the answer goes
// out; `stalled` stays set. `closed` means nothing more may be written.
struct TestServer::Connection {
  QTcpSocket *socket = nullptr;
  QByteArray buffer;
  bool stalled = false;
  bool held = false;
  bool closed = false;
};

// A key and a self-signed certificate for 127.0.0.1, made with OpenSSL for one server.
struct TestServer::Identity {
  QSslCertificate certificate;
  QSslKey key;

  static std::shared_ptr<Identity> make() {
    EVP_PKEY *pkey = EVP_EC_gen("P-256");
    if (!pkey)
      qFatal("TestServer: no key");
    X509 *cert = X509_new();
    // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // The validity runs from an hour ago to a day ahead, so a small difference between clocks does
    // no harm.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, pkey);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // A client connecting to an IP address checks it against the subjectAltName entry. CA:TRUE
    // lets the certificate act as its own issuer when a client lists it as an authority.
    const std::array<std::pair<const char *, const char *>, 2> extensions{{
        {"subjectAltName", "IP:127.0.0.1"},
        {"basicConstraints", "critical,CA:TRUE"},
    }};
    for (const auto &[extensionName, extensionValue] : extensions) {
      X509_EXTENSION *extension = X509V3_EXT_conf(nullptr, &context, extensionName, extensionValue);
      X509_add_ext(cert, extension, -1);
      // X509_add_ext() stores a copy, so the extension made here is still ours to free.
      X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers the fields set above.
    X509_sign(cert, pkey, EVP_sha256());

    // PEM text carries the OpenSSL objects over to Qt's types. The data pointer belongs to the
    // BIO, so the bytes are copied before it is freed.
    auto pem = [](auto write) {
      BIO *bio = BIO_new(BIO_s_mem());
      write(bio);
      char *data = nullptr;
      const long size = BIO_get_mem_data(bio, &data);
      QByteArray bytes(data, size);
      BIO_free(bio);
      return bytes;
    };
    auto identity = std::make_shared<Identity>();
    identity->certificate =
        QSslCertificate(pem([cert](BIO *bio) { PEM_write_bio_X509(bio, cert); }));
    identity->key =
        QSslKey(pem([pkey](BIO *bio) {
                  PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
                }),
                QSsl::Ec);
    X509_free(cert);
    EVP_PKEY_free(pkey);
    if (identity->certificate.isNull() || identity->key.isNull())
      qFatal("TestServer: no certificate");
    return identity;
  }
};

TestServer::TestServer(QObject *parent) : TestServer(0, parent) {}

TestServer::TestServer(quint16 port, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
  listenOn(port);
}

// The identity is made before listenOn() runs, which picks the signal to connect by whether there
// is one.
TestServer::TestServer(TLS, QObject *parent) : QObject(parent), m_identity(Identity::make()) {
  auto *server = new QSslServer(this);
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(m_identity->certificate);
  configuration.setPrivateKey(m_identity->key);
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  server->setSslConfiguration(configuration);
  m_server = server;
  listenOn(0);
}

// Port 0 lets the system pick a free port; url() and port() report the one it chose.
void TestServer::listenOn(quint16 port) {
  if (!m_server->listen(QHostAddress::LocalHost, port))
    qFatal("TestServer could not listen on 127.0.0.1:%u", unsigned(port));
  // A TLS connection is handed over once its handshake is done.
  if (m_identity)
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestServer::accept);
  else
    connect(m_server, &QTcpServer::newConnection, this, &TestServer::accept);
}

QSslCertificate TestServer::certificate() const {
  return m_identity ? m_identity->certificate : QSslCertificate();
}

QSslConfiguration TestServer::clientConfiguration() const {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  // Replaces the system's authorities, so this configuration accepts the test certificate and not
  // those of public sites.
  configuration.setCaCertificates({certificate()});
  return configuration;
}

// Aborting a socket emits disconnected, whose handler writes to the Connection, so this has to
// happen while m_connections still exists.
TestServer::~TestServer() {
  // Sockets are children of the server; close them before they go.
  for (auto &connection : m_connections) {
    if (!connection->closed)
      connection->socket->abort();
  }
}

QUrl TestServer::url(const QString &path) const {
  QUrl url;
  url.setScheme(m_identity ? QStringLiteral("https") : QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(m_server->serverPort());
  if (!path.isEmpty())
    url.setPath(path);
  return url;
}

quint16 TestServer::port() const {
  return m_server->serverPort();
}

// Routes live on the heap, so the returned reference stays good when later calls make the vector
// grow.
TestServer::Route &TestServer::on(QByteArray method, QByteArray path) {
  auto route = std::make_unique<Route>();
  route->m_method = std::move(method);
  route->m_path = std::move(path);
  m_routes.push_back(std::move(route));
  return *m_routes.back();
}

TestServer::Route &TestServer::otherwise() {
  if (!m_otherwise)
    m_otherwise = std::make_unique<Route>();
  return *m_otherwise;
}

bool TestServer::waitForRequests(qsizetype count, int timeoutMs) {
  return waitUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

// Checks the condition about every millisecond in a nested event loop, so sockets and timers go on
// working meanwhile. The last call to `done` decides the result: a condition met just at the
// deadline still counts.
bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
  if (done())
    return true;
  QEventLoop loop;
  QTimer poll;
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired())
      loop.quit();
  });
  poll.start(1);
  loop.exec();
  return done();
}

void TestServer::accept() {
  // One signal can stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket *socket = m_server->nextPendingConnection()) {
    ++m_connectionCount;
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    // The handlers keep this pointer; it stays valid when the vector grows, since only the
    // unique_ptr moves.
    Connection *raw = connection.get();
    m_connections.push_back(std::move(connection));
    if (m_readingPaused)
      socket->setReadBufferSize(pausedReadBuffer);
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] { readFrom(raw); });
    connect(socket, &QTcpSocket::disconnected, this, [raw] { raw->closed = true; });
    // Bytes that came before readyRead was connected may not be signalled again, so they are read
    // now.
    if (socket->bytesAvailable() > 0)
      readFrom(raw);
  }
}

// Handles as many whole requests as the buffer holds and leaves the rest for the next call. While
// reading is paused the bytes stay in the socket, whose limited buffer in time holds back a client
// sending a large body.
void TestServer::readFrom(Connection *connection) {
  if (connection->closed || m_readingPaused)
    return;
  connection->buffer += connection->socket->readAll();
  while (!connection->stalled && !connection->held && !connection->closed) {
    const qsizetype headerEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
      return;
    const QList<QByteArray> lines = connection->buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    request.requestLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = request.requestLine.split(' ');
    request.method = parts.value(0);
    request.target = parts.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines.at(i).trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0)
        continue;
      const QByteArray name = line.left(colon).trimmed();
      const QByteArray value = line.mid(colon + 1).trimmed();
      request.headers.append({name, value});
      if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
        contentLength = value.toLongLong();
    }
    // For "POST /a HTTP/1.1", "Content-Length: 2" and the body "{}", the headers end at 35, so the
    // request takes 35 + 4 + 2 = 41 bytes. Without a Content-Length the body counts as empty.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (connection->buffer.size() < total)
      return;
    request.body = connection->buffer.mid(headerEnd + 4, contentLength);
    // The request leaves the buffer before it is answered, so whatever remains starts with the
    // next one.
    connection->buffer.remove(0, total);
    m_requests.append(request);
    answer(connection, request);
    emit requestReceived();
  }
}

// Unused once() routes go first, oldest first, each serving a single request. Then the newest
// matching lasting route wins, so a test can override an earlier one; then otherwise(), then a
// bare 404. With a once() 503 and a lasting 200 on the same path, the first request gets 503 and
// later ones 200.
ScriptedReply TestServer::replyFor(const RecordedRequest &request) {
  auto matches = [&request](const Route &route) {
    if (route.m_method != request.method)
      return false;
    // A route "/a" also matches "/a?x=1", while a route "/a?x=1" needs exactly that target.
    return route.m_path.contains('?') ? route.m_path == request.target
                                      : route.m_path == request.path();
  };
  Route *chosen = nullptr;
  for (auto &route : m_routes) {
    if (route->m_once && !route->m_used && matches(*route)) {
      chosen = route.get();
      break;
    }
  }
  if (!chosen) {
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
      if (!(*it)->m_once && matches(**it)) {
        chosen = it->get();
        break;
      }
    }
  }
  if (!chosen && m_otherwise)
    chosen = m_otherwise.get();
  if (!chosen) {
    ScriptedReply notFound;
    notFound.status = 404;
    return notFound;
  }
  chosen->m_used = true;
  return chosen->m_handler ? chosen->m_handler(request) : chosen->m_reply;
}

// The reply is chosen when the request arrives, even if it is sent later. The delay applies to
// plain answers only: held ones go out as soon as release() is called.
void TestServer::answer(Connection *connection, const RecordedRequest &request) {
  const ScriptedReply reply = replyFor(request);
  QTcpSocket *socket = connection->socket;
  switch (reply.action) {
  case ScriptedReply::Action::stall:
    connection->stalled = true;
    return;
  case ScriptedReply::Action::reset:
    connection->closed = true;
    socket->abort();
    return;
  case ScriptedReply::Action::hold:
    connection->held = true;
    m_held.push_back({connection, reply});
    return;
  case ScriptedReply::Action::answer:
    break;
  }
  if (m_answerDelay) {
    // Held like a hold() route so that a later request on this connection waits its turn.
    connection->held = true;
    QTimer::singleShot(m_answerDelay(), this, [this, connection, reply] {
      connection->held = false;
      // The client may have gone away during the delay.
      if (connection->closed)
        return;
      write(connection, reply);
      readFrom(connection);
    });
    return;
  }
  write(connection, reply);
}

void TestServer::pauseReading() {
  m_readingPaused = true;
  for (const auto &connection : m_connections)
    if (!connection->closed)
      connection->socket->setReadBufferSize(pausedReadBuffer);
}

void TestServer::resumeReading() {
  m_readingPaused = false;
  for (const auto &connection : m_connections) {
    if (connection->closed)
      continue;
    connection->socket->setReadBufferSize(0);
    // Bytes already waiting in the socket may bring no new readyRead, so each connection is read
    // here.
    readFrom(connection.get());
  }
}

void TestServer::setAnswerDelay(std::function<int()> delayMs) {
  m_answerDelay = std::move(delayMs);
}

// The index counts the answers held now, oldest first; releasing one moves those after it down by
// one.
void TestServer::release(qsizetype index) {
  if (index < 0 || index >= heldCount())
    qFatal("TestServer: no held answer at %lld", qlonglong(index));
  const Held held = m_held.at(size_t(index));
  m_held.erase(m_held.begin() + index);
  held.connection->held = false;
  if (held.connection->closed)
    return;
  ScriptedReply reply = held.reply;
  reply.action = ScriptedReply::Action::answer;
  write(held.connection, reply);
  // Requests that arrived on this connection meanwhile.
  readFrom(held.connection);
}

void TestServer::releaseAll() {
  // Releasing an answer can let a waiting request on that connection reach a hold() route, so the
  // count is taken anew each time and that answer goes out too.
  while (heldCount() > 0)
    release(0);
}

// Without a Content-Length the client can tell the end of the body only by the connection closing,
// so that case closes too. A plain 204 sends no length and keeps the connection open.
void TestServer::write(Connection *connection, const ScriptedReply &reply) {
  QTcpSocket *socket = connection->socket;
  // A body after 1xx, 204 or 304 is not part of the answer for a client;
  // close the connection so the stray bytes cannot pose as the next answer.
  const bool bodiless = reply.status < 200 || reply.status == 204 || reply.status == 304;
  const bool close = reply.omitContentLength || (bodiless && !reply.body.isEmpty());

  QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                    (reply.reason.isEmpty() ? reasonPhrase(reply.status) : reply.reason) + "\r\n";
  for (const auto &[name, value] : reply.headers)
    text += name + ": " + value + "\r\n";
  if (!reply.omitContentLength && !bodiless && !hasHeaderIn(reply.headers, "Content-Length"))
    text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  if (close)
    text += "Connection: close\r\n";
  text += "\r\n";
  text += reply.body;
  socket->write(text);
  if (close) {
    // Marked before the socket has finished closing, so no further request on it is answered.
    // disconnectFromHost() still sends the bytes already written, which abort() would drop.
    connection->closed = true;
    socket->disconnectFromHost();
  }
}

} // namespace vto::test
