#include "api/APIClient.h"
#include "api/Reachability.h"
#include "support/APITestPrinters.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include <unistd.h>

using namespace std::chrono_literals;

namespace vto {
namespace apiclienttest {

using test::TestServer;

struct Item {
  QString id;
  static std::expected<Item, DecodeError> fromJson(const JSONNode &value) {
    JSONReader r(value);
    Item item;
    item.id = r.required<QString>("id");
    if (auto error = r.error())
      return std::unexpected(*error);
    return item;
  }
};

struct Ratio {
  double value = 0;
  QJsonObject toJson() const { return {{"value", value}}; }
};

const ClientIdentity identity{u"2.4.1"_qs, u"318"_qs, u"14.5"_qs};
const APIClient::Limits quick{5s, 20s};

// A network state the test sets. The client asks it only after a transfer failed, so a
// test that expects `unreachable` passes on a machine without any network too.
class SetReachability final : public Reachability {
public:
  explicit SetReachability(bool usable) : m_usable(usable) {}
  bool networkUsable() const override { return m_usable; }

private:
  bool m_usable;
};
const auto networkUp = std::make_shared<const SetReachability>(true);
const auto networkDown = std::make_shared<const SetReachability>(false);

class APIClientTest : public ::testing::Test {
protected:
  TestServer server;
  APIClient client{APIEnvironment(server.url()), identity, quick, networkUp};

  template <typename T>
  std::expected<T, APIError> send(APIRequest<T> request, const QString &token = u"plain"_qs) {
    return QCoro::waitFor(client.send(std::move(request), u"north"_qs, token));
  }
  const test::RecordedRequest &only() {
    EXPECT_EQ(server.requests().size(), 1);
    return server.requests().constLast();
  }
};

struct AddressCase {
  const char *name;
  QString basePath;
  QString slug;
  QString path;
  QueryItems query;
  QByteArray target;
};

TEST(APIClientAddress, BuildsTheWorkspaceAddress) {
  const AddressCase cases[] = {
      {"plain",
       "",
       "north",
       "/campaigns",
       {{"archived", "1"}},
       "/api/v1/w/north/campaigns?archived=1"},
      {"base ends in slash",
       "/",
       "north",
       "/campaigns",
       {{"archived", "1"}},
       "/api/v1/w/north/campaigns?archived=1"},
      {"base with a path", "/svc/", "north", "/campaigns", {}, "/svc/api/v1/w/north/campaigns"},
      {"workspace itself", "", "north", "/", {}, "/api/v1/w/north/"},
      {"no query, no mark", "", "north", "/campaigns", {}, "/api/v1/w/north/campaigns"},
      {"query in order",
       "",
       "north",
       "/leads",
       {{"b", "2"}, {"a", "1"}},
       "/api/v1/w/north/leads?b=2&a=1"},
      {"plus stays plus",
       "",
       "north",
       "/leads",
       {{"q", "a+b c&d=é/?"}},
       "/api/v1/w/north/leads?q=a%2Bb%20c%26d%3D%C3%A9%2F%3F"},
      {"item without value",
       "",
       "north",
       "/leads",
       {{"flag", std::nullopt}, {"x", "1"}},
       "/api/v1/w/north/leads?flag&x=1"},
      {"question mark in path", "", "north", "/a?b#c d", {}, "/api/v1/w/north/a%3Fb%23c%20d"},
      {"slug is one segment", "", "no/rth", "/campaigns", {}, "/api/v1/w/no%2Frth/campaigns"},
      {"id segment",
       "",
       "north",
       "/campaigns/" + pathSegment(u"c/1 x"),
       {},
       "/api/v1/w/north/campaigns/c%2F1%20x"},
  };
  TestServer server;
  for (const auto &c : cases) {
    APIClient client(APIEnvironment(server.url(c.basePath)), identity, quick);
    auto result = QCoro::waitFor(
        client.send(APIRequest<Empty>(HTTPMethod::get, c.path, c.query), c.slug, u"t"_qs));
    EXPECT_EQ(errorOf(result), APIError::server(404)) << c.name;
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.lastRequest().target, c.target) << c.name;
  }
}

TEST_F(APIClientTest, SendsTheFixedHeaders) {
  server.on("GET", "/api/v1/w/north/campaigns").reply(204);
  ASSERT_TRUE(send(APIRequest<Empty>(HTTPMethod::get, "/campaigns")));
  const auto &request = only();
  EXPECT_EQ(request.header("Accept"), "application/json, application/problem+json");
  EXPECT_EQ(request.header("Origin"), server.url().toEncoded());
  EXPECT_EQ(request.header("X-Requested-With"), "vantoro");
  EXPECT_EQ(request.header("X-Vantoro-Client"), "macos/2.4.1 (318; macOS 14.5)");
  EXPECT_EQ(request.header("User-Agent"), "Vantoro-Mac/2.4.1 (macOS 14.5)");
  EXPECT_FALSE(request.hasHeader("Idempotency-Key"));
  EXPECT_FALSE(request.hasHeader("If-Match"));
}

TEST_F(APIClientTest, AuthenticationByTokenPrefix) {
  const QString session = APIClient::sessionTokenPrefix();
  const QString apiKey = APIClient::apiKeyPrefix();
  ASSERT_FALSE(session.isEmpty());
  ASSERT_FALSE(apiKey.isEmpty());
  struct Case {
    QString token;
    bool bearer;
  };
  const Case cases[] = {
      {session + u"abc"_qs, true},
      {apiKey + u"abc"_qs, true},
      {u"abc"_qs, false},
      {QString(), false},
      {session.toUpper() + u"abc"_qs, session == session.toUpper()},
      {u"x"_qs + session + u"abc"_qs, false},
  };
  server.on("GET", "/api/v1/w/north/me").reply(204);
  for (const auto &c : cases) {
    ASSERT_TRUE(send(APIRequest<Empty>(HTTPMethod::get, "/me"), c.token));
    const auto &request = server.lastRequest();
    if (c.bearer) {
      EXPECT_EQ(request.header("Authorization"), "Bearer " + c.token.toUtf8());
      EXPECT_FALSE(request.hasHeader("Cookie"));
    } else {
      EXPECT_EQ(request.header("Cookie"), "vto_session=" + c.token.toUtf8());
      EXPECT_FALSE(request.hasHeader("Authorization"));
    }
  }
}

// A token is outside input (an answer's cookie, the keychain): a line break in
// it must never start a header of its own. Such a token cannot be a
// credential, so the call fails as the service would answer it.
TEST_F(APIClientTest, TokenWithALineBreakIsNeverSent) {
  server.on("GET", "/api/v1/w/north/me").reply(204);
  const QString tokens[] = {
      u"abc\r\nX-Injected: 1"_qs,
      APIClient::sessionTokenPrefix() + u"abc\nX-Injected: 1"_qs,
      u"abc\rX-Injected: 1"_qs,
      u"abc\0X-Injected: 1"_qs,
  };
  for (const QString &token : tokens)
    EXPECT_EQ(errorOf(send(APIRequest<Empty>(HTTPMethod::get, "/me"), token)),
              APIError::unauthorized());
  // Give a wrongly sent request every chance to arrive.
  EXPECT_FALSE(server.waitForRequests(1, 200));
  for (const auto &request : server.requests())
    EXPECT_FALSE(request.hasHeader("X-Injected"));
}

TEST_F(APIClientTest, IdempotencyKeyAndVersionHeaders) {
  server.on("PATCH", "/api/v1/w/north/campaigns/c1").json(200, QJsonObject{{"id", "c1"}});
  const APIRequest<Item> request(HTTPMethod::patch, "/campaigns/c1", {}, QJsonObject{{"name", "x"}},
                                 false, 12);
  ASSERT_TRUE(send(request));
  ASSERT_TRUE(send(request));
  ASSERT_EQ(server.requests().size(), 2);
  const auto &first = server.requests().at(0);
  EXPECT_EQ(first.header("Idempotency-Key"), request.idempotencyKey->toUtf8());
  EXPECT_EQ(first.header("If-Match"), "\"12\"");
  // The same request value sent again carries the same key.
  EXPECT_EQ(server.requests().at(1).header("Idempotency-Key"), first.header("Idempotency-Key"));
}

// The client's own headers go out in one order, and a request sent again with the same
// credential goes out exactly as it did the first time.
TEST_F(APIClientTest, HeadersGoOutInOneOrderRequestAfterRequest) {
  server.on("PATCH", "/api/v1/w/north/campaigns/c1").json(200, QJsonObject{{"id", "c1"}});
  server.on("GET", "/api/v1/w/north/campaigns").reply(204);
  const APIRequest<Item> patch(HTTPMethod::patch, "/campaigns/c1", {}, QJsonObject{{"name", "x"}},
                               false, 12);
  const QString apiKey = APIClient::apiKeyPrefix() + u"k"_qs;
  ASSERT_TRUE(send(patch));
  ASSERT_TRUE(send(patch));
  ASSERT_TRUE(send(APIRequest<Empty>(HTTPMethod::get, "/campaigns")));
  ASSERT_TRUE(send(patch, apiKey));
  ASSERT_TRUE(send(patch));

  const QList<QByteArray> patchOrder = {"Accept",           "Origin",     "X-Requested-With",
                                        "X-Vantoro-Client", "User-Agent", "Cookie",
                                        "Idempotency-Key",  "If-Match",   "Content-Type"};
  QList<QByteArray> keyOrder = patchOrder;
  keyOrder[5] = "Authorization";
  const QList<QByteArray> getOrder = patchOrder.first(6);
  // The names of the client's own headers as they went out, Qt's left out.
  const auto ownNames = [&](const test::RecordedRequest &request) {
    QList<QByteArray> names;
    for (const auto &[name, value] : request.headers) {
      for (const QByteArray &mine : keyOrder + QList<QByteArray>{"Cookie"}) {
        if (mine.compare(name, Qt::CaseInsensitive) == 0) {
          names.append(mine);
          break;
        }
      }
    }
    return names;
  };
  const auto &sent = server.requests();
  ASSERT_EQ(sent.size(), 5);
  EXPECT_EQ(ownNames(sent.at(0)), patchOrder);
  EXPECT_EQ(sent.at(1).headers, sent.at(0).headers);
  EXPECT_EQ(ownNames(sent.at(2)), getOrder);
  EXPECT_EQ(ownNames(sent.at(3)), keyOrder);
  EXPECT_EQ(sent.at(3).header("Authorization"), "Bearer " + apiKey.toUtf8());
  EXPECT_EQ(sent.at(4).headers, sent.at(0).headers);
}

TEST_F(APIClientTest, BodiesAndContentType) {
  struct Case {
    HTTPMethod method;
    std::optional<QByteArray> body;
    QByteArray sent;
    bool contentType;
  };
  const Case cases[] = {
      {HTTPMethod::post, std::nullopt, "{}", true},
      {HTTPMethod::put, std::nullopt, "{}", true},
      {HTTPMethod::patch, std::nullopt, "{}", true},
      {HTTPMethod::get, std::nullopt, "", false},
      {HTTPMethod::delete_, std::nullopt, "", false},
      {HTTPMethod::post, QByteArray(R"({"a":1})"), R"({"a":1})", true},
      {HTTPMethod::delete_, QByteArray(R"(["x"])"), R"(["x"])", true},
  };
  for (const auto &c : cases) {
    const QByteArray word = methodWord(c.method);
    server.on(word, "/api/v1/w/north/thing").reply(204);
    ASSERT_TRUE(send(APIRequest<Empty>(c.method, "/thing", {}, c.body))) << word.data();
    const auto &request = server.lastRequest();
    EXPECT_EQ(request.method, word);
    EXPECT_EQ(request.body, c.sent) << word.data();
    if (c.contentType)
      EXPECT_EQ(request.header("Content-Type"), "application/json") << word.data();
    else
      EXPECT_FALSE(request.hasHeader("Content-Type")) << word.data();
  }
}

TEST_F(APIClientTest, SlugThatIsNoSegmentNeverLeavesTheClient) {
  // Qt resolves dot segments, so "/api/v1/w/../campaigns" would carry the token to
  // "/api/v1/campaigns", and an empty slug to "/api/v1/w//campaigns".
  for (const QString &slug : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
    auto sent = QCoro::waitFor(
        client.send(APIRequest<Empty>(HTTPMethod::get, "/campaigns"), slug, u"vto_sess_t"_qs));
    EXPECT_EQ(errorOf(sent), APIError::unreachable()) << qPrintable(slug);
  }
  // Give a wrongly sent request every chance to arrive.
  EXPECT_FALSE(server.waitForRequests(1, 200));

  // Dots inside a slug are plain characters.
  server.on("GET", "/api/v1/w/.../campaigns").reply(204);
  ASSERT_TRUE(QCoro::waitFor(
      client.send(APIRequest<Empty>(HTTPMethod::get, "/campaigns"), u"..."_qs, u"t"_qs)));
  EXPECT_EQ(only().target, "/api/v1/w/.../campaigns");
}

TEST_F(APIClientTest, UnencodableBodyFailsWithoutSending) {
  server.on("POST", "/api/v1/w/north/rates").reply(204);
  auto result = send(APIRequest<Empty>(HTTPMethod::post, "/rates", {},
                                       Ratio{std::numeric_limits<double>::infinity()}));
  EXPECT_EQ(errorOf(result), APIError::unreachable());
  // Give a wrongly sent request every chance to arrive.
  EXPECT_FALSE(server.waitForRequests(1, 200));
}

TEST_F(APIClientTest, DecodesSuccessAnswersByAnswerType) {
  server.on("GET", "/api/v1/w/north/empty-204").reply(204, "ignored");
  server.on("GET", "/api/v1/w/north/error-200").json(200, QJsonObject{{"error", "nope"}});
  server.on("GET", "/api/v1/w/north/item").json(200, QJsonObject{{"id", "c1"}, {"extra", 1}});
  server.on("GET", "/api/v1/w/north/bad-item").json(200, QJsonObject{{"id", 5}});
  server.on("GET", "/api/v1/w/north/null").json(200, QJsonValue::Null);
  server.on("GET", "/api/v1/w/north/blank").reply(200).header("Content-Type", "text/csv");
  server.on("GET", "/api/v1/w/north/csv")
      .reply(200, "a,b\n1,2\n")
      .header("Content-Type", "text/csv");

  EXPECT_TRUE(send(APIRequest<Empty>(HTTPMethod::get, "/empty-204")));
  EXPECT_TRUE(send(APIRequest<Empty>(HTTPMethod::get, "/error-200")));
  EXPECT_EQ(errorOf(send(APIRequest<Item>(HTTPMethod::get, "/empty-204"))),
            APIError::invalidResponse());
  EXPECT_EQ(send(APIRequest<Item>(HTTPMethod::get, "/item")).value().id, u"c1"_qs);
  EXPECT_EQ(errorOf(send(APIRequest<Item>(HTTPMethod::get, "/bad-item"))),
            APIError::invalidResponse());
  EXPECT_EQ(send(APIRequest<std::optional<Item>>(HTTPMethod::get, "/null")).value(), std::nullopt);
  EXPECT_EQ(errorOf(send(APIRequest<std::optional<Item>>(HTTPMethod::get, "/blank"))),
            APIError::invalidResponse());
  EXPECT_EQ(send(APIRequest<RawData>(HTTPMethod::get, "/blank")).value(),
            (RawData{QByteArray(), u"text/csv"_qs}));
  EXPECT_EQ(send(APIRequest<RawData>(HTTPMethod::get, "/csv")).value(),
            (RawData{"a,b\n1,2\n", u"text/csv"_qs}));
}

// A body limit stops the transfer once the body grows past it or its length says it will;
// a body of exactly the limit, or any body without one, comes through.
TEST_F(APIClientTest, ABodyLimitCutsTheTransferOffPastIt) {
  const QByteArray big(3 * 1024 * 1024, 'x');
  server.on("GET", "/api/v1/w/north/exact").reply(200, QByteArray(1000, 'y'));
  server.on("GET", "/api/v1/w/north/long").reply(200, big);
  server.on("GET", "/api/v1/w/north/streamed").reply(200, big).withoutContentLength();
  // Says 20 MiB, sends 64 KiB and closes: only the length said can refuse it.
  server.on("GET", "/api/v1/w/north/declared")
      .reply(200, QByteArray(64 * 1024, 'z'))
      .header("Content-Length", "20971520")
      .withoutContentLength();
  const auto limited = [](const char *path, std::optional<qint64> limit) {
    APIRequest<RawData> request(HTTPMethod::get, QString::fromLatin1(path));
    request.bodyLimit = limit;
    return request;
  };
  const qint64 twoMiB = 2 * 1024 * 1024;
  EXPECT_EQ(send(limited("/exact", 1000)).value().data.size(), 1000);
  EXPECT_EQ(errorOf(send(limited("/long", twoMiB))), APIError::invalidResponse());
  EXPECT_EQ(errorOf(send(limited("/streamed", twoMiB))), APIError::invalidResponse());
  EXPECT_EQ(errorOf(send(limited("/declared", twoMiB))), APIError::invalidResponse());
  EXPECT_EQ(send(limited("/long", std::nullopt)).value().data, big);
}

struct StatusCase {
  const char *name;
  int status;
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  APIError expected;
};

Problem problem(std::optional<QString> title, std::optional<QString> detail,
                std::optional<QString> code, std::optional<int> status = std::nullopt) {
  Problem p;
  p.title = std::move(title);
  p.detail = std::move(detail);
  p.code = std::move(code);
  p.status = status;
  return p;
}

TEST_F(APIClientTest, MapsErrorStatuses) {
  const QByteArray codeOnly = R"({"code":"stale","status":409})";
  const StatusCase cases[] = {
      {"429 seconds", 429, {{"Retry-After", "30"}}, "", APIError::rateLimited(30)},
      {"429 fraction", 429, {{"Retry-After", "1.5"}}, "", APIError::rateLimited(1.5)},
      {"429 date",
       429,
       {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}},
       "",
       APIError::rateLimited(std::nullopt)},
      {"429 none, problem body", 429, {}, codeOnly, APIError::rateLimited(std::nullopt)},
      {"429 negative", 429, {{"Retry-After", "-5"}}, "", APIError::rateLimited(std::nullopt)},
      {"429 overflow", 429, {{"Retry-After", "1e999"}}, "", APIError::rateLimited(std::nullopt)},
      {"429 nan", 429, {{"Retry-After", "nan"}}, "", APIError::rateLimited(std::nullopt)},
      {"429 trailing text", 429, {{"Retry-After", "30s"}}, "", APIError::rateLimited(std::nullopt)},
      {"401 with problem",
       401,
       {},
       R"({"title":"Nope","code":"expired"})",
       APIError::unauthorized()},
      {"409 code only",
       409,
       {{"X-Request-Id", "req-9"}},
       codeOnly,
       APIError::problem(problem({}, {}, u"stale"_qs, 409), u"req-9"_qs, 409)},
      {"422 title and detail",
       422,
       {},
       R"({"title":"Invalid","detail":"Name is required"})",
       APIError::problem(problem(u"Invalid"_qs, u"Name is required"_qs, {}), std::nullopt, 422)},
      {"500 type and status",
       500,
       {},
       R"({"type":"about:blank","status":500})",
       APIError::server(500)},
      {"502 html",
       502,
       {{"Content-Type", "text/html"}},
       "<html><body>Bad gateway</body></html>",
       APIError::server(502)},
      {"404 id but silent body",
       404,
       {{"x-request-id", "req-1"}},
       R"({"status":404})",
       APIError::server(404)},
      {"400 status as text",
       400,
       {},
       R"({"title":"Conflict","status":"409"})",
       APIError::server(400)},
      {"503 empty", 503, {}, "", APIError::server(503)},
      {"302 without location", 302, {}, "", APIError::server(302)},
  };
  for (const auto &c : cases) {
    auto &route = server.on("GET", "/api/v1/w/north/status").reply(c.status, c.body);
    for (const auto &[name, value] : c.headers)
      route.header(name, value);
    EXPECT_EQ(errorOf(send(APIRequest<Empty>(HTTPMethod::get, "/status"))), c.expected) << c.name;
  }
}

TEST_F(APIClientTest, TheAnswersStatusAloneMakesAConflict) {
  struct ConflictCase {
    const char *name;
    int status;
    QByteArray body;
    bool conflict;
  };
  const ConflictCase cases[] = {
      {"409, body says 409", 409, R"({"title":"Conflict","status":409})", true},
      {"409, body without a status", 409, R"({"title":"Conflict"})", true},
      {"409, body says 400", 409, R"({"detail":"Stale","status":400})", true},
      {"409, no body", 409, "", true},
      {"412, body says 412", 412, R"({"code":"stale_version","status":412})", true},
      {"412, body without a status", 412, R"({"detail":"Version 3 is gone"})", true},
      {"412, no body", 412, "", true},
      {"400, body says 409", 400, R"({"title":"Bad","status":409})", false},
      {"400, no body", 400, "", false},
      {"422, body says 422", 422, R"({"title":"Invalid","status":422})", false},
      {"422, body says 409", 422, R"({"title":"Invalid","status":409})", false},
  };
  for (const auto &c : cases) {
    server.on("PATCH", "/api/v1/w/north/versioned").reply(c.status, c.body);
    const std::optional<APIError> error =
        errorOf(send(APIRequest<Empty>(HTTPMethod::patch, "/versioned")));
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->isConflict(), c.conflict) << c.name;
  }
  EXPECT_FALSE(APIError::problem(problem(u"Conflict"_qs, {}, {}, 409), std::nullopt).isConflict())
      << "a body no answer carried";
}

TEST_F(APIClientTest, ReusesOneConnection) {
  server.on("GET", "/api/v1/w/north/a").json(200, QJsonObject{{"id", "1"}});
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(send(APIRequest<Item>(HTTPMethod::get, "/a")));
  EXPECT_EQ(server.connectionCount(), 1);
}

// Real transfer failures, each made by a real peer on this machine.
class TransportFailureTest : public APIClientTest {
protected:
  void SetUp() override {
    server.on("GET", "/api/v1/w/north/reset").reset();
    server.on("GET", "/api/v1/w/north/stall").stall();
    // A port that is bound but never listens refuses every connection, and no other test
    // running at the same time can take it over.
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
    // A peer that answers a TLS handshake with plain HTTP.
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [this] {
      while (QTcpSocket *peer = plain.nextPendingConnection()) {
        peer->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        peer->disconnectFromHost();
      }
    });
  }

  struct Failure {
    const char *name;
    QUrl base;
    const char *path;
    APIClient::Limits limits;
  };
  std::vector<Failure> failures() const {
    QUrl refused = server.url();
    refused.setPort(holder.localPort());
    QUrl notTLS(QStringLiteral("https://127.0.0.1"));
    notTLS.setPort(plain.serverPort());
    return {
        {"connection reset", server.url(), "/reset", quick},
        {"connection refused", refused, "/x", quick},
        {"TLS handshake with a plain peer", notTLS, "/x", quick},
        {"silent peer", server.url(), "/stall", {200ms, 60s}},
    };
  }
  std::optional<APIError> failureOf(const Failure &failure,
                                    std::shared_ptr<const Reachability> network) {
    APIClient failing(APIEnvironment(failure.base), identity, failure.limits, std::move(network));
    return errorOf(QCoro::waitFor(
        failing.send(APIRequest<Empty>(HTTPMethod::get, failure.path), u"north"_qs, u"t"_qs)));
  }

  QTcpSocket holder;
  QTcpServer plain;
};

TEST_F(TransportFailureTest, EachFailureHasItsKind) {
  const std::map<std::string, APIError> expected{
      {"connection reset", APIError::unreachable()},
      {"connection refused", APIError::unreachable()},
      {"TLS handshake with a plain peer", APIError::unreachable()},
      {"silent peer", APIError::timedOut()},
  };
  for (const Failure &failure : failures()) {
    EXPECT_EQ(failureOf(failure, networkUp), expected.at(failure.name)) << failure.name;
  }
}

TEST_F(TransportFailureTest, AnyFailureWithoutUsableNetworkIsOffline) {
  for (const Failure &failure : failures()) {
    EXPECT_EQ(failureOf(failure, networkDown), APIError::offline()) << failure.name;
  }
  // An answer, even an error, says the service was reached: the network state plays no
  // part, and the state is not even asked for.
  server.on("GET", "/api/v1/w/north/busy").reply(503);
  APIClient answered(APIEnvironment(server.url()), identity, quick, networkDown);
  EXPECT_EQ(errorOf(QCoro::waitFor(
                answered.send(APIRequest<Empty>(HTTPMethod::get, "/busy"), u"north"_qs, u"t"_qs))),
            APIError::server(503));
}

// Runs only inside the network namespace of the next test, which has no interface but a
// loopback that is down, and no system bus: the client's own view of the network decides.
TEST(APIClientWithoutNetwork, NameAndAddressFailuresAreOffline) {
  if (!qEnvironmentVariableIsSet("VTO_TEST_NO_NETWORK")) {
    GTEST_SKIP() << "runs in a network namespace without interfaces";
  }
  for (const char *base : {"http://vantoro.invalid", "https://api.vantoro.invalid:8443",
                           "http://192.0.2.10:8080", "http://127.0.0.1:9"}) {
    APIClient client{APIEnvironment(QUrl(QString::fromLatin1(base))), identity, quick};
    EXPECT_EQ(errorOf(QCoro::waitFor(
                  client.send(APIRequest<Empty>(HTTPMethod::get, "/x"), u"north"_qs, u"t"_qs))),
              APIError::offline())
        << base;
  }
}

TEST(APIClientOffline, IsToldApartFromAnUnreachableService) {
  if (qEnvironmentVariableIsSet("VTO_TEST_NO_NETWORK")) {
    GTEST_SKIP();
  }
  // A namespace of its own needs root, or a user namespace that maps the user to root.
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  QStringList flags{QStringLiteral("--net")};
  if (getuid() != 0) {
    flags.prepend(QStringLiteral("--map-root-user"));
  }
  if (unshare.isEmpty() || QProcess::execute(unshare, flags + QStringList{"true"}) != 0) {
    GTEST_SKIP() << "this machine lets no test create a network namespace";
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VTO_TEST_NO_NETWORK"), QStringLiteral("1"));
  // The host's network manager, reached over the system bus, would speak for the host.
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent/vantoro-test-no-system-bus"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(unshare,
              flags + QStringList{QCoreApplication::applicationFilePath(),
                                  QStringLiteral("--gtest_filter=APIClientWithoutNetwork.*")});
  ASSERT_TRUE(child.waitForFinished(120'000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
              output.contains(QStringLiteral("[  PASSED  ] 1 test")))
      << output.toStdString();
}

TEST_F(APIClientTest, SilentServerTimesOutAfterEitherLimit) {
  server.on("GET", "/api/v1/w/north/stall").stall();
  const std::pair<const char *, APIClient::Limits> cases[] = {
      {"inactivity", {200ms, 60s}},
      {"whole transfer", {60s, 200ms}},
  };
  for (const auto &[name, limits] : cases) {
    APIClient impatient(APIEnvironment(server.url()), identity, limits, networkUp);
    EXPECT_EQ(errorOf(QCoro::waitFor(impatient.send(APIRequest<Empty>(HTTPMethod::get, "/stall"),
                                                    u"north"_qs, u"t"_qs))),
              APIError::timedOut())
        << name;
  }
}

// A peer that answers every request with its headers at once and then its body a byte at a
// time, one every `gap`: an answer that keeps coming for longer than the inactivity limit. A
// request for a path with "/stall" in it is never answered.
class TricklingPeer {
public:
  TricklingPeer(QByteArray body, bool withLength, std::chrono::milliseconds gap)
      : m_body(std::move(body)), m_withLength(withLength), m_gap(gap) {
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
      while (QTcpSocket *peer = m_server.nextPendingConnection())
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] { answer(peer); });
    });
  }
  QUrl url() const { return QUrl(u"http://127.0.0.1:%1"_qs.arg(m_server.serverPort())); }
  // Told how many bytes of a body have gone out, after each one.
  std::function<void(qsizetype)> sentByte;

private:
  void answer(QTcpSocket *peer) {
    if (peer->readAll().contains("/stall"))
      return;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    head += m_withLength ? "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n"
                         : QByteArray("Connection: close\r\n");
    peer->write(head + "\r\n");
    auto *timer = new QTimer(peer);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, peer, [this, peer, timer, sent] {
      peer->write(m_body.mid((*sent)++, 1));
      if (sentByte)
        sentByte(*sent);
      if (*sent == m_body.size()) {
        timer->stop();
        if (!m_withLength)
          peer->disconnectFromHost();
      }
    });
    timer->start(m_gap);
  }

  QTcpServer m_server;
  QByteArray m_body;
  bool m_withLength;
  std::chrono::milliseconds m_gap;
};

// Data that keeps arriving is progress: the inactivity limit stops only a silence, never an
// answer that takes longer than the limit as a whole. Both ways Qt hands over a body: into a
// buffer of the announced length, and piece by piece when there is no length.
TEST(APIClientInactivity, AnAnswerThatKeepsComingOutlastsTheLimit) {
  // Two seconds of answer against a one-second limit: only a stall of the whole test of
  // nearly a second between two bytes could look like a silence.
  const QByteArray body(40, 'x');
  for (const bool withLength : {true, false}) {
    TricklingPeer peer(body, withLength, 50ms);
    APIClient patient(APIEnvironment(peer.url()), identity, {1s, 60s}, networkUp);
    const auto answer = QCoro::waitFor(
        patient.send(APIRequest<RawData>(HTTPMethod::get, "/slow"), u"north"_qs, u"t"_qs));
    EXPECT_EQ(errorOf(answer), std::nullopt) << withLength;
    if (answer) {
      EXPECT_EQ(answer->data, body) << withLength;
    }
  }
}

// Every transfer under way has its own limits: one that goes silent while another keeps
// receiving is stopped at its own time, and the other goes on to its end.
TEST(APIClientInactivity, EachTransferUnderWayKeepsItsOwnLimit) {
  const QByteArray body(40, 'x');
  TricklingPeer peer(body, true, 50ms);
  APIClient client(APIEnvironment(peer.url()), identity, {1s, 60s}, networkUp);
  std::optional<std::expected<RawData, APIError>> slow;
  std::optional<std::expected<RawData, APIError>> silent;
  TaskHandle receiving = TaskHandle::start([&]() -> QCoro::Task<> {
    auto sending = client.send(APIRequest<RawData>(HTTPMethod::get, "/slow"), u"north"_qs, u"t"_qs);
    slow = co_await sending;
  });
  // Started once the first has been receiving for a while, so that its limit comes well after
  // the first's would have.
  TaskHandle stalled;
  peer.sentByte = [&](qsizetype sent) {
    if (sent != 5)
      return;
    stalled = TaskHandle::start([&]() -> QCoro::Task<> {
      auto sending =
          client.send(APIRequest<RawData>(HTTPMethod::get, "/stall"), u"north"_qs, u"t"_qs);
      silent = co_await sending;
    });
  };
  ASSERT_TRUE(test::waitUntil([&] { return slow && silent; }, 30'000));
  EXPECT_EQ(errorOf(*silent), APIError::timedOut());
  EXPECT_EQ(errorOf(*slow), std::nullopt);
  if (*slow) {
    EXPECT_EQ((*slow)->data, body);
  }
}

// A request whose limit runs from its upload's end is still stopped by it once the body is out,
// and by the inactivity limit; without a body it starts at once as any other.
TEST_F(APIClientTest, ALimitFromTheUploadsEndStillStopsASilentServer) {
  server.on("POST", "/api/v1/w/north/stall").stall();
  server.on("GET", "/api/v1/w/north/stall").stall();
  struct Case {
    const char *name;
    HTTPMethod method;
    APIClient::Limits limits;
  };
  const Case cases[] = {
      {"whole transfer after the upload", HTTPMethod::post, {60s, 200ms}},
      {"inactivity", HTTPMethod::post, {200ms, 60s}},
      {"no body", HTTPMethod::get, {60s, 200ms}},
  };
  for (const Case &c : cases) {
    APIClient impatient(APIEnvironment(server.url()), identity, c.limits, networkUp);
    APIRequest<Empty> request =
        c.method == HTTPMethod::post
            ? APIRequest<Empty>(HTTPMethod::post, "/stall", {}, QByteArray(256 * 1024, 'x'), true)
            : APIRequest<Empty>(HTTPMethod::get, "/stall");
    request.limitAfterUpload = true;
    EXPECT_EQ(errorOf(QCoro::waitFor(impatient.send(request, u"north"_qs, u"t"_qs))),
              APIError::timedOut())
        << c.name;
  }
}

// An upload still going out when the whole-transfer limit passes: a request that times the
// limit from the upload's end succeeds once the body is through, where one timed from its start
// has failed by then.
TEST_F(APIClientTest, ASlowUploadPastTheWholeTransferLimitSucceedsWhenTimedFromItsEnd) {
  server.on("POST", "/api/v1/w/north/upload").json(200, QJsonObject{});
  const QByteArray body(32 * 1024 * 1024, 'x');
  const APIClient::Limits limits{60s, 2s};
  APIClient fromStart(APIEnvironment(server.url()), identity, limits, networkUp);
  APIClient fromEnd(APIEnvironment(server.url()), identity, limits, networkUp);
  APIRequest<Empty> timedFromStart(HTTPMethod::post, "/upload", {}, body, true);
  APIRequest<Empty> timedFromEnd = timedFromStart;
  timedFromEnd.limitAfterUpload = true;

  server.pauseReading();
  std::optional<std::expected<Empty, APIError>> early;
  std::optional<std::expected<Empty, APIError>> late;
  TaskHandle first = TaskHandle::start([&](CancelToken) -> QCoro::Task<> {
    early = co_await fromStart.send(timedFromStart, u"north"_qs, u"t"_qs);
  });
  TaskHandle second = TaskHandle::start([&](CancelToken) -> QCoro::Task<> {
    late = co_await fromEnd.send(timedFromEnd, u"north"_qs, u"t"_qs);
  });
  // The limit has passed for both once the one timed from its start gives up.
  ASSERT_TRUE(test::waitUntil([&] { return early.has_value(); }, 30'000));
  EXPECT_EQ(errorOf(*early), APIError::timedOut());
  EXPECT_FALSE(late) << "the upload is still going out";
  server.resumeReading();
  ASSERT_TRUE(test::waitUntil([&] { return late.has_value(); }, 30'000));
  EXPECT_TRUE(*late);
  EXPECT_EQ(errorOf(*late), std::nullopt);
}

TEST_F(APIClientTest, CancellingTheHandleAbortsTheRequest) {
  server.on("GET", "/api/v1/w/north/stall").stall();
  std::optional<std::expected<Empty, APIError>> result;
  TaskHandle handle = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
    result = co_await client.send(APIRequest<Empty>(HTTPMethod::get, "/stall"), u"north"_qs,
                                  u"t"_qs, cancel);
  });
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(handle.isRunning());
  handle.cancel();
  // Nothing resumes inside cancel().
  EXPECT_FALSE(result);
  ASSERT_TRUE(test::waitUntil([&] { return !handle.isRunning(); }));
  ASSERT_TRUE(result);
  EXPECT_EQ(errorOf(*result), APIError::cancelled());
}

TEST_F(APIClientTest, CancelledRequestsFreeTheirConnectionsAtOnce) {
  // As many requests as the client keeps connections to one host, all held by the server,
  // then all cancelled. A request sent right after, before the cancellations have even
  // resumed, gets a connection and its own answer: a cancelled request that kept its
  // connection would leave it waiting for the server's answers to nobody.
  constexpr int connectionsPerHost = 6;
  server.on("GET", "/api/v1/w/north/held").json(200, QJsonObject{{"id", "late"}}).hold();
  server.on("GET", "/api/v1/w/north/next").json(200, QJsonObject{{"id", "next"}});
  std::vector<TaskHandle> held;
  for (int i = 0; i < connectionsPerHost; ++i) {
    held.push_back(TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
      co_await client.send(APIRequest<Item>(HTTPMethod::get, "/held"), u"north"_qs, u"t"_qs,
                           cancel);
    }));
  }
  ASSERT_TRUE(test::waitUntil([&] { return server.heldCount() == connectionsPerHost; }));
  for (TaskHandle &handle : held) {
    handle.cancel();
  }
  const auto next = send(APIRequest<Item>(HTTPMethod::get, "/next"));
  ASSERT_TRUE(next) << next.error().userMessage().toStdString();
  EXPECT_EQ(next->id, u"next"_qs);
}

TEST_F(APIClientTest, ReplacingOrDestroyingTheHandleCancels) {
  server.on("GET", "/api/v1/w/north/stall").stall();
  int cancelled = 0;
  auto start = [&] {
    return TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
      auto result = co_await client.send(APIRequest<Empty>(HTTPMethod::get, "/stall"), u"north"_qs,
                                         u"t"_qs, cancel);
      if (!result && result.error().isCancelled())
        ++cancelled;
    });
  };
  auto handle = std::make_unique<TaskHandle>(start());
  ASSERT_TRUE(server.waitForRequests(1));
  *handle = start(); // replaces: the first request is cancelled
  ASSERT_TRUE(server.waitForRequests(2));
  handle.reset(); // destroyed with its owner: the second too
  EXPECT_TRUE(test::waitUntil([&] { return cancelled == 2; }));
}

TEST_F(APIClientTest, HeldAnswersArriveInTheOrderTheTestReleasesThem) {
  server.on("GET", "/api/v1/w/north/first").json(200, QJsonObject{{"id", "1"}}).hold();
  server.on("GET", "/api/v1/w/north/second").json(200, QJsonObject{{"id", "2"}}).hold();
  QList<QString> arrived;
  auto fetch = [&](QString path) {
    return TaskHandle::start([&arrived, this, path](CancelToken cancel) -> QCoro::Task<> {
      auto item = co_await client.send(APIRequest<Item>(HTTPMethod::get, path), u"north"_qs,
                                       u"t"_qs, cancel);
      arrived.append(item ? item->id : u"failed"_qs);
    });
  };
  TaskHandle first = fetch(u"/first"_qs);
  TaskHandle second = fetch(u"/second"_qs);
  ASSERT_TRUE(test::waitUntil([&] { return server.heldCount() == 2; }));
  server.release(1);
  ASSERT_TRUE(test::waitUntil([&] { return arrived.size() == 1; }));
  server.release(0);
  ASSERT_TRUE(test::waitUntil([&] { return arrived.size() == 2; }));
  EXPECT_EQ(arrived, (QList<QString>{u"2"_qs, u"1"_qs}));
}

// The code after a request's wait runs as soon as its answer is delivered, and may do anything
// there: send again, wait in a loop of its own for another answer, or let the client go.
TEST_F(APIClientTest, TheCodeAfterAnAnswerMaySendAgainAndWaitInALoopOfItsOwn) {
  for (const char *id : {"a", "b", "c"})
    server.on("GET", QByteArray("/api/v1/w/north/") + id).json(200, QJsonObject{{"id", id}});
  QList<QString> arrived;
  bool done = false;
  TaskHandle handle = TaskHandle::start([&]() -> QCoro::Task<> {
    auto first = client.send(APIRequest<Item>(HTTPMethod::get, "/a"), u"north"_qs, u"t"_qs);
    auto a = co_await first;
    arrived.append(a ? a->id : u"failed"_qs);
    // A loop of its own, run from inside the code after the first answer.
    auto b =
        QCoro::waitFor(client.send(APIRequest<Item>(HTTPMethod::get, "/b"), u"north"_qs, u"t"_qs));
    arrived.append(b ? b->id : u"failed"_qs);
    auto third = client.send(APIRequest<Item>(HTTPMethod::get, "/c"), u"north"_qs, u"t"_qs);
    auto c = co_await third;
    arrived.append(c ? c->id : u"failed"_qs);
    done = true;
  });
  ASSERT_TRUE(test::waitUntil([&] { return done; }));
  EXPECT_EQ(arrived, (QList<QString>{u"a"_qs, u"b"_qs, u"c"_qs}));
  const auto again = send(APIRequest<Item>(HTTPMethod::get, "/a"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, u"a"_qs);
}

QCoro::Task<> sendThenLetGo(std::shared_ptr<APIClient> client, std::optional<QString> *arrived) {
  auto sending = client->send(APIRequest<Item>(HTTPMethod::get, "/a"), u"north"_qs, u"t"_qs);
  auto item = co_await sending;
  *arrived = item ? item->id : u"failed"_qs;
  // The last owner: the client ends here, while its answer's signal is still being delivered.
  client.reset();
}

TEST(APIClientLifetime, TheCodeAfterAnAnswerMayLetTheClientGo) {
  TestServer server;
  server.on("GET", "/api/v1/w/north/a").json(200, QJsonObject{{"id", "a"}});
  auto client = std::make_shared<APIClient>(APIEnvironment(server.url()), identity, quick);
  const std::weak_ptr<APIClient> watch = client;
  std::optional<QString> arrived;
  auto task = sendThenLetGo(std::move(client), &arrived);
  ASSERT_TRUE(test::waitUntil([&] { return arrived.has_value(); }));
  EXPECT_EQ(arrived, u"a"_qs);
  EXPECT_TRUE(watch.expired());
  // The loop runs on after the client's end, with whatever it left to delete.
  bool later = false;
  QTimer::singleShot(0, [&] { later = true; });
  EXPECT_TRUE(test::waitUntil([&] { return later; }));
}

TEST(APIClientRedirect, KeepsCredentialsOnlyOnTheSameOrigin) {
  TestServer service;
  TestServer elsewhere;
  APIClient client(APIEnvironment(service.url()), identity, quick);
  service.on("GET", "/api/v1/w/north/moved").redirect(302, service.url(u"/api/v1/w/north/here"_qs));
  service.on("GET", "/api/v1/w/north/here").json(200, QJsonObject{{"id", "same"}});
  service.on("GET", "/api/v1/w/north/away").redirect(307, elsewhere.url(u"/landing"_qs));
  elsewhere.on("GET", "/landing").redirect(302, service.url(u"/api/v1/w/north/here"_qs));

  for (const QString &token : {APIClient::sessionTokenPrefix() + u"s"_qs, u"cookie-token"_qs}) {
    auto same = QCoro::waitFor(
        client.send(APIRequest<Item>(HTTPMethod::get, "/moved"), u"north"_qs, token));
    ASSERT_TRUE(same);
    const auto &followed = service.lastRequest();
    EXPECT_EQ(followed.target, "/api/v1/w/north/here");
    EXPECT_TRUE(followed.hasHeader("Authorization") || followed.hasHeader("Cookie"));

    auto away =
        QCoro::waitFor(client.send(APIRequest<Item>(HTTPMethod::get, "/away"), u"north"_qs, token));
    ASSERT_TRUE(away);
    const auto &landed = elsewhere.lastRequest();
    EXPECT_FALSE(landed.hasHeader("Authorization"));
    EXPECT_FALSE(landed.hasHeader("Cookie"));
    // Once it has left the origin, the token does not come back either.
    const auto &back = service.lastRequest();
    EXPECT_EQ(back.target, "/api/v1/w/north/here");
    EXPECT_FALSE(back.hasHeader("Authorization"));
    EXPECT_FALSE(back.hasHeader("Cookie"));
  }
}

TEST(APIClientRedirect, BodyNeverFollowsARedirectToAnotherOrigin) {
  TestServer service;
  TestServer elsewhere;
  APIClient client(APIEnvironment(service.url()), identity, quick);
  elsewhere.on("POST", "/landing").json(200, QJsonObject{{"id", "elsewhere"}});
  service.on("POST", "/api/v1/auth/password").redirect(307, elsewhere.url(u"/landing"_qs));
  service.on("PUT", "/api/v1/w/north/item").redirect(308, elsewhere.url(u"/landing"_qs));

  auto password = QCoro::waitFor(client.raw({.path = "/api/v1/auth/password",
                                             .method = HTTPMethod::post,
                                             .json = QJsonObject{{"password", "hunter2"}}}));
  ASSERT_TRUE(password);
  EXPECT_EQ(password->status, 307);

  auto put = QCoro::waitFor(
      client.send(APIRequest<Item>(HTTPMethod::put, "/item", {}, QJsonObject{{"name", "x"}}),
                  u"north"_qs, u"t"_qs));
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error(), APIError::server(308));
  EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(APIClientRedirect, SeeOtherContinuesAsGetWithoutBody) {
  TestServer service;
  APIClient client(APIEnvironment(service.url()), identity, quick);
  service.on("POST", "/api/v1/w/north/jobs").redirect(303, QByteArray("/api/v1/w/north/jobs/1"));
  service.on("GET", "/api/v1/w/north/jobs/1").json(200, QJsonObject{{"id", "1"}});
  auto result = QCoro::waitFor(
      client.send(APIRequest<Item>(HTTPMethod::post, "/jobs", {}, QJsonObject{{"a", 1}}),
                  u"north"_qs, u"t"_qs));
  ASSERT_TRUE(result);
  const auto &followed = service.lastRequest();
  EXPECT_EQ(followed.method, "GET");
  EXPECT_TRUE(followed.body.isEmpty());
  EXPECT_FALSE(followed.hasHeader("Content-Type"));
}

} // namespace apiclienttest
} // namespace vto
